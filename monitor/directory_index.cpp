// SPDX-License-Identifier: GPL-3.0-or-later
// The directory index: one open-addressed table for exact and wildcard keys.
#include "monitor/directory_index.h"

#include <limits>

#include "monitor/feld_text.h"
#include "monitor/number_form.h"

namespace {

// Finds directory entries by number through a hash table whose slots hold a hash, an order number
// and a pointer, but not the key. The key is worked out again from the entry's number field to
// confirm a candidate or remove an entry, so that field must stay unchanged while the entry is
// indexed. Lookups go through the candidates and keep the one with the smallest order number,
// whatever slot it is in. Clear chooses the form of the keys and so comes before the first Add.
constexpr uint64_t kFnvStart = 14695981039346656037ull;

uint64_t FnvStep(uint64_t h, char c) {
    return (h ^ uint8_t(c)) * 1099511628211ull;
}

// The table's hash of a key state: exact and wildcard keys never meet.
uint32_t Finish(uint64_t h, bool bPattern) {
    // "89" and "89*" both hash the characters "89"; the flipped state parts them. Cut to 32 bits
    // the results may still coincide, so Find compares the flag as well.
    h ^= bPattern ? 0x9E3779B97F4A7C15ull : 0;
    // The slot is chosen by the low bits alone, so the high bits are folded down into them.
    h ^= h >> 30;
    h *= 0xBF58476D1CE4E5B9ull;
    h ^= h >> 27;
    h *= 0x94D049BB133111EBull;
    h ^= h >> 31;
    return uint32_t(h);
}

uint32_t KeyHash(std::string_view s, bool bPattern) {
    uint64_t h = kFnvStart;
    for (char c : s) h = FnvStep(h, c);
    return Finish(h, bPattern);
}

// One leading '0' dropped; a pattern ends before its first '*'.
std::string_view KeyOf(std::string_view s, bool& bPattern) {
    // "0891*9" gives "891" with bPattern set: what follows the '*' plays no part. Of "00891" just
    // one zero goes, leaving "0891".
    if (!s.empty() && s[0] == '0') s.remove_prefix(1);
    const size_t n = s.find('*');
    bPattern = n != std::string_view::npos;
    return bPattern ? s.substr(0, n) : s;
}

bool ServiceFits(const VerzeichnisEintrag* p, int16_t nSI) {
    return p->nDienst == 0 || p->nDienst == nSI;
}

}  // namespace

void DirectoryIndex::Clear(const NumberForm* p) {
    // An inactive form is stored as null, so the other methods need a single test. The form is not
    // copied and must outlive its use here.
    pForm = p && p->Active() ? p : nullptr;
    aSlots.clear();
    aSlots.shrink_to_fit();
    aPrefixLengths.clear();
    nAnzahl = 0;
}

void DirectoryIndex::Reserve(uint32_t n) {
    // At most 70% full: 11 entries fit 16 slots (110 <= 112), 12 need 32. The free slots end each
    // probe, and the power of two lets a mask replace the modulo.
    size_t nSlots = 16;
    while (uint64_t(n) * 10 > uint64_t(nSlots) * 7) nSlots *= 2;
    if (nSlots <= aSlots.size()) return;
    std::vector<Slot> aOld;
    aOld.swap(aSlots);
    aSlots.resize(nSlots);
    const size_t nMask = aSlots.size() - 1;
    // The stored hashes suffice to place the slots anew; no key is computed.
    for (const Slot& f : aOld) {
        if (!f.pEntry) continue;
        size_t i = f.nHash & nMask;
        while (aSlots[i].pEntry) i = (i + 1) & nMask;
        aSlots[i] = f;
    }
}

bool DirectoryIndex::Key(std::string_view sNumber, std::string& strKey, bool& bPattern) const {
    if (!pForm) {
        strKey.assign(KeyOf(sNumber, bPattern));
        return true;
    }
    if (!pForm->International(sNumber, strKey)) {
        // Kept under a key no international form has.
        strKey.assign("\x01");
        strKey += sNumber;
        bPattern = false;
        return false;
    }
    const std::string_view sKey = KeyOf(strKey, bPattern);
    // sKey looks into strKey itself, so the shortened text is built as a separate string first.
    strKey = std::string(sKey);
    return true;
}

