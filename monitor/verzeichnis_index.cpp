// The directory index: one open-addressed table for exact and wildcard keys.
#include "monitor/verzeichnis_index.h"

#include <limits>

#include "monitor/feld_text.h"
#include "monitor/nummern_form.h"

namespace {

// Finds directory entries by number in a hash table with linear probing. An entry's key is its
// number, canonical if a form is active, without one leading '0' and cut before the first '*'. A
// search probes the prefix lengths that wildcard entries use, then the whole number, and the
// lowest nOrdnung wins. The counts per prefix length and the keys that differ from the raw number
// must follow every add and remove. Entries are held by pointer and their keys recomputed, so a
// number must not change while its entry is indexed.
constexpr uint64_t kFnvAnfang = 14695981039346656037ull;

uint64_t FnvSchritt(uint64_t h, char c) {
    return (h ^ uint8_t(c)) * 1099511628211ull;
}

// The table's hash of a key state: exact and wildcard keys never meet.
uint32_t Abschluss(uint64_t h, bool bMuster) {
    h ^= bMuster ? 0x9E3779B97F4A7C15ull : 0;
    h ^= h >> 30;
    h *= 0xBF58476D1CE4E5B9ull;
    h ^= h >> 27;
    h *= 0x94D049BB133111EBull;
    h ^= h >> 31;
    return uint32_t(h);
}

uint32_t KeyHash(std::string_view s, bool bMuster) {
    uint64_t h = kFnvAnfang;
    for (char c : s) h = FnvSchritt(h, c);
    return Abschluss(h, bMuster);
}

// One leading '0' dropped; a pattern ends before its first '*'.
std::string_view KeyAus(std::string_view s, bool& bMuster) {
    if (!s.empty() && s[0] == '0') s.remove_prefix(1);
    // "089*" gives the key "89" and "12*34" gives "12", both as patterns. The result is a view
    // into the text passed in, which must live as long as it does.
    const size_t n = s.find('*');
    bMuster = n != std::string_view::npos;
    return bMuster ? s.substr(0, n) : s;
}

bool DienstPasst(const VerzeichnisEintrag* p, int16_t nSI) {
    return p->nDienst == 0 || p->nDienst == nSI;
}

}  // namespace

void VerzeichnisIndex::Leeren(const NummernForm* p) {
    // An inactive form counts as none. Keys depend on the form, so it is set only here, where the
    // table is emptied too.
    pForm = p && p->Aktiv() ? p : nullptr;
    aFaecher.clear();
    aFaecher.shrink_to_fit();
    aPraefixLaengen.clear();
    aAbweichend.clear();
    nAnzahl = 0;
}

void VerzeichnisIndex::Reservieren(uint32_t n) {
    // The size stays a power of two, so that a mask can replace the modulo, and at most 70 percent
    // full: 11 entries fit 16 slots (110 <= 112), 12 need 32.
    size_t nFaecher = 16;
    while (uint64_t(n) * 10 > uint64_t(nFaecher) * 7) nFaecher *= 2;
    if (nFaecher <= aFaecher.size()) return;
    std::vector<Fach> aAlt;
    aAlt.swap(aFaecher);
    aFaecher.resize(nFaecher);
    const size_t nMaske = aFaecher.size() - 1;
    for (const Fach& f : aAlt) {
        if (!f.pEintrag) continue;
        size_t i = f.nHash & nMaske;
        while (aFaecher[i].pEintrag) i = (i + 1) & nMaske;
        aFaecher[i] = f;
    }
}

void VerzeichnisIndex::Schluessel(std::string_view sNummer, std::string& strKey,
                                  bool& bMuster) const {
    if (pForm)
        pForm->Kanonisch(sNummer, strKey);
    else
        strKey.assign(sNummer);
    const std::string_view sKey = KeyAus(strKey, bMuster);
    // sKey points into strKey itself, so the text is copied before strKey is overwritten.
    strKey = std::string(sKey);
}

std::string_view VerzeichnisIndex::EintragSchluessel(const VerzeichnisEintrag* p,
                                                     std::string& strPuffer, bool& bMuster) const {
    const std::string_view sNummer = FeldText(p->szNummer);
    if (!aAbweichend.empty()) {
        auto it = aAbweichend.find(p);
        if (it != aAbweichend.end()) {
            // The stored key has already lost its '*', so the kind is read from the raw number.
            bMuster = sNummer.find('*') != std::string_view::npos;
            strPuffer = it->second;
            return strPuffer;
        }
    }
    return KeyAus(sNummer, bMuster);
}

template <class F>
void VerzeichnisIndex::Kandidaten(uint64_t nHash, F f) const {
    if (aFaecher.empty()) return;
    const size_t nMaske = aFaecher.size() - 1;
    // Ends at the first free slot; the fill limit kept when adding guarantees that there is one.
    for (size_t i = nHash & nMaske; aFaecher[i].pEintrag; i = (i + 1) & nMaske)
        if (aFaecher[i].nHash == uint32_t(nHash)) f(aFaecher[i]);
}

void VerzeichnisIndex::Wachsen() {
    // Passing the slot count as the entry count doubles the table: 32 slots cannot hold 32 entries
    // at 70 percent, 64 can.
    Reservieren(uint32_t(aFaecher.size() < 16 ? 16 : aFaecher.size()));
}

