// The directory index: one open-addressed table for exact and wildcard keys.
#include "monitor/directory_index.h"

#include <limits>

#include "monitor/feld_text.h"
#include "monitor/number_form.h"

namespace {

// Finds the directory entry for a number among exact keys and wildcard prefixes held in one hash
// table. Add derives the key and its hash through Prepare and stores the entry's pointer through
// Place; Find hashes the number character by character and probes at each prefix length in use,
// then once for the exact key. The lowest order value wins. Keys are read again from the entries,
// so an entry's number must not change between Add and Remove.
constexpr uint64_t kFnvStart = 14695981039346656037ull;

uint64_t FnvStep(uint64_t h, char c) {
    return (h ^ uint8_t(c)) * 1099511628211ull;
}

// The table's hash of a key state: exact and wildcard keys never meet.
uint32_t Finish(uint64_t h, bool bPattern) {
    h ^= bPattern ? 0x9E3779B97F4A7C15ull : 0;
    h ^= h >> 30;
    h *= 0xBF58476D1CE4E5B9ull;
    h ^= h >> 27;
    h *= 0x94D049BB133111EBull;
    h ^= h >> 31;
    // Cut to 32 bits, so equal hashes do not prove equal keys; Find and Equal compare the text as
    // well.
    return uint32_t(h);
}

uint32_t KeyHash(std::string_view s, bool bPattern) {
    uint64_t h = kFnvStart;
    for (char c : s) h = FnvStep(h, c);
    return Finish(h, bPattern);
}

// One leading '0' dropped; a pattern ends before its first '*'.
std::string_view KeyOf(std::string_view s, bool& bPattern) {
    // "030*" gives the pattern key "30", and so does "030*5", since text behind the star is
    // ignored; "0049" gives the exact key "049".
    if (!s.empty() && s[0] == '0') s.remove_prefix(1);
    const size_t n = s.find('*');
    bPattern = n != std::string_view::npos;
    return bPattern ? s.substr(0, n) : s;
}

// Whether a number is its own comparison form under any form: a national
// number or pattern, '0' and then a digit other than '0', digits up to the
// first '*' (or the end). Its key (as KeyOf gives it) then comes from its
// text in the same pass.
bool OwnFormKey(std::string_view s, std::string_view& sKey, bool& bPattern) {
    if (s.empty() || s[0] != '0' || (s.size() > 1 && s[1] == '0')) return false;
    size_t i = 1;
    for (; i < s.size() && s[i] != '*'; ++i)
        if (s[i] < '0' || s[i] > '9') return false;
    // For "089*" the loop stops at i = 4, giving the pattern key "89"; a lone "0" gives an empty
    // exact key.
    bPattern = i < s.size();
    sKey = s.substr(1, i - 1);
    return true;
}

bool ServiceFits(const VerzeichnisEintrag* p, int16_t nSI) {
    return p->nDienst == 0 || p->nDienst == nSI;
}

}  // namespace

void DirectoryIndex::Clear(const NumberForm* p) {
    // The form is kept as a pointer and must outlive its use here; an inactive one counts as none.
    pForm = p && p->Active() ? p : nullptr;
    aSlots.clear();
    aSlots.shrink_to_fit();
    aPrefixLengths.clear();
    aDiffering.clear();
    nAnzahl = 0;
}

void DirectoryIndex::Reserve(uint32_t n) {
    // n is the total number of entries, kept to at most 70% of the slots: 11 fit into 16, 12 need
    // 32. The free slots are what ends every probe loop.
    size_t nSlots = 16;
    while (uint64_t(n) * 10 > uint64_t(nSlots) * 7) nSlots *= 2;
    if (nSlots <= aSlots.size()) return;
    std::vector<Slot> aOld;
    aOld.swap(aSlots);
    aSlots.resize(nSlots);
    const size_t nMask = aSlots.size() - 1;
    for (const Slot& f : aOld) {
        if (!f.pEntry) continue;
        // The stored hash is enough to place an entry again, so no key is rebuilt.
        size_t i = f.nHash & nMask;
        while (aSlots[i].pEntry) i = (i + 1) & nMask;
        aSlots[i] = f;
    }
}

void DirectoryIndex::Key(std::string_view sNumber, std::string& strKey, bool& bPattern) const {
    if (pForm)
        pForm->Canonical(sNumber, strKey);
    else
        strKey.assign(sNumber);
    const std::string_view sKey = KeyOf(strKey, bPattern);
    // The view points into strKey itself, hence the copy before assigning.
    strKey = std::string(sKey);
}

// The result points into the entry or into strBuffer and holds only while that text is unchanged.
std::string_view DirectoryIndex::EntryKey(const VerzeichnisEintrag* p, std::string& strBuffer,
                                          bool& bPattern) const {
    const std::string_view sNumber = FeldText(p->szNummer);
    if (!aDiffering.empty()) {
        auto it = aDiffering.find(p);
        if (it != aDiffering.end()) {
            bPattern = sNumber.find('*') != std::string_view::npos;
            strBuffer = it->second;
            return strBuffer;
        }
    }
    return KeyOf(sNumber, bPattern);
}

template <class F>
void DirectoryIndex::Candidates(uint64_t nHash, F f) const {
    if (aSlots.empty()) return;
    const size_t nMask = aSlots.size() - 1;
    for (size_t i = nHash & nMask; aSlots[i].pEntry; i = (i + 1) & nMask)
        if (aSlots[i].nHash == uint32_t(nHash)) f(aSlots[i]);
}

