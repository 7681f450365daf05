// SPDX-License-Identifier: GPL-3.0-or-later
// rufwacht-orte: writes the place table the monitor names unknown callers
// from, by libphonenumber and its offline geocoder, so that the monitor
// itself never loads them. A short-lived program: the monitor starts it
// when the table of its own country is missing or older than this program.
//
//   rufwacht-orte <Land> <Datei>   writes the table of country code <Land>
//   rufwacht-orte --ort <Ziffern>...  prints the geocoder's own answer for
//                                     each number of international digits,
//                                     one line each (for comparisons)
//
// The table is a text file of lines ending in LF, names in UTF-8:
//   Rufwacht-Orte 1 <Land> <Stellen>
//   O <von> <bis> <Ort>         the own country: national numbers whose
//                               first <Stellen> digits lie in von..bis
//   L <Code> <von> <bis> <Land> every country: the country's name for the
//                               numbers after the code whose first three
//                               digits lie in von..bis
// It is written to a temporary file beside <Datei> and renamed onto it.
#include <phonenumbers/geocoding/phonenumber_offline_geocoder.h>
#include <phonenumbers/phonenumberutil.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <list>
#include <set>
#include <string>
#include <vector>

using i18n::phonenumbers::PhoneNumber;
using i18n::phonenumbers::PhoneNumberOfflineGeocoder;
using i18n::phonenumbers::PhoneNumberUtil;

