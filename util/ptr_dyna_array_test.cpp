// SPDX-License-Identifier: GPL-3.0-or-later
// The record array: records made, copied and deleted through its virtual
// operations, addresses that survive sorting, inserting and removing, the
// sort with every key type and several keys, and the checks.
#include "util/ptr_dyna_array.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "testing/contract_recorder.h"
#include "testing/failing_heap.h"

namespace {

// A directory-sized record: number (22 bytes), name (27), two 16-bit fields.
constexpr uint16_t kSize = 53;
// The fields follow each other without gaps: the name starts at 0 + 22 = 22, kSI at 22 + 27 = 49,
// and the second 16-bit field takes bytes 51 and 52, the last of the 53.
constexpr int kNummer = 0;
constexpr int kName = 22;
constexpr int kSI = 49;
using Record = std::array<unsigned char, kSize>;

// Starts from an all-zero record and copies at most 21 and 26 bytes, one less than each text field
// holds. The last byte of a field so stays NUL even for a longer text, and Field relies on that to
// find the end.
Record MakeRecord(const char* pszNummer, const char* pszName = "", int16_t nSI = 0) {
    Record r{};
    std::strncpy(reinterpret_cast<char*>(&r[kNummer]), pszNummer, 21);
    std::strncpy(reinterpret_cast<char*>(&r[kName]), pszName, 26);
    // Low byte first, the order in which the sort reads its number fields: 300 is stored as 2C 01
    // and -2 as FE FF.
    r[kSI] = static_cast<unsigned char>(nSI & 0xFF);
    r[kSI + 1] = static_cast<unsigned char>((nSI >> 8) & 0xFF);
    return r;
}

// Reads from the offset up to the next NUL. The position must be below the count, since GetAt
// gives nullptr at the count.
std::string Field(PtrDynaArray& a, uint32_t i, int nOffset) {
    return reinterpret_cast<const char*>(a.GetAt(i)) + nOffset;
}

std::vector<std::string> Column(PtrDynaArray& a, int nOffset) {
    std::vector<std::string> v;
    for (uint32_t i = 0; i < a.GetCount(); ++i) v.push_back(Field(a, i, nOffset));
    return v;
}

using Strings = std::vector<std::string>;

// Records numbered by their order of creation, with every deletion noted.
class ZaehlArray : public PtrDynaArray {
public:
    ZaehlArray() : PtrDynaArray(kSize) {}
    // Emptying the array here still reaches the DeleteElement below. Once the base destructor
    // runs, virtual calls no longer arrive in this class and aGeloescht is already destroyed.
    ~ZaehlArray() override { RemoveAll(); }
    void DeleteElement(void* pRecord) override {
        // The number is copied into a string first, because the record cannot be read after the
        // base call has deleted it.
        aGeloescht.push_back(reinterpret_cast<const char*>(pRecord));
        PtrDynaArray::DeleteElement(pRecord);
    }
    Strings aGeloescht;
};

void Fill(PtrDynaArray& a, std::initializer_list<const char*> nummern) {
    for (const char* psz : nummern) {
        const Record r = MakeRecord(psz);
        a.Add(r.data());
    }
}

TEST(PtrDynaArray, AddCopiesTheModelAndElementAtCountMakesAFilledRecord) {
    PtrDynaArray a(kSize);
    Record r = MakeRecord("0891234", "Huber", 1);
    DynaSlot* pSlot = a.Add(r.data());
    ASSERT_NE(pSlot, nullptr);
    r[0] = 'X';  // the array holds its own copy
    EXPECT_EQ(Field(a, 0, kNummer), "0891234");
    EXPECT_EQ(Field(a, 0, kName), "Huber");
    // The returned slot holds the address of the record, not the record itself, so it must equal
    // what GetAt gives.
    EXPECT_EQ(*pSlot, a.GetAt(0));

    // A position equal to the count appends a record without a model; all its 53 bytes are
    // expected to be zero.
    pSlot = a.ElementAt(1);
    ASSERT_NE(pSlot, nullptr);
    EXPECT_EQ(a.GetCount(), 2u);
    const Record leer{};
    EXPECT_EQ(std::memcmp(*pSlot, leer.data(), kSize), 0);
    EXPECT_EQ(a.GetAt(2), nullptr);

    ContractRecorder recorder;
    // With two records, position 2 would append but 3 would leave a gap. It is reported and the
    // count stays 2.
    EXPECT_EQ(a.ElementAt(3), nullptr);
    EXPECT_EQ(recorder.Texts(),
              Strings{"Assertion failed: nPos <= PointerArray->GetCount(), file DARRAY, line 231"});
    EXPECT_EQ(a.GetCount(), 2u);
}

TEST(PtrDynaArray, InsertRemoveAndRemoveAllDeleteTheirRecords) {
    ZaehlArray a;
    Fill(a, {"1", "2", "3"});
    const Record r = MakeRecord("9");
    a.InsertAt(r.data(), 1);
    EXPECT_EQ(Column(a, kNummer), (Strings{"1", "9", "2", "3"}));
    // Position 4 equals the count and appends. Position 100 lies far beyond the then five records,
    // yet the record also lands at the end instead of being refused.
    a.InsertAt(r.data(), 4);
    a.InsertAt(r.data(), 100);
    EXPECT_EQ(Column(a, kNummer), (Strings{"1", "9", "2", "3", "9", "9"}));

    // Position 6 is the first one past the six records, and -1 becomes the largest 32-bit value.
    // Both must be ignored without any deletion.
    a.RemoveAt(6);
    a.RemoveAt(static_cast<uint32_t>(-1));
    EXPECT_EQ(a.GetCount(), 6u);
    EXPECT_TRUE(a.aGeloescht.empty());
    a.RemoveAt(2);
    EXPECT_EQ(a.aGeloescht, Strings{"2"});
    EXPECT_EQ(Column(a, kNummer), (Strings{"1", "9", "3", "9", "9"}));

    a.aGeloescht.clear();
    a.RemoveAll();
    // The records are deleted in slot order. Unlike RemoveAt, RemoveAll gives up the slot storage
    // as well, so the capacity falls to 0.
    EXPECT_EQ(a.aGeloescht, (Strings{"1", "9", "3", "9", "9"}));
    EXPECT_EQ(a.GetCount(), 0u);
    EXPECT_EQ(a.GetPointerArray().GetCapacity(), 0u);
    Fill(a, {"4"});
    // The first append allocates anew: the count is raised to 1 and the step of 10 is added, which
    // makes 11 slots.
    EXPECT_EQ(a.GetPointerArray().GetCapacity(), 11u);
}

TEST(PtrDynaArray, AssignmentCopiesRecordsNotSortKeys) {
    PtrDynaArray a(kSize);
    Fill(a, {"2", "1"});
    a.Sort(1, 0, kNummer, 0);
    // The target starts with another record size and a record of its own; the assignment must
    // replace both, or the 53-byte records would be cut at 10 bytes.
    PtrDynaArray b(10);
    Fill(b, {"x"});
    b = a;
    EXPECT_EQ(b.GetElementSize(), kSize);
    EXPECT_EQ(Column(b, kNummer), (Strings{"1", "2"}));
    // Equal bytes at different addresses show that each array owns its records. A shared address
    // would be deleted twice when both arrays end.
    EXPECT_EQ(std::memcmp(a.GetAt(0), b.GetAt(0), kSize), 0);
    EXPECT_NE(a.GetAt(0), b.GetAt(0));
    EXPECT_EQ(b.GetSortKeyCount(), 0);
    PtrDynaArray c(a);
    EXPECT_EQ(Column(c, kNummer), (Strings{"1", "2"}));
    PtrDynaArray& self = c;
    // Deleting the target's records before copying would destroy the source here, as both are the
    // same array.
    c = self;
    EXPECT_EQ(Column(c, kNummer), (Strings{"1", "2"}));
}

TEST(PtrDynaArray, RecordsKeepTheirAddresses) {
    PtrDynaArray a(kSize);
    Fill(a, {"3", "1", "4", "1", "5"});
    std::vector<void*> vorher;
    for (uint32_t i = 0; i < a.GetCount(); ++i) vorher.push_back(a.GetAt(i));
    void* pVier = a.GetAt(2);

    a.Sort(1, 0, kNummer, 0);
    EXPECT_EQ(Column(a, kNummer), (Strings{"1", "1", "3", "4", "5"}));
    std::vector<void*> nachher;
    for (uint32_t i = 0; i < a.GetCount(); ++i) nachher.push_back(a.GetAt(i));
    // Both address lists are put in order before comparing, so the check is that the same set of
    // records is present, whatever slots they moved to.
    std::sort(vorher.begin(), vorher.end());
    std::sort(nachher.begin(), nachher.end());
    EXPECT_EQ(vorher, nachher);

    const Record r = MakeRecord("0");
    // The "4" stands at position 3 after the sort, moves to 4 with the insert at the front and
    // returns to 3 when the record at position 1 goes.
    a.InsertAt(r.data(), 0);
    a.RemoveAt(1);
    EXPECT_EQ(a.GetAt(3), pVier);
    EXPECT_EQ(Field(a, 3, kNummer), "4");
}

// One row of the table below. In keys, {2, 0, kName, 1, 0, kNummer, 0} means two keys: name
// ascending with case ignored, then number ascending as plain text.
struct SortCase {
    const char* pszWas;
    std::vector<Record> records;
    std::vector<int16_t> keys;  // key count, then direction, offset, type per key
    Strings expected;           // the numbers after the sort
};

// Keys that count as equal are told apart by what follows them: either the next key decides, or
// the records keep their order. In the last row offset 60 is past the record, offset 51 leaves 2
// of the 4 bytes needed and -1 lies before it, so "b" stays ahead of "a".
TEST(PtrDynaArray, SortByKeyTypesAndSeveralKeys) {
    const std::vector<SortCase> cases = {
        {"descending text: 2 is above the asterisk",
         {MakeRecord("089*"), MakeRecord("1*"), MakeRecord("12"), MakeRecord("0891234"),
          MakeRecord("08912*")},
         {1, 1, kNummer, 0},
         {"12", "1*", "0891234", "08912*", "089*"}},
        {"three elements use the gap 1 only",
         {MakeRecord("c"), MakeRecord("b"), MakeRecord("a")},
         {1, 0, kNummer, 0},
         {"a", "b", "c"}},
        {"two elements", {MakeRecord("b"), MakeRecord("a")}, {1, 0, kNummer, 0}, {"a", "b"}},
        {"type 0 compares unsigned bytes",
         {MakeRecord("\xE4"), MakeRecord("z"), MakeRecord("A")},
         {1, 0, kNummer, 0},
         {"A", "z", "\xE4"}},
        {"type 1 takes a-z as A-Z only",
         {MakeRecord("b", "MEIER"), MakeRecord("a", "meier"), MakeRecord("c", "Lutz"),
          MakeRecord("d", "\xE4")},
         {2, 0, kName, 1, 0, kNummer, 0},
         {"c", "a", "b", "d"}},
        {"type 0 tells the case apart",
         {MakeRecord("b", "meier"), MakeRecord("a", "MEIER")},
         {2, 0, kName, 0, 1, kNummer, 0},
         {"a", "b"}},
        {"name ascending, then number descending",
         {MakeRecord("1", "Huber"), MakeRecord("2", "Abel"), MakeRecord("3", "Huber"),
          MakeRecord("4", "Abel"), MakeRecord("5", "Zorn")},
         {2, 0, kName, 0, 1, kNummer, 0},
         {"4", "2", "3", "1", "5"}},
        {"signed 16-bit",
         {MakeRecord("a", "", 300), MakeRecord("b", "", -2), MakeRecord("c", "", 7)},
         {1, 0, kSI, 2},
         {"b", "c", "a"}},
        {"a key with another direction counts as equal",
         {MakeRecord("b", "x"), MakeRecord("a", "y"), MakeRecord("c", "x")},
         {2, 2, kNummer, 0, 1, kName, 0},
         {"a", "b", "c"}},
        {"a key of another type counts as equal",
         {MakeRecord("a", "x"), MakeRecord("b", "y")},
         {2, 0, kNummer, 7, 1, kName, 0},
         {"b", "a"}},
        {"fields outside the record count as equal",
         {MakeRecord("b"), MakeRecord("a")},
         {3, 0, 60, 0, 0, kSize - 2, 3, 0, -1, 2},
         {"b", "a"}},
    };
    for (const SortCase& c : cases) {
        PtrDynaArray a(kSize);
        for (const Record& r : c.records) a.Add(r.data());
        // The first value is the key count; only the values after it are passed as key data, so
        // the size is reduced by one to match three per key.
        a.SortByValues(c.keys[0], c.keys.data() + 1, c.keys.size() - 1);
        EXPECT_EQ(Column(a, kNummer), c.expected) << c.pszWas;
        // The keys are stored even when none of them could order anything, as in the last row with
        // its count of 3.
        EXPECT_EQ(a.GetSortKeyCount(), c.keys[0]) << c.pszWas;
    }
}

TEST(PtrDynaArray, SortThirtyTwoBitTypes) {
    // Records of one 32-bit field: all bits set is above 1 unsigned, -1 signed.
    PtrDynaArray a(4);
    for (uint32_t v : {0xFFFFFFFFu, 1u, 0x80000000u}) a.Add(&v);
    auto values = [&a] {
        std::vector<uint32_t> v;
        for (uint32_t i = 0; i < a.GetCount(); ++i) {
            uint32_t x;
            // Copying the bytes avoids reading a uint32_t through an address whose type and
            // alignment the array does not state.
            std::memcpy(&x, a.GetAt(i), 4);
            v.push_back(x);
        }
        return v;
    };
    a.Sort(1, 0, 0, 4);
    // As signed values the three are -1, 1 and -2147483648. Type 4 puts 1 first, type 3 puts
    // 0x80000000 first, and the descending sort is the exact reverse.
    EXPECT_EQ(values(), (std::vector<uint32_t>{1u, 0x80000000u, 0xFFFFFFFFu}));
    a.Sort(1, 0, 0, 3);
    EXPECT_EQ(values(), (std::vector<uint32_t>{0x80000000u, 0xFFFFFFFFu, 1u}));
    a.Sort(1, 1, 0, 3);
    EXPECT_EQ(values(), (std::vector<uint32_t>{1u, 0xFFFFFFFFu, 0x80000000u}));
}

TEST(PtrDynaArray, SortsThatChangeNothing) {
    PtrDynaArray a(kSize);
    a.Sort(1, 1, kNummer, 0);  // empty: nothing stored
    EXPECT_EQ(a.GetSortKeyCount(), 0);

    Fill(a, {"b", "c", "a"});
    // All names are empty, so the records compare equal and keep their order, but the key is
    // stored.
    a.Sort(1, 1, kName, 1);
    // Five keys are above the limit of 4, so the call is refused before its values are used.
    // Carried out, it would give a, b, c and overwrite the stored key.
    a.Sort(5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    EXPECT_EQ(Column(a, kNummer), (Strings{"b", "c", "a"}));
    ASSERT_EQ(a.GetSortKeyCount(), 1);
    EXPECT_EQ(a.GetSortKeys()[0].nDirection, 1);
    EXPECT_EQ(a.GetSortKeys()[0].nOffset, kName);
    EXPECT_EQ(a.GetSortKeys()[0].nType, 1);

    // A call whose values do not match its key count is a caller's fault.
    ContractRecorder recorder;
    // Two keys need six values and only three follow. The earlier key must survive the refused
    // call.
    a.Sort(2, 0, kNummer, 0);
    EXPECT_EQ(Column(a, kNummer), (Strings{"b", "c", "a"}));
    EXPECT_EQ(a.GetSortKeyCount(), 1);
    ASSERT_EQ(recorder.Reports().size(), 1u);
    EXPECT_EQ(recorder.Reports()[0].szCondition, "nWerte == 3 * nKeys");
    EXPECT_EQ(recorder.Reports()[0].szFile, "DARRAY");
}

TEST(PtrDynaArray, SortMatchesAReferenceOrderOnRandomRecords) {
    // A fixed seed gives the same records in every run, so a failure can be repeated.
    std::mt19937 rng(4711);
    // 3 is the smallest size that enters the gap passes, with gap 1 alone; 1001 starts at gap 500
    // and halves down to 1.
    for (uint32_t n : {3u, 4u, 17u, 200u, 1001u}) {
        PtrDynaArray a(kSize);
        std::vector<std::pair<std::string, std::string>> ref;
        for (uint32_t i = 0; i < n; ++i) {
            std::string nummer = "089" + std::to_string(rng() % 50);
            if (rng() % 4 == 0) nummer += "*";
            std::string name(1, static_cast<char>('A' + rng() % 5));
            const Record r = MakeRecord(nummer.c_str(), name.c_str());
            a.Add(r.data());
            ref.emplace_back(name, nummer);
        }
        a.Sort(2, 0, kName, 0, 1, kNummer, 0);
        // The order of full ties need not match: records with the same name and number are
        // identical in both fields compared below. std::string compares its characters as unsigned
        // bytes, as key type 0 does.
        std::sort(ref.begin(), ref.end(), [](const auto& x, const auto& y) {
            return x.first != y.first ? x.first < y.first : x.second > y.second;
        });
        for (uint32_t i = 0; i < n; ++i) {
            ASSERT_EQ(Field(a, i, kName), ref[i].first) << n << " at " << i;
            ASSERT_EQ(Field(a, i, kNummer), ref[i].second) << n << " at " << i;
        }
    }
}

TEST(PtrDynaArray, MoreThan65535Records) {
    PtrDynaArray a(kSize);
    // Above 65535, so a count or position held in 16 bits would wrap and fail the checks below.
    const uint32_t n = 70000;
    for (uint32_t i = 0; i < n; ++i) {
        const Record r = MakeRecord(std::to_string(i).c_str());
        ASSERT_NE(a.Add(r.data()), nullptr);
    }
    EXPECT_EQ(a.GetCount(), n);
    // Each growth adds 11 slots, the append itself plus the step of 10. 6363 growths give 69993,
    // too few for 70000, and one more gives 70004.
    EXPECT_EQ(a.GetPointerArray().GetCapacity(), 70004u);
    EXPECT_EQ(Field(a, 65535, kNummer), "65535");
    EXPECT_EQ(Field(a, 69999, kNummer), "69999");
    a.RemoveAt(65536);
    EXPECT_EQ(Field(a, 65536, kNummer), "65537");
    a.Sort(1, 1, kNummer, 0);
    // The numbers are compared as text: "9999" is above "69999" because its first character is
    // larger. One record was removed, so the last position is n - 2, where "0" stands.
    EXPECT_EQ(Field(a, 0, kNummer), "9999");
    EXPECT_EQ(Field(a, n - 2, kNummer), "0");
}

TEST(PtrDynaArray, FailedAllocationsAreReportedAndLoseNothing) {
    ContractRecorder recorder;
    ZaehlArray a;
    // The first record brings storage for 11 slots, so the failures that follow concern the record
    // alone and not the slots.
    Fill(a, {"1"});
    const Record r = MakeRecord("2");
    {
        FailingHeap heap(0);  // no record
        // Appending, inserting and ElementAt at the count all need a new record first, so each
        // fails once with the same report.
        EXPECT_EQ(a.Add(r.data()), nullptr);
        EXPECT_EQ(a.InsertAt(r.data(), 0), nullptr);
        EXPECT_EQ(a.ElementAt(1), nullptr);
    }
    EXPECT_EQ(recorder.Texts(), Strings(3, "Assertion failed: pTmp > 0, file DARRAY, line 211"));
    // Ten more records fill all 11 slots, and the next append must enlarge the storage.
    Fill(a, {"2", "3", "4", "5", "6", "7", "8", "9", "10", "11"});
    recorder.Clear();
    {
        FailingHeap heap(1);  // the record, but no larger slot storage
        EXPECT_EQ(a.Add(r.data()), nullptr);
        // The first request, for the record, succeeds and the second, for the slots, fails. The
        // record must then be deleted again, or nothing would own it.
        EXPECT_EQ(heap.GetVersuche(), 2);
    }
    EXPECT_EQ(recorder.Texts(), Strings{"Assertion failed: n > 0, file DARRAY, line 168"});
    EXPECT_EQ(a.aGeloescht, Strings{"2"});  // the record that found no slot
    EXPECT_EQ(a.GetCount(), 11u);
    EXPECT_EQ(Field(a, 10, kNummer), "11");
}

}  // namespace
