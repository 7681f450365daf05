// Room for fixed-size records, taken from the arrays' heap in blocks: a
// directory of many entries then costs one allocation per block instead of
// one per entry, and no heap header per record. Records given back are used
// again; everything goes back to the heap at once with Leeren.
#pragma once

#include <cstddef>
#include <vector>

class EintragsVorrat {
public:
    explicit EintragsVorrat(size_t nGroesse)
        : nGroesse(nGroesse < sizeof(void*) ? sizeof(void*) : nGroesse) {}
    ~EintragsVorrat() { Leeren(); }

    EintragsVorrat(const EintragsVorrat&) = delete;
    EintragsVorrat& operator=(const EintragsVorrat&) = delete;

    // Room for one record (its bytes undefined), or nullptr when the heap
    // has no block left.
    void* Nehmen() {
        if (pZurueck || nFrei == 0) return NehmenLangsam();
        void* p = pFrei;
        pFrei += nGroesse;
        --nFrei;
        return p;
    }
    // Takes back a record this pool gave out.
    void Zurueckgeben(void* pRecord);
    // Frees every block; no record given out may be used afterwards.
    void Leeren();

private:
    void* NehmenLangsam();

    size_t nGroesse;
    std::vector<void*> aBloecke;
    char* pFrei = nullptr;     // the rest of the newest block
    size_t nFrei = 0;          // records left there
    void* pZurueck = nullptr;  // records given back, each holding the next
};
