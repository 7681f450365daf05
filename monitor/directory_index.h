// SPDX-License-Identifier: GPL-3.0-or-later
// The index of the caller directory: exact entries by a hash of their
// number, wildcard entries by a hash of their prefix, so a lookup costs one
// probe plus one per prefix length in use and still returns the entry the
// walk in directory order would return. The numbers are taken as written,
// or, with a form, in their international form (entries without one are
// kept but never found). Each indexed entry carries an order number that
// grows with its position; the first fitting entry is the fitting one with
// the smallest order number.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "monitor/verzeichnis_eintrag.h"

class NumberForm;

class DirectoryIndex {
public:
    // Forgets every entry; the form (null or inactive: numbers as written)
    // decides the comparison form of everything indexed from now on.
    void Clear(const NumberForm* pForm);
    // Sizes the table for n entries at once, so building it rehashes nothing.
    void Reserve(uint32_t n);

    // Takes the entry with an order number above every one indexed so far
    // (or the same as a removed entry had, when it is put back in its place).
    void Add(VerzeichnisEintrag* pEntry, uint32_t nOrder);
    // Takes the entries in order after Clear and Reserve, entry i with order
    // number i: as Add for each, with the table's slots fetched a few entries
    // ahead (the table of a large directory is far larger than the cache).
    template <class EntryAt>
    void AddAll(uint32_t n, EntryAt entryAt);
    // Takes the entry out and gives its order number; false when it is not
    // found under its number (changed behind the index's back), and then
    // only a new build makes the index right again.
    bool Remove(VerzeichnisEintrag* pEntry, uint32_t& nOrder);

    // The first entry for which Passt(number, call service, entry number,
    // entry service) holds on the comparison forms; null when none. With a
    // form, placeholders are passed over.
    VerzeichnisEintrag* Find(std::string_view sNumber, int16_t nSI) const;
    // The first entry whose number equals the text (at most the field's 21
    // characters): byte for byte, or with a form in the international form;
    // null when none.
    VerzeichnisEintrag* Equal(std::string_view sNumber) const;

    uint32_t Count() const { return nAnzahl; }

private:
    struct Slot {
        uint32_t nHash = 0;
        uint32_t nOrder = 0;
        VerzeichnisEintrag* pEntry = nullptr;
    };
    // A number's key: its comparison form with one leading '0' dropped, cut
    // at the first '*'; bPattern when the number had a '*'. False when the
    // number has no form: its key then matches no number's key.
    bool Key(std::string_view sNumber, std::string& strKey, bool& bPattern) const;
    std::string_view EntryKey(const VerzeichnisEintrag* p, std::string& strBuffer,
                              bool& bPattern) const;
    void Grow();
    // Add's first half: the key's hash, and the entry counted under its
    // prefix length.
    uint32_t Prepare(VerzeichnisEintrag* pEntry);
    // Add's second half: the entry in the first free slot from its hash.
    void Place(VerzeichnisEintrag* pEntry, uint32_t nHash, uint32_t nOrder);
    // The candidates under one key: calls f(fach) for every fach whose hash fits.
    template <class F>
    void Candidates(uint64_t nHash, F f) const;

    const NumberForm* pForm = nullptr;
    std::vector<Slot> aSlots;  // open addressing, linear probing
    uint32_t nAnzahl = 0;
    // How many wildcard entries have a prefix of each length.
    std::vector<uint32_t> aPrefixLengths;
};

template <class EntryAt>
void DirectoryIndex::AddAll(uint32_t n, EntryAt entryAt) {
    if ((uint64_t(nAnzahl) + n) * 10 > uint64_t(aSlots.size()) * 7) {
        for (uint32_t i = 0; i < n; ++i) Add(entryAt(i), i);
        return;
    }
    // Entry i is placed while the slot of entry i + kAhead is fetched.
    constexpr uint32_t kAhead = 8;
    VerzeichnisEintrag* apEntries[kAhead];
    uint32_t anHashes[kAhead];
    const size_t nMask = aSlots.size() - 1;
    for (uint32_t i = 0; i < n + kAhead; ++i) {
        const uint32_t k = i % kAhead;
        if (i >= kAhead) Place(apEntries[k], anHashes[k], i - kAhead);
        if (i < n) {
            apEntries[k] = entryAt(i);
            anHashes[k] = Prepare(apEntries[k]);
            __builtin_prefetch(&aSlots[anHashes[k] & nMask], 1);
        }
    }
}