std::string_view DirectoryIndex::EntryKey(const VerzeichnisEintrag* p, std::string& strBuffer,
                                          bool& bPattern) const {
    // Without a form the returned view points into the entry, otherwise into strBuffer, where it
    // holds until the buffer is next written.
    const std::string_view sNumber = FeldText(p->szNummer);
    if (!pForm) return KeyOf(sNumber, bPattern);
    Key(sNumber, strBuffer, bPattern);
    return strBuffer;
}

template <class F>
void DirectoryIndex::Candidates(uint64_t nHash, F f) const {
    // With no slots the mask would wrap to the largest size_t and the loop would read outside the
    // table.
    if (aSlots.empty()) return;
    const size_t nMask = aSlots.size() - 1;
    for (size_t i = nHash & nMask; aSlots[i].pEntry; i = (i + 1) & nMask)
        if (aSlots[i].nHash == uint32_t(nHash)) f(aSlots[i]);
}

void DirectoryIndex::Grow() {
    // Passing the slot count as the entry count doubles the table: 16 entries exceed 70% of 16
    // slots, so Reserve goes to 32.
    Reserve(uint32_t(aSlots.size() < 16 ? 16 : aSlots.size()));
}

uint32_t DirectoryIndex::Prepare(VerzeichnisEintrag* p) {
    std::string strKey;
    bool bPattern = false;
    const std::string_view sKey = EntryKey(p, strKey, bPattern);
    if (bPattern) {
        // Index is the prefix length: "891*" counts at 3, a lone "*" at 0.
        if (aPrefixLengths.size() <= sKey.size()) aPrefixLengths.resize(sKey.size() + 1);
        ++aPrefixLengths[sKey.size()];
    }
    return KeyHash(sKey, bPattern);
}

void DirectoryIndex::Place(VerzeichnisEintrag* p, uint32_t nHash, uint32_t nOrder) {
    // Needs a table with a free slot, or the probe would not end; Add and AddAll check the load
    // beforehand.
    const size_t nMask = aSlots.size() - 1;
    size_t i = nHash & nMask;
    while (aSlots[i].pEntry) i = (i + 1) & nMask;
    aSlots[i] = Slot{nHash, nOrder, p};
    ++nAnzahl;
}

void DirectoryIndex::Add(VerzeichnisEintrag* p, uint32_t nOrder) {
    if ((uint64_t(nAnzahl) + 1) * 10 > uint64_t(aSlots.size()) * 7) Grow();
    Place(p, Prepare(p), nOrder);
}

bool DirectoryIndex::Remove(VerzeichnisEintrag* p, uint32_t& nOrder) {
    std::string strBuffer;
    bool bPattern = false;
    const std::string_view sKey = EntryKey(p, strBuffer, bPattern);
    const uint32_t nHash = KeyHash(sKey, bPattern);
    if (aSlots.empty()) return false;
    const size_t nMask = aSlots.size() - 1;
    // Compares pointers, not keys, so of several entries with the same number exactly this one is
    // taken out.
    size_t i = nHash & nMask;
    while (aSlots[i].pEntry && aSlots[i].pEntry != p) i = (i + 1) & nMask;
    // Leaves before any count or slot has changed.
    if (!aSlots[i].pEntry) return false;
    nOrder = aSlots[i].nOrder;
    if (bPattern && sKey.size() < aPrefixLengths.size()) --aPrefixLengths[sKey.size()];
    // Backward shift: later members of the probe run move up into the gap,
    // so no run is ever broken.
    size_t j = i;
    for (;;) {
        j = (j + 1) & nMask;
        if (!aSlots[j].pEntry) break;
        const size_t k = aSlots[j].nHash & nMask;
        // A slot stays if its home k lies cyclically after the gap i and up to j. With 16 slots, i
        // = 14 and j = 1, home 15 stays, while home 14 moves into the gap, as a probe from 14
        // would otherwise stop there.
        const bool bStays = i <= j ? (i < k && k <= j) : (i < k || k <= j);
        if (bStays) continue;
        aSlots[i] = aSlots[j];
        i = j;
    }
    aSlots[i] = Slot{};
    --nAnzahl;
    return true;
}

