// SPDX-License-Identifier: GPL-3.0-or-later
// The directory's index against the walk in directory order: random
// directories of exact numbers, wildcards, per-service entries and leading
// zeros, written in several forms, changed in every way the program changes
// them, and after each change every lookup must return the walk's entry.
#include "monitor/directory_index.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "monitor/anrufer_namen_ptr_dyna_array.h"
#include "monitor/feld_text.h"
#include "monitor/number_form.h"

namespace {

class Random {
public:
    explicit Random(uint32_t nSeed) : gen(nSeed) {}
    size_t Below(size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(gen); }

    // A number as a line delivers it or a user types it; few digits, so
    // numbers, prefixes and their forms meet often.
    std::string Number() {
        static const char* const aFront[] = {"",     "0",  "00",      "+49 ", "0049", "+43",
                                             "0043", "(0", "+49 (0)", "*",    "**",   "#"};
        static const char* const aCore[] = {"89", "891", "8912", "30", "1", "12", "", "4"};
        std::string str = aFront[Below(std::size(aFront))];
        str += aCore[Below(std::size(aCore))];
        if (str.starts_with("(0")) str += ") ";
        const size_t nDigits = Below(7);
        for (size_t i = 0; i < nDigits; ++i) str += char('0' + Below(3));
        return str;
    }
    std::string Pattern() {
        std::string str = Number();
        if (Below(3) == 0) str += Below(4) == 0 ? "*9" : "*";
        return str;
    }
    int16_t Service() {
        static const int16_t aServices[] = {0, 0, 1, 7};
        return aServices[Below(std::size(aServices))];
    }
    VerzeichnisEintrag Eintrag() {
        VerzeichnisEintrag e{};
        FeldSetzen(e.szNummer, Pattern());
        FeldSetzen(e.szName, "E" + std::to_string(nName++));
        e.nDienst = Service();
        return e;
    }

private:
    std::mt19937 gen;
    int nName = 0;
};

void Compare(AnruferNamenPtrDynaArray& a, Random& z, const std::string& strWhere) {
    for (int i = 0; i < 40; ++i) {
        const std::string strNummer =
            i % 4 == 0 && a.GetCount() > 0
                ? std::string(FeldText(a.Eintrag(uint32_t(z.Below(a.GetCount())))->szNummer))
                : z.Number();
        const int16_t nSI = int16_t(z.Below(3) == 0 ? 7 : 1);
        ASSERT_EQ(a.Suche(strNummer.c_str(), nSI), a.FindByWalk(strNummer.c_str(), nSI))
            << strWhere << ": number '" << strNummer << "', service " << nSI;
    }
}

// The first entry whose number is the text byte for byte, or else the first
// with the same international form, by walking.
const VerzeichnisEintrag* EqualByWalk(AnruferNamenPtrDynaArray& a, const char* sz) {
    for (uint32_t i = 0; i < a.GetCount(); ++i)
        if (std::strncmp(a.Eintrag(i)->szNummer, sz, sizeof a.Eintrag(i)->szNummer) == 0)
            return a.Eintrag(i);
    const NumberForm* pForm = a.GetNumberForm();
    std::string strForm, strEntry;
    if (!pForm || !pForm->International(sz, strForm)) return nullptr;
    const auto key = [](const std::string& s) { return s.substr(0, s.find('*')); };
    for (uint32_t i = 0; i < a.GetCount(); ++i)
        if (pForm->International(FeldText(a.Eintrag(i)->szNummer), strEntry) &&
            key(strEntry) == key(strForm) &&
            (strEntry.find('*') == std::string::npos) == (strForm.find('*') == std::string::npos))
            return a.Eintrag(i);
    return nullptr;
}

void Check(const NumberForm* pForm, uint32_t nSeed, const std::string& strForm) {
    Random z(nSeed);
    AnruferNamenPtrDynaArray a;
    a.SetNumberForm(pForm);
    const size_t nStart = 1 + z.Below(40);
    for (size_t i = 0; i < nStart; ++i) a.Anhaengen(z.Eintrag());
    Compare(a, z, strForm + ", read");
    for (int nStep = 0; nStep < 40 && !::testing::Test::HasFatalFailure(); ++nStep) {
        const std::string strWhere =
            strForm + ", seed " + std::to_string(nSeed) + ", step " + std::to_string(nStep);
        const uint32_t nPos = a.GetCount() ? uint32_t(z.Below(a.GetCount())) : 0;
        switch (z.Below(9)) {
            case 0:
                a.Anhaengen(z.Eintrag());
                break;
            case 1:
                a.RemoveAt(nPos);
                break;
            case 2:
                if (a.GetCount()) a.Replace(nPos, z.Eintrag());
                break;
            case 3:
                a.Sort(1, 1, 0, 0);  // the directory dialog's order
                break;
            case 4: {
                const VerzeichnisEintrag e = z.Eintrag();
                a.InsertAt(&e, nPos);
                break;
            }
            case 5: {
                VerzeichnisEintrag e{};
                FeldSetzen(e.szNummer, z.Pattern());
                const VerzeichnisEintrag* pBefore = EqualByWalk(a, e.szNummer);
                const uint32_t nBefore = a.GetCount();
                a.SetzeName(e.szNummer, "Gesetzt");
                const VerzeichnisEintrag* pAfter = pBefore ? pBefore : EqualByWalk(a, e.szNummer);
                ASSERT_NE(pAfter, nullptr) << strWhere;
                EXPECT_STREQ(pAfter->szName, "Gesetzt") << strWhere;
                EXPECT_EQ(a.GetCount(), nBefore + (pBefore ? 0 : 1)) << strWhere;
                break;
            }
            case 6: {
                VerzeichnisEintrag e{};
                FeldSetzen(e.szNummer, z.Number());
                const bool bThere = EqualByWalk(a, e.szNummer) != nullptr;
                const uint32_t nBefore = a.GetCount();
                a.UnbekanntEintragen(e.szNummer);
                EXPECT_EQ(a.GetCount(), nBefore + (bThere ? 0 : 1))
                    << strWhere << ": " << e.szNummer;
                break;
            }
            case 7:
                // A number changed behind the index's back, then the entry
                // removed: the index must not keep the record.
                if (a.GetCount()) {
                    FeldSetzen(a.Eintrag(nPos)->szNummer, z.Pattern());
                    a.RemoveAt(nPos);
                }
                break;
            default: {
                AnruferNamenPtrDynaArray b;
                b = a;
                a.RemoveAll();
                for (uint32_t i = 0; i < b.GetCount(); ++i) a.Anhaengen(*b.Eintrag(i));
                break;
            }
        }
        Compare(a, z, strWhere);
    }
}

TEST(DirectoryIndex, FindsWhatTheWalkInDirectoryOrderFinds) {
    // The index takes the comparison form as it comes, so the plain rule
    // shows every path; the library's forms are the form's own tests.
    const NumberForm withAreaCode({"49", "89"});
    const NumberForm withoutAreaCode({"49", ""});
    const NumberForm austria({"43", "1"});
    const NumberForm noCountry({"", "89"});
    const struct {
        const NumberForm* pForm;
        const char* szName;
    } aForms[] = {{nullptr, "as typed"},
                  {&noCountry, "Land empty"},
                  {&withoutAreaCode, "Land 49"},
                  {&withAreaCode, "Land 49, Vorwahl 89"},
                  {&austria, "Land 43, Vorwahl 1"}};
    for (const auto& f : aForms)
        for (uint32_t nSeed = 1; nSeed <= 20 && !HasFatalFailure(); ++nSeed)
            Check(f.pForm, nSeed, f.szName);
}

TEST(DirectoryIndex, ANameTypedInAnyFormIsFoundForTheCall) {
    const NumberForm form({"49", "89"});
    AnruferNamenPtrDynaArray a;
    a.SetNumberForm(&form);
    VerzeichnisEintrag e{};
    FeldSetzen(e.szNummer, "+49 89 1234567");
    FeldSetzen(e.szName, "Meier");
    a.Anhaengen(e);
    FeldSetzen(e.szNummer, "+43 1*");
    FeldSetzen(e.szName, "Wien");
    a.Anhaengen(e);
    for (const char* sz : {"0891234567", "+49891234567", "0049891234567", "1234567"})
        EXPECT_STREQ(a.Suche(sz, 1) ? a.Suche(sz, 1)->szName : "", "Meier") << sz;
    EXPECT_STREQ(a.Suche("004315055555", 1)->szName, "Wien");
    EXPECT_EQ(a.Suche("0891234568", 1), nullptr);
    // The entries stay as typed.
    EXPECT_STREQ(a.Eintrag(0)->szNummer, "+49 89 1234567");
    // A number changed through Replace is found by its new number only.
    FeldSetzen(e.szNummer, "030 987654");
    FeldSetzen(e.szName, "Schulz");
    a.Replace(0, e);
    EXPECT_EQ(a.Suche("0891234567", 1), nullptr);
    EXPECT_EQ(a.Suche("030987654", 1), a.Eintrag(0));
}

}  // namespace