namespace {

// Digits of the national number the own country's places are listed by:
// enough for every area code and the finer ranges the geocoder knows.
constexpr int kStellen = 6;
// Digits of the national number the country names are listed by.
constexpr int kLandStellen = 3;

const char szMobil[] = "Mobilfunk";

bool AllDigits(const char* sz) {
    if (!*sz) return false;
    for (const char* p = sz; *p; ++p)
        if (*p < '0' || *p > '9') return false;
    return true;
}

// A number of the country with the given national digits, padded with '2'
// to nLength digits (a padding that fits the ranges of most numbering plans).
PhoneNumber Sample(int nCode, const std::string& strPrefix, size_t nLength) {
    std::string str = strPrefix;
    if (str.size() < nLength) str.append(nLength - str.size(), '2');
    PhoneNumber number;
    number.set_country_code(nCode);
    // A leading '0' of the national number (Italy) is kept as such.
    size_t nZeros = 0;
    while (nZeros + 1 < str.size() && str[nZeros] == '0') ++nZeros;
    if (nZeros) {
        number.set_italian_leading_zero(true);
        if (nZeros > 1) number.set_number_of_leading_zeros(int(nZeros));
    }
    number.set_national_number(std::strtoull(str.c_str(), nullptr, 10));
    return number;
}

std::string Prefix(long n, int nDigits) {
    char sz[16];
    std::snprintf(sz, sizeof sz, "%0*ld", nDigits, n);
    return sz;
}

std::string RegionName(const std::string& strRegion) {
    std::string str;
    icu::UnicodeString us;
    icu::Locale("", strRegion.c_str()).getDisplayCountry(icu::Locale("de", "DE"), us);
    us.toUTF8String(str);
    return str;
}

// A name is written on one line: line breaks and control bytes go.
std::string OneLine(std::string str) {
    for (char& c : str)
        if (static_cast<unsigned char>(c) < 0x20) c = ' ';
    return str;
}

// Lines "<Kennung><von> <bis> <Name>" for runs of equal names over 10^nDigits prefixes.
template <typename Name>
void Runs(std::string& strOut, const std::string& strHead, int nDigits, Name name) {
    long nCount = 1;
    for (int i = 0; i < nDigits; ++i) nCount *= 10;
    long nFrom = 0;
    std::string strRun = name(0);
    for (long n = 1; n <= nCount; ++n) {
        std::string str = n < nCount ? name(n) : std::string();
        if (n < nCount && str == strRun) continue;
        if (!strRun.empty())
            strOut += strHead + Prefix(nFrom, nDigits) + " " + Prefix(n - 1, nDigits) + " " +
                      OneLine(strRun) + "\n";
        nFrom = n;
        strRun = std::move(str);
    }
}

// Whether a number of the country beginning with these national digits is
// a mobile one, tried at the lengths of the country's mobile numbers.
bool Mobile(const PhoneNumberUtil& util, int nCode, const std::string& strPrefix,
            const std::set<size_t>& aLengths) {
    for (size_t n : aLengths)
        if (util.GetNumberType(Sample(nCode, strPrefix, n)) == PhoneNumberUtil::MOBILE) return true;
    return false;
}

std::string Table(int nCode) {
    const PhoneNumberUtil& util = *PhoneNumberUtil::GetInstance();
    const PhoneNumberOfflineGeocoder geocoder;
    const icu::Locale german("de", "DE");
    std::string strRegion;
    util.GetRegionCodeForCountryCode(nCode, &strRegion);

    std::string strOut =
        "Rufwacht-Orte 1 " + std::to_string(nCode) + " " + std::to_string(kStellen) + "\n";

    // The lengths of the own country's mobile numbers, around its example.
    std::set<size_t> aMobile;
    PhoneNumber example;
    if (util.GetExampleNumberForType(strRegion, PhoneNumberUtil::MOBILE, &example)) {
        std::string strNational;
        util.GetNationalSignificantNumber(example, &strNational);
        for (size_t n = strNational.size() - 1; n <= strNational.size() + 1; ++n) aMobile.insert(n);
    }
    // Mobile ranges are decided by the first four digits.
    constexpr int kMobilStellen = 4;
    std::vector<bool> aIsMobile(10000);
    for (long n = 0; n < 10000; ++n)
        aIsMobile[size_t(n)] = Mobile(util, nCode, Prefix(n, kMobilStellen), aMobile);
    long nDivisor = 1;
    for (int i = kMobilStellen; i < kStellen; ++i) nDivisor *= 10;
    Runs(strOut, "O ", kStellen, [&](long n) {
        if (aIsMobile[size_t(n / nDivisor)]) return std::string(szMobil);
        // Long enough for every prefix the geocoder's data holds.
        return geocoder.GetDescriptionForValidNumber(Sample(nCode, Prefix(n, kStellen), 13),
                                                     german);
    });

    std::set<int> aCodes;
    util.GetSupportedCallingCodes(&aCodes);
    for (int nLand : aCodes) {
        std::list<std::string> aRegions;
        util.GetRegionCodesForCountryCallingCode(nLand, &aRegions);
        if (aRegions.empty() || aRegions.front() == "001") continue;
        const std::string strMain = RegionName(aRegions.front());
        const std::string strHead = "L " + std::to_string(nLand) + " ";
        if (aRegions.size() == 1) {
            strOut += strHead + "000 999 " + OneLine(strMain) + "\n";
            continue;
        }
        // A code shared by several countries: the country of a sample of
        // each range, the first named country where none is found.
        PhoneNumber main;
        size_t nLength = 10;
        if (util.GetExampleNumber(aRegions.front(), &main)) {
            std::string strNational;
            util.GetNationalSignificantNumber(main, &strNational);
            nLength = strNational.size();
        }
        Runs(strOut, strHead, kLandStellen, [&](long n) {
            std::string strFound;
            util.GetRegionCodeForNumber(Sample(nLand, Prefix(n, kLandStellen), nLength), &strFound);
            return strFound.empty() || strFound == "ZZ" ? strMain : RegionName(strFound);
        });
    }
    return strOut;
}

int Write(const std::string& strFile, const std::string& strText) {
    const std::string strTemp = strFile + ".neu." + std::to_string(getpid());
    FILE* f = std::fopen(strTemp.c_str(), "wb");
    if (!f) return 1;
    const bool bWritten = std::fwrite(strText.data(), 1, strText.size(), f) == strText.size();
    const bool bClosed = std::fflush(f) == 0 && fsync(fileno(f)) == 0;
    if (std::fclose(f) != 0 || !bWritten || !bClosed ||
        std::rename(strTemp.c_str(), strFile.c_str()) != 0) {
        std::remove(strTemp.c_str());
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 2 && std::strcmp(argv[1], "--ort") == 0) {
        const PhoneNumberUtil& util = *PhoneNumberUtil::GetInstance();
        const PhoneNumberOfflineGeocoder geocoder;
        for (int i = 2; i < argc; ++i) {
            PhoneNumber number;
            std::string str;
            if (AllDigits(argv[i]) && util.Parse(std::string("+") + argv[i], "ZZ", &number) ==
                                          PhoneNumberUtil::NO_PARSING_ERROR) {
                if (util.GetNumberType(number) == PhoneNumberUtil::MOBILE)
                    str = szMobil;
                else
                    str = geocoder.GetDescriptionForNumber(number, icu::Locale("de", "DE"));
            }
            std::printf("%s\n", OneLine(str).c_str());
        }
        return 0;
    }
    if (argc != 3 || !AllDigits(argv[1]) || std::strlen(argv[1]) > 3) {
        std::fprintf(stderr, "Aufruf: rufwacht-orte <Land> <Datei>\n");
        return 2;
    }
    const int nCode = std::atoi(argv[1]);
    std::string strRegion;
    PhoneNumberUtil::GetInstance()->GetRegionCodeForCountryCode(nCode, &strRegion);
    if (strRegion.empty() || strRegion == "ZZ" || strRegion == "001") {
        std::fprintf(stderr, "rufwacht-orte: Landeskennzahl %s ist unbekannt\n", argv[1]);
        return 2;
    }
    // A table for later calls: it yields to the desktop.
    [[maybe_unused]] const int nNice = nice(10);
    return Write(argv[2], Table(nCode));
}