VerzeichnisEintrag* DirectoryIndex::Find(std::string_view sNumber, int16_t nSI) const {
    std::string strForm;
    std::string_view sQ = sNumber;
    if (pForm) {
        if (!pForm->International(sNumber, strForm) || strForm.find('*') != std::string::npos)
            return nullptr;
        sQ = strForm;
    }
    // Drops the zero as KeyOf does, but does not cut at '*': without a form, a '*' in the number
    // sought is an ordinary character.
    if (!sQ.empty() && sQ[0] == '0') sQ.remove_prefix(1);

    VerzeichnisEintrag* pBest = nullptr;
    uint32_t nBest = std::numeric_limits<uint32_t>::max();
    std::string strBuffer;
    auto check = [&](std::string_view sKey, bool bPattern, uint32_t nHash) {
        Candidates(nHash, [&](const Slot& f) {
            // nBest is shared by all checks, so a later entry is rejected before its key is
            // computed.
            if (f.nOrder >= nBest || !ServiceFits(f.pEntry, nSI)) return;
            if (pForm && IstPlatzhalter(*f.pEntry)) return;
            bool bEntryPattern = false;
            if (EntryKey(f.pEntry, strBuffer, bEntryPattern) == sKey && bEntryPattern == bPattern) {
                nBest = f.nOrder;
                pBest = f.pEntry;
            }
        });
    };
    uint64_t h = kFnvStart;
    const size_t nLengths = aPrefixLengths.size();
    // The empty prefix matches every number and has no character to be reached by in the loop
    // below.
    if (nLengths > 0 && aPrefixLengths[0] > 0) check({}, true, Finish(h, true));
    // After i + 1 steps h is the hash state of that prefix, so one pass serves all lengths: "891"
    // tries "8", "89" and "891", skipping lengths no wildcard entry has.
    for (size_t i = 0; i < sQ.size(); ++i) {
        h = FnvStep(h, sQ[i]);
        if (i + 1 < nLengths && aPrefixLengths[i + 1] > 0)
            check(sQ.substr(0, i + 1), true, Finish(h, true));
    }
    // Coming last gives exact entries no lower rank; the order number alone decides.
    check(sQ, false, Finish(h, false));
    return pBest;
}

VerzeichnisEintrag* DirectoryIndex::Equal(std::string_view sNumber) const {
    // Cut to what the field can hold, so an overlong text still equals the entry stored from it.
    if (sNumber.size() > sizeof VerzeichnisEintrag::szNummer - 1)
        sNumber = sNumber.substr(0, sizeof VerzeichnisEintrag::szNummer - 1);
    std::string strKey, strBuffer;
    bool bPattern = false;
    if (!Key(sNumber, strKey, bPattern)) return nullptr;
    VerzeichnisEintrag* pBest = nullptr;
    uint32_t nBest = std::numeric_limits<uint32_t>::max();
    Candidates(KeyHash(strKey, bPattern), [&](const Slot& f) {
        if (f.nOrder >= nBest) return;
        bool bEntryPattern = false;
        // Without a form the full texts are compared: "089" and "89" share a key and a hash, yet
        // are not equal here.
        const bool bSame = pForm ? EntryKey(f.pEntry, strBuffer, bEntryPattern) == strKey &&
                                       bEntryPattern == bPattern
                                 : FeldText(f.pEntry->szNummer) == sNumber;
        if (bSame) {
            nBest = f.nOrder;
            pBest = f.pEntry;
        }
    });
    return pBest;
}
