// The comparison form of numbers and patterns.
#include "monitor/nummern_form.h"

#include <utility>

#include "monitor/nummern_bibliothek.h"

namespace {

// Turns typed numbers and directory patterns into one comparison form and finds places through it.
// The constructor reduces both settings to bare digits once; Kanonisch then filters the text,
// sorts it into international, national or local, and rebuilds it, offering whole international
// numbers to the library first. Ort passes that result through International to get the digits for
// its lookup. Text that cannot be converted comes back unchanged, not as an error.
bool IstZiffer(char c) {
    return c >= '0' && c <= '9';
}

bool NurZiffern(std::string_view s) {
    for (char c : s)
        if (!IstZiffer(c)) return false;
    return true;
}

// The digits of a setting: separators and a leading '+' are ignored.
std::string Ziffern(std::string_view s) {
    std::string str;
    for (char c : s)
        if (IstZiffer(c)) str += c;
    return str;
}

bool IstTrenner(char c) {
    return c == ' ' || c == '/' || c == '-' || c == '.' || c == '(' || c == ')';
}

}  // namespace

NummernForm::NummernForm(NummernEinstellungen e, NummernBibliothek* pBib)
    : einstellungen(std::move(e)), pBibliothek(pBib) {
    // "+49" and "0049" both end as "49"; a Land without digits, or just "00", ends empty, so
    // Aktiv() is false and conversion is off.
    strLand = Ziffern(einstellungen.strLand);
    while (strLand.size() > 1 && strLand.starts_with("00")) strLand.erase(0, 2);
    strVorwahl = Ziffern(einstellungen.strVorwahl);
    if (!strVorwahl.empty() && strVorwahl[0] == '0') strVorwahl.erase(0, 1);
}

std::string NummernForm::Kanonisch(std::string_view sNummer) const {
    std::string str;
    Kanonisch(sNummer, str);
    return str;
}

void NummernForm::Kanonisch(std::string_view sNummer, std::string& strAus) const {
    // The common case first and without any work: a national number as the
    // line delivers it is its own form.
    const bool bNational =
        !sNummer.empty() && sNummer[0] == '0' && (sNummer.size() == 1 || sNummer[1] != '0');
    if (!Aktiv() || sNummer.empty() || sNummer[0] == '*' || sNummer[0] == '#' ||
        (bNational && NurZiffern(sNummer))) {
        strAus.assign(sNummer);
        return;
    }
    const size_t nStern = sNummer.find('*');
    const bool bMuster = nStern != std::string_view::npos;
    const std::string_view sKopf = sNummer.substr(0, nStern);
    // sRest still points into the caller's text when it is appended at the end, so strAus must not
    // be the string that sNummer views.
    const std::string_view sRest = bMuster ? sNummer.substr(nStern) : std::string_view();

    std::string strZiffern;
    bool bPlus = false;
    for (size_t i = 0; i < sKopf.size(); ++i) {
        const char c = sKopf[i];
        if (IstZiffer(c)) {
            strZiffern += c;
        } else if (c == '+' && strZiffern.empty() && !bPlus) {
            bPlus = true;
        } else if (IstTrenner(c)) {
            // "+49 (0)89": the trunk prefix written after a country code
            // is not part of the number.
            if (c == '(' && sKopf.substr(i, 3) == "(0)" &&
                (bPlus || strZiffern.starts_with("00")) && !strZiffern.empty())
                i += 2;
        } else {
            strAus.assign(sNummer);
            return;
        }
    }
    const bool bInternational = bPlus || strZiffern.starts_with("00");
    // Under five digits counts as internal or short, so "110" stays. Only an international pattern
    // may be shorter: "+43 1*" leaves "431" and becomes "00431*".
    if (strZiffern.empty() || (strZiffern.size() < 5 && (!bMuster || !bInternational))) {
        strAus.assign(sNummer);
        return;
    }
    if (bInternational) {
        const std::string_view sInt = std::string_view(strZiffern).substr(bPlus ? 0 : 2);
        if (sInt.empty()) {
            strAus.assign(sNummer);
            return;
        }
        // Whole numbers go to the library; a pattern's prefix is no number
        // it could read, so prefixes always take the plain rule.
        if (!bMuster && pBibliothek && pBibliothek->Kanonisch(sInt, strLand, strAus)) return;
        if (sInt.starts_with(strLand)) {
            const std::string_view sNational = sInt.substr(strLand.size());
            // With strLand "49", "49891234567" leaves "891234567" and gets a '0' in front; a rest
            // that already starts with '0' gets no second one.
            strAus.assign(sNational.starts_with('0') ? "" : "0");
            strAus += sNational;
        } else {
            strAus.assign("00");
            strAus += sInt;
        }
    } else if (strZiffern[0] == '0' || strVorwahl.empty()) {
        // Separators are gone here even though nothing is put in front: "089/123 45-67" becomes
        // "0891234567".
        strAus = strZiffern;
    } else {
        strAus.assign("0");
        strAus += strVorwahl;
        strAus += strZiffern;
    }
    strAus += sRest;
}

std::string NummernForm::International(std::string_view sKanonisch) const {
    // The leading '0' marks a number whose country is known; a local number left without area code
    // yields an empty text, as does a pattern, because of its '*'.
    if (sKanonisch.size() < 5 || !NurZiffern(sKanonisch) || sKanonisch[0] != '0') return {};
    if (sKanonisch.starts_with("00")) return std::string(sKanonisch.substr(2));
    return strLand + std::string(sKanonisch.substr(1));
}

bool NummernForm::Ort(std::string_view sNummer, std::string& strAus) const {
    strAus.clear();
    if (!Aktiv() || !pBibliothek) return false;
    const std::string strInt = International(Kanonisch(sNummer));
    return !strInt.empty() && pBibliothek->Ort(strInt, strAus);
}
