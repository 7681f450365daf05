// SPDX-License-Identifier: GPL-3.0-or-later
// Numbers written in other forms never change an answer the rules as written
// give: the directory's name, refusal and service, the placeholders, the
// pokes' names and the actions, with the own country set and without it.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "actions/action_verwaltung.h"
#include "monitor/anrufer_namen_ptr_dyna_array.h"
#include "monitor/feld_text.h"
#include "monitor/number_form.h"
#include "testing/test_call.h"

namespace {

struct Entry {
    const char* szNummer;
    const char* szName;
    int16_t nDienst = 0;
    uint16_t bAbweisen = 0;
};

// The directory's entries and the same patterns as actions behind the
// fallback, both in file order.
struct Fixture {
    explicit Fixture(const NumberForm* pForm) {
        a.SetNumberForm(pForm);
        v.SetNumberForm(pForm);  // the fallback is there already
    }
    void Add(const Entry& x) {
        VerzeichnisEintrag e{};
        FeldSetzen(e.szNummer, x.szNummer);
        FeldSetzen(e.szName, x.szName);
        e.nDienst = x.nDienst;
        e.bAbweisen = x.bAbweisen;
        a.Anhaengen(e);
        ActionEintrag act{};
        std::strncpy(act.szRufNr, x.szNummer, sizeof act.szRufNr - 1);
        act.nDienst = x.nDienst;
        v.aActions.Anhaengen(act);
    }
    // The entry's position from 1, as the action's index; 0 for none.
    uint32_t Position(const VerzeichnisEintrag* p) {
        for (uint32_t i = 0; i < a.GetCount(); ++i)
            if (a.Eintrag(i) == p) return i + 1;
        return 0;
    }
    AnruferNamenPtrDynaArray a;
    ActionVerwaltung v;
};

struct Case {
    std::vector<Entry> aEntries;
    const char* szCall;
    int16_t nSI;
    const char* szName;    // by the rules as written; "" for no entry
    bool bRefused;         // by the rules as written
    const char* szName49;  // with Land=49 where the rules as written name none; null: the same
};

// Service 1 unless said otherwise; the expected names follow the rules as
// written (one leading '0' dropped on each side, '*' a prefix).
const Case aCases[] = {
    {{{"0891234", "Meier"}}, "0891234", 1, "Meier", false, nullptr},
    {{{"089*", "M\xFCnchen"}, {"0891234", "Meier"}}, "0891234", 1, "M\xFCnchen", false, nullptr},
    // a bare country code is no pattern for everyone
    {{{"0049*", "Deutschland", 0, 1}}, "0891234", 1, "", false, nullptr},
    {{{"0049*", "Deutschland", 0, 1}}, "0049891234", 1, "Deutschland", true, nullptr},
    {{{"+49*", "Deutschland"}}, "00431234567", 1, "", false, nullptr},
    {{{"+49*", "Deutschland"}}, "+49891234", 1, "Deutschland", false, nullptr},
    {{{"+43*", "\xD6sterreich"}, {"0*", "Alle"}}, "0891234", 1, "Alle", false, nullptr},
    {{{"0*", "Alle"}}, "00431234567", 1, "Alle", false, nullptr},
    // spaced, '+' and "00" forms name a caller only where nothing as written does
    {{{"089 1234", "Meier"}}, "0891234", 1, "", false, "Meier"},
    {{{"+49891234", "Meier"}}, "0891234", 1, "", false, "Meier"},
    {{{"+4989*", "M\xFCnchen"}}, "0891234", 1, "", false, "M\xFCnchen"},
    {{{"004989*", "M\xFCnchen"}}, "0891234", 1, "", false, "M\xFCnchen"},
    {{{"0891234", "Meier"}, {"+49 89 1234", "Schulz"}}, "+49891234", 1, "", false, "Meier"},
    {{{"+49891234", "Plus"}, {"0891234", "Null"}}, "0891234", 1, "Null", false, nullptr},
    {{{"089*", "M\xFCnchen"}, {"+49891234", "Meier"}}, "+49891234", 1, "Meier", false, nullptr},
    {{{"+43 1*", "Wien"}}, "+4315055555", 1, "", false, "Wien"},
    // per service, and the refusal of an entry in another form
    {{{"0891234", "Fax", 7}, {"089*", "M\xFCnchen", 1}},
     "0891234",
     1,
     "M\xFCnchen",
     false,
     nullptr},
    {{{"0891234", "Fax", 7}, {"089*", "M\xFCnchen", 1}}, "0891234", 7, "Fax", false, nullptr},
    {{{"+49 89 1234", "Fax", 7}}, "0891234", 1, "", false, nullptr},
    {{{"+49 89 1234", "Sperre", 0, 1}}, "0891234", 1, "", false, "Sperre"},
    // short and local numbers
    {{{"891234", "Ohne Null"}}, "0891234", 1, "Ohne Null", false, nullptr},
    {{{"12*", "Kurz"}, {"1234", "Intern"}}, "1234", 1, "Kurz", false, nullptr},
};

TEST(NumberForms, TheAnswerAsWrittenStandsWithAndWithoutTheOwnCountry) {
    const NumberForm land49({"49", ""}), ohneLand({"", ""});
    for (const NumberForm* pForm : {&ohneLand, &land49}) {
        for (size_t i = 0; i < std::size(aCases); ++i) {
            const Case& c = aCases[i];
            Fixture f(pForm);
            for (const Entry& e : c.aEntries) f.Add(e);
            const std::string strWhere = "case " + std::to_string(i + 1) + ", Land " +
                                         pForm->Settings().strCountry + ", call " + c.szCall;
            const char* szName = pForm == &land49 && c.szName49 ? c.szName49 : c.szName;
            const VerzeichnisEintrag* p = f.a.Suche(c.szCall, c.nSI);
            EXPECT_STREQ(p ? p->szName : "", szName) << strWhere;
            if (szName == c.szName) {
                EXPECT_EQ(p && p->bAbweisen, c.bRefused) << strWhere;
            }
            EXPECT_EQ(f.v.ActionWaehlen(TestCall(c.szCall, "", "", c.nSI)), f.Position(p))
                << strWhere;
        }
    }
}

TEST(NumberForms, APlaceholderNeverHidesALaterName) {
    const NumberForm land49({"49", ""}), ohneLand({"", ""});
    for (const NumberForm* pForm : {&ohneLand, &land49}) {
        AnruferNamenPtrDynaArray a;
        a.SetNumberForm(pForm);
        ASSERT_EQ(a.Suche("+49891234", 1), nullptr);
        a.UnbekanntEintragen("+49891234");
        a.SetzeName("0891234", "Meier");  // as a poke or the name of the current call
        const VerzeichnisEintrag* p = a.Suche("0891234", 1);
        ASSERT_NE(p, nullptr);
        EXPECT_STREQ(p->szName, "Meier");
        // A second placeholder for the other form is never made beside it.
        a.UnbekanntEintragen("+49891234");
        a.UnbekanntEintragen("0891234");
        EXPECT_LE(a.GetCount(), 2u);
    }
    // With the own country the poke names the placeholder, so both forms find it.
    AnruferNamenPtrDynaArray a;
    a.SetNumberForm(&land49);
    a.UnbekanntEintragen("0891234");
    a.SetzeName("+49 89 1234", "Meier");
    ASSERT_EQ(a.GetCount(), 1u);
    EXPECT_STREQ(a.Suche("+49891234", 1)->szName, "Meier");
    EXPECT_STREQ(a.Eintrag(0)->szNummer, "0891234");
    // A placeholder is no name for the other form of its number.
    a.UnbekanntEintragen("0301234");
    FeldSetzen(a.Eintrag(1)->szNummer, "0301234");
    EXPECT_EQ(a.Suche("+49301234", 1), nullptr);
}

// Random numbers of a few areas in every form, and patterns of them.
class RandomNumbers {
public:
    explicit RandomNumbers(uint32_t nSeed) : gen(nSeed) {}
    uint32_t Below(uint32_t n) { return gen() % n; }
    std::string Number() {
        static const char* const aAreas[] = {"89", "30", "441", "1"};
        static const char* const aCountries[] = {"49", "43"};
        const std::string strCountry = aCountries[Below(2)];
        std::string strRest = aAreas[Below(4)];
        for (uint32_t i = 0, n = 3 + Below(3); i < n; ++i) strRest += char('0' + Below(3));
        switch (Below(5)) {
            case 0:
                return "0" + strRest;
            case 1:
                return "+" + strCountry + strRest;
            case 2:
                return "00" + strCountry + strRest;
            case 3:
                return "+" + strCountry + " " + strRest.substr(0, 2) + " " + strRest.substr(2);
            default:
                return strCountry == "49" ? "0" + strRest : "00" + strCountry + strRest;
        }
    }
    std::string Pattern() {
        std::string str = Number();
        if (Below(3) == 0) return str;
        str.resize(1 + Below(uint32_t(str.size())));
        return str + "*";
    }

private:
    std::mt19937 gen;
};

TEST(NumberForms, WhereTheRulesAsWrittenFindAnEntryEveryFormFindsIt) {
    const NumberForm land49({"49", ""}), land49Munich({"49", "89"}), ohneLand({"", ""});
    for (uint32_t nSeed = 1; nSeed <= 4; ++nSeed) {
        RandomNumbers z(nSeed);
        std::vector<Entry> aEntries;
        std::vector<std::string> aTexts;
        aTexts.reserve(300);
        for (int i = 0; i < 300; ++i) {
            aTexts.push_back(z.Pattern());
            aEntries.push_back({aTexts.back().c_str(), "E", int16_t(z.Below(4) == 0 ? 7 : 0),
                                uint16_t(z.Below(2))});
        }
        for (const NumberForm* pForm : {&ohneLand, &land49, &land49Munich}) {
            Fixture f(pForm);
            for (const Entry& e : aEntries) f.Add(e);
            RandomNumbers calls(nSeed + 100);
            for (int i = 0; i < 120; ++i) {
                const std::string strCall = calls.Number();
                const int16_t nSI = int16_t(calls.Below(3) == 0 ? 7 : 1);
                const VerzeichnisEintrag* pAsWritten = nullptr;
                for (uint32_t k = 0; k < f.a.GetCount() && !pAsWritten; ++k)
                    if (Passt(strCall.c_str(), nSI, f.a.Eintrag(k)->szNummer,
                              f.a.Eintrag(k)->nDienst))
                        pAsWritten = f.a.Eintrag(k);
                const std::string strWhere = "seed " + std::to_string(nSeed) + ", Land " +
                                             pForm->Settings().strCountry + ", call " + strCall;
                const VerzeichnisEintrag* p = f.a.Suche(strCall.c_str(), nSI);
                if (pAsWritten) {
                    EXPECT_EQ(p, pAsWritten) << strWhere;
                }
                EXPECT_EQ(p, f.a.FindByWalk(strCall.c_str(), nSI)) << strWhere;
                // The actions by their rule as written: one more zero
                // dropped on each side.
                const auto drop = [](const char* sz) { return sz + (sz[0] == '0' ? 1 : 0); };
                uint32_t nAction = 0;
                for (uint32_t k = 1; k < f.v.aActions.GetCount() && !nAction; ++k)
                    if (Passt(drop(strCall.c_str()), nSI, drop(f.v.aActions.Eintrag(k)->szRufNr),
                              f.v.aActions.Eintrag(k)->nDienst))
                        nAction = k;
                if (nAction) {
                    EXPECT_EQ(f.v.ActionWaehlen(TestCall(strCall.c_str(), "", "", nSI)), nAction)
                        << strWhere;
                }
            }
        }
    }
}

}  // namespace
