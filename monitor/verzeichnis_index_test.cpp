// The directory's index against the walk in directory order: random
// directories of exact numbers, wildcards, per-service entries and leading
// zeros, written in several forms, changed in every way the program changes
// them, and after each change every lookup must return the walk's entry.
#include "monitor/verzeichnis_index.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "monitor/anrufer_namen_ptr_dyna_array.h"
#include "monitor/feld_text.h"
#include "monitor/nummern_form.h"

namespace {

class Zufall {
public:
    explicit Zufall(uint32_t nSaat) : gen(nSaat) {}
    size_t Bis(size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(gen); }

    // A number as a line delivers it or a user types it; few digits, so
    // numbers, prefixes and their forms meet often.
    std::string Nummer() {
        static const char* const aVorn[] = {"",     "0",  "00",      "+49 ", "0049", "+43",
                                            "0043", "(0", "+49 (0)", "*",    "**",   "#"};
        static const char* const aKern[] = {"89", "891", "8912", "30", "1", "12", "", "4"};
        std::string str = aVorn[Bis(std::size(aVorn))];
        str += aKern[Bis(std::size(aKern))];
        if (str.starts_with("(0")) str += ") ";
        const size_t nZiffern = Bis(7);
        for (size_t i = 0; i < nZiffern; ++i) str += char('0' + Bis(3));
        return str;
    }
    std::string Muster() {
        std::string str = Nummer();
        if (Bis(3) == 0) str += Bis(4) == 0 ? "*9" : "*";
        return str;
    }
    int16_t Dienst() {
        static const int16_t aDienst[] = {0, 0, 1, 7};
        return aDienst[Bis(std::size(aDienst))];
    }
    VerzeichnisEintrag Eintrag() {
        VerzeichnisEintrag e{};
        FeldSetzen(e.szNummer, Muster());
        FeldSetzen(e.szName, "E" + std::to_string(nName++));
        e.nDienst = Dienst();
        return e;
    }

private:
    std::mt19937 gen;
    int nName = 0;
};

void Vergleichen(AnruferNamenPtrDynaArray& a, Zufall& z, const std::string& strWo) {
    for (int i = 0; i < 40; ++i) {
        const std::string strNummer =
            i % 4 == 0 && a.GetCount() > 0
                ? std::string(FeldText(a.Eintrag(uint32_t(z.Bis(a.GetCount())))->szNummer))
                : z.Nummer();
        const int16_t nSI = int16_t(z.Bis(3) == 0 ? 7 : 1);
        ASSERT_EQ(a.Suche(strNummer.c_str(), nSI), a.SucheDurchlauf(strNummer.c_str(), nSI))
            << strWo << ": number '" << strNummer << "', service " << nSI;
    }
}

// The first entry whose number is the text byte for byte, by walking.
const VerzeichnisEintrag* GleichDurchlauf(AnruferNamenPtrDynaArray& a, const char* sz) {
    for (uint32_t i = 0; i < a.GetCount(); ++i)
        if (std::strncmp(a.Eintrag(i)->szNummer, sz, sizeof a.Eintrag(i)->szNummer) == 0)
            return a.Eintrag(i);
    return nullptr;
}

void Pruefen(const NummernForm* pForm, uint32_t nSaat, const std::string& strForm) {
    Zufall z(nSaat);
    AnruferNamenPtrDynaArray a;
    a.SetzeNummernForm(pForm);
    const size_t nStart = 1 + z.Bis(40);
    for (size_t i = 0; i < nStart; ++i) a.Anhaengen(z.Eintrag());
    Vergleichen(a, z, strForm + ", read");
    for (int nSchritt = 0; nSchritt < 40 && !::testing::Test::HasFatalFailure(); ++nSchritt) {
        const std::string strWo =
            strForm + ", seed " + std::to_string(nSaat) + ", step " + std::to_string(nSchritt);
        const uint32_t nPos = a.GetCount() ? uint32_t(z.Bis(a.GetCount())) : 0;
        switch (z.Bis(9)) {
            case 0:
                a.Anhaengen(z.Eintrag());
                break;
            case 1:
                a.RemoveAt(nPos);
                break;
            case 2:
                if (a.GetCount()) a.Ersetzen(nPos, z.Eintrag());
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
                FeldSetzen(e.szNummer, z.Muster());
                const VerzeichnisEintrag* pVorher = GleichDurchlauf(a, e.szNummer);
                const uint32_t nVorher = a.GetCount();
                a.SetzeName(e.szNummer, "Gesetzt");
                const VerzeichnisEintrag* pNachher = GleichDurchlauf(a, e.szNummer);
                ASSERT_NE(pNachher, nullptr) << strWo;
                EXPECT_STREQ(pNachher->szName, "Gesetzt") << strWo;
                EXPECT_EQ(a.GetCount(), nVorher + (pVorher ? 0 : 1)) << strWo;
                break;
            }
            case 6: {
                VerzeichnisEintrag e{};
                FeldSetzen(e.szNummer, z.Nummer());
                const bool bDa = GleichDurchlauf(a, e.szNummer) != nullptr;
                const uint32_t nVorher = a.GetCount();
                a.UnbekanntEintragen(e.szNummer);
                EXPECT_EQ(a.GetCount(), nVorher + (bDa ? 0 : 1)) << strWo << ": " << e.szNummer;
                break;
            }
            case 7:
                // A number changed behind the index's back, then the entry
                // removed: the index must not keep the record.
                if (a.GetCount()) {
                    FeldSetzen(a.Eintrag(nPos)->szNummer, z.Muster());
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
        Vergleichen(a, z, strWo);
    }
}

TEST(VerzeichnisIndex, FindsWhatTheWalkInDirectoryOrderFinds) {
    // The index takes the comparison form as it comes, so the plain rule
    // shows every path; the library's forms are the form's own tests.
    const NummernForm mitVorwahl({"49", "89"});
    const NummernForm ohneVorwahl({"49", ""});
    const NummernForm oesterreich({"43", "1"});
    const NummernForm ohneLand({"", "89"});
    const struct {
        const NummernForm* pForm;
        const char* szName;
    } aFormen[] = {{nullptr, "as typed"},
                   {&ohneLand, "Land empty"},
                   {&ohneVorwahl, "Land 49"},
                   {&mitVorwahl, "Land 49, Vorwahl 89"},
                   {&oesterreich, "Land 43, Vorwahl 1"}};
    for (const auto& f : aFormen)
        for (uint32_t nSaat = 1; nSaat <= 20 && !HasFatalFailure(); ++nSaat)
            Pruefen(f.pForm, nSaat, f.szName);
}

TEST(VerzeichnisIndex, ANameTypedInAnyFormIsFoundForTheCall) {
    const NummernForm form({"49", "89"});
    AnruferNamenPtrDynaArray a;
    a.SetzeNummernForm(&form);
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
    // A number changed through Ersetzen is found by its new number only.
    FeldSetzen(e.szNummer, "030 987654");
    FeldSetzen(e.szName, "Schulz");
    a.Ersetzen(0, e);
    EXPECT_EQ(a.Suche("0891234567", 1), nullptr);
    EXPECT_EQ(a.Suche("030987654", 1), a.Eintrag(0));
}

}  // namespace