void VerzeichnisIndex::Hinzufuegen(VerzeichnisEintrag* p, uint32_t nOrdnung) {
    if ((uint64_t(nAnzahl) + 1) * 10 > uint64_t(aFaecher.size()) * 7) Wachsen();
    const std::string_view sNummer = FeldText(p->szNummer);
    std::string strKey;
    bool bMuster = false;
    Schluessel(sNummer, strKey, bMuster);
    bool bRoh = false;
    // Kept only when the form alters the key; without it, Entfernen and Suche would derive a
    // different key from the raw number.
    if (KeyAus(sNummer, bRoh) != strKey) aAbweichend.emplace(p, strKey);
    if (bMuster) {
        if (aPraefixLaengen.size() <= strKey.size()) aPraefixLaengen.resize(strKey.size() + 1);
        ++aPraefixLaengen[strKey.size()];
    }
    const uint32_t nHash = KeyHash(strKey, bMuster);
    const size_t nMaske = aFaecher.size() - 1;
    size_t i = nHash & nMaske;
    while (aFaecher[i].pEintrag) i = (i + 1) & nMaske;
    aFaecher[i] = Fach{nHash, nOrdnung, p};
    ++nAnzahl;
}

bool VerzeichnisIndex::Entfernen(VerzeichnisEintrag* p, uint32_t& nOrdnung) {
    std::string strPuffer;
    bool bMuster = false;
    const std::string_view sKey = EintragSchluessel(p, strPuffer, bMuster);
    const uint32_t nHash = KeyHash(sKey, bMuster);
    if (aFaecher.empty()) return false;
    const size_t nMaske = aFaecher.size() - 1;
    size_t i = nHash & nMaske;
    while (aFaecher[i].pEintrag && aFaecher[i].pEintrag != p) i = (i + 1) & nMaske;
    // Compared by pointer, so of several entries with one number exactly the given one is removed;
    // if it is absent, nOrdnung stays untouched.
    if (!aFaecher[i].pEintrag) return false;
    nOrdnung = aFaecher[i].nOrdnung;
    if (bMuster && sKey.size() < aPraefixLaengen.size()) --aPraefixLaengen[sKey.size()];
    aAbweichend.erase(p);
    // Backward shift: later members of the probe run move up into the gap,
    // so no run is ever broken.
    size_t j = i;
    for (;;) {
        j = (j + 1) & nMaske;
        if (!aFaecher[j].pEintrag) break;
        const size_t k = aFaecher[j].nHash & nMaske;
        // An entry stays if its home slot k lies cyclically after the gap i and up to j. With 16
        // slots, i = 14 and j = 1, home 15 stays, while home 13 must move into the gap.
        const bool bBleibt = i <= j ? (i < k && k <= j) : (i < k || k <= j);
        if (bBleibt) continue;
        aFaecher[i] = aFaecher[j];
        i = j;
    }
    aFaecher[i] = Fach{};
    --nAnzahl;
    return true;
}

VerzeichnisEintrag* VerzeichnisIndex::Suche(std::string_view sNummer, int16_t nSI) const {
    std::string strForm;
    if (pForm)
        pForm->Kanonisch(sNummer, strForm);
    else
        strForm.assign(sNummer);
    std::string_view sQ = strForm;
    if (!sQ.empty() && sQ[0] == '0') sQ.remove_prefix(1);

    VerzeichnisEintrag* pBest = nullptr;
    uint32_t nBest = std::numeric_limits<uint32_t>::max();
    std::string strPuffer;
    auto pruefen = [&](std::string_view sKey, bool bMuster, uint32_t nHash) {
        Kandidaten(nHash, [&](const Fach& f) {
            // The order decides across both kinds: an earlier wildcard entry beats a later exact
            // one.
            if (f.nOrdnung >= nBest || !DienstPasst(f.pEintrag, nSI)) return;
            bool bEintragMuster = false;
            // Different keys can share a 32-bit hash, so text and kind are compared too.
            if (EintragSchluessel(f.pEintrag, strPuffer, bEintragMuster) == sKey &&
                bEintragMuster == bMuster) {
                nBest = f.nOrdnung;
                pBest = f.pEintrag;
            }
        });
    };
    uint64_t h = kFnvAnfang;
    const size_t nLaengen = aPraefixLaengen.size();
    if (nLaengen > 0 && aPraefixLaengen[0] > 0) pruefen({}, true, Abschluss(h, true));
    for (size_t i = 0; i < sQ.size(); ++i) {
        // One running hash serves all prefixes; after the loop it covers the whole number for the
        // exact search.
        h = FnvSchritt(h, sQ[i]);
        if (i + 1 < nLaengen && aPraefixLaengen[i + 1] > 0)
            pruefen(sQ.substr(0, i + 1), true, Abschluss(h, true));
    }
    pruefen(sQ, false, Abschluss(h, false));
    return pBest;
}

VerzeichnisEintrag* VerzeichnisIndex::Gleich(std::string_view sNummer) const {
    if (sNummer.size() > sizeof VerzeichnisEintrag::szNummer - 1)
        sNummer = sNummer.substr(0, sizeof VerzeichnisEintrag::szNummer - 1);
    std::string strKey;
    bool bMuster = false;
    Schluessel(sNummer, strKey, bMuster);
    VerzeichnisEintrag* pBest = nullptr;
    uint32_t nBest = std::numeric_limits<uint32_t>::max();
    Kandidaten(KeyHash(strKey, bMuster), [&](const Fach& f) {
        // Compares the raw text: "0123" and "123" share a key but are not equal here.
        if (f.nOrdnung < nBest && FeldText(f.pEintrag->szNummer) == sNummer) {
            nBest = f.nOrdnung;
            pBest = f.pEintrag;
        }
    });
    return pBest;
}