void DirectoryIndex::Grow() {
    // Asking for as many entries as there are slots doubles the table; an empty one starts with 32
    // slots.
    Reserve(uint32_t(aSlots.size() < 16 ? 16 : aSlots.size()));
}

uint32_t DirectoryIndex::Prepare(VerzeichnisEintrag* p) {
    const std::string_view sNumber = FeldText(p->szNummer);
    std::string strKey;
    bool bPattern = false;
    std::string_view sKey;
    if (!pForm) {
        sKey = KeyOf(sNumber, bPattern);
    } else if (!OwnFormKey(sNumber, sKey, bPattern)) {
        Key(sNumber, strKey, bPattern);
        bool bRaw = false;
        // Only a key that the raw text would not yield is stored; EntryKey derives the others
        // again.
        if (KeyOf(sNumber, bRaw) != strKey) aDiffering.emplace(p, strKey);
        sKey = strKey;
    }
    if (bPattern) {
        if (aPrefixLengths.size() <= sKey.size()) aPrefixLengths.resize(sKey.size() + 1);
        // Counts the patterns of each key length, "030*" under 2, so Find can skip unused lengths.
        // Remove takes the count back.
        ++aPrefixLengths[sKey.size()];
    }
    return KeyHash(sKey, bPattern);
}

void DirectoryIndex::Place(VerzeichnisEintrag* p, uint32_t nHash, uint32_t nOrder) {
    const size_t nMask = aSlots.size() - 1;
    size_t i = nHash & nMask;
    while (aSlots[i].pEntry) i = (i + 1) & nMask;
    aSlots[i] = Slot{nHash, nOrder, p};
    ++nAnzahl;
}

void DirectoryIndex::Add(VerzeichnisEintrag* p, uint32_t nOrder) {
    // Counts the new entry too, so Place, which does not grow the table, finds a free slot.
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
    size_t i = nHash & nMask;
    while (aSlots[i].pEntry && aSlots[i].pEntry != p) i = (i + 1) & nMask;
    if (!aSlots[i].pEntry) return false;
    nOrder = aSlots[i].nOrder;
    if (bPattern && sKey.size() < aPrefixLengths.size()) --aPrefixLengths[sKey.size()];
    aDiffering.erase(p);
    // Backward shift: later members of the probe run move up into the gap,
    // so no run is ever broken.
    size_t j = i;
    for (;;) {
        j = (j + 1) & nMask;
        if (!aSlots[j].pEntry) break;
        const size_t k = aSlots[j].nHash & nMask;
        // An entry stays if its home slot k lies cyclically behind the gap i and up to j. With i =
        // 14 and j = 1, k = 15 stays, but k = 13 moves, as its probe would stop at the gap.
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
    if (pForm)
        pForm->Canonical(sNumber, strForm);
    else
        strForm.assign(sNumber);
    std::string_view sQ = strForm;
    if (!sQ.empty() && sQ[0] == '0') sQ.remove_prefix(1);

    VerzeichnisEintrag* pBest = nullptr;
    uint32_t nBest = std::numeric_limits<uint32_t>::max();
    std::string strBuffer;
    auto check = [&](std::string_view sKey, bool bPattern, uint32_t nHash) {
        Candidates(nHash, [&](const Slot& f) {
            // The cheap tests come first; an entry that cannot beat the best so far needs no key.
            if (f.nOrder >= nBest || !ServiceFits(f.pEntry, nSI)) return;
            bool bEntryPattern = false;
            if (EntryKey(f.pEntry, strBuffer, bEntryPattern) == sKey && bEntryPattern == bPattern) {
                nBest = f.nOrder;
                pBest = f.pEntry;
            }
        });
    };
    uint64_t h = kFnvStart;
    const size_t nLengths = aPrefixLengths.size();
    // A pattern such as "*" or "0*" has an empty key and fits every number.
    if (nLengths > 0 && aPrefixLengths[0] > 0) check({}, true, Finish(h, true));
    for (size_t i = 0; i < sQ.size(); ++i) {
        h = FnvStep(h, sQ[i]);
        // h already covers the first i + 1 characters, so each prefix costs one step: for "03012"
        // the key "30" of "030*" is tried at i = 1.
        if (i + 1 < nLengths && aPrefixLengths[i + 1] > 0)
            check(sQ.substr(0, i + 1), true, Finish(h, true));
    }
    // Being last gives the exact key no advantage or drawback; only the order decides.
    check(sQ, false, Finish(h, false));
    return pBest;
}

VerzeichnisEintrag* DirectoryIndex::Equal(std::string_view sNumber) const {
    // An entry's field holds no more than this, so a longer number is compared by its cut text.
    if (sNumber.size() > sizeof VerzeichnisEintrag::szNummer - 1)
        sNumber = sNumber.substr(0, sizeof VerzeichnisEintrag::szNummer - 1);
    std::string strKey;
    bool bPattern = false;
    Key(sNumber, strKey, bPattern);
    VerzeichnisEintrag* pBest = nullptr;
    uint32_t nBest = std::numeric_limits<uint32_t>::max();
    Candidates(KeyHash(strKey, bPattern), [&](const Slot& f) {
        // The key only leads to the candidates: "030" and "30" can share one, yet just the same
        // spelling counts as equal.
        if (f.nOrder < nBest && FeldText(f.pEntry->szNummer) == sNumber) {
            nBest = f.nOrder;
            pBest = f.pEntry;
        }
    });
    return pBest;
}
