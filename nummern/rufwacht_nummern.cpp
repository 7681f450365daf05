// The number plugin: the comparison form and the place of a number by
// libphonenumber and its offline geocoder, behind two C entry points, so the
// program links neither and loads them on first use.
#include <phonenumbers/geocoding/phonenumber_offline_geocoder.h>
#include <phonenumbers/phonenumberutil.h>

#include <cstddef>
#include <cstring>
#include <memory>
#include <string>

using i18n::phonenumbers::PhoneNumber;
using i18n::phonenumbers::PhoneNumberOfflineGeocoder;
using i18n::phonenumbers::PhoneNumberUtil;

namespace {

// Refuses instead of cutting short: the terminating NUL needs a byte too, so "Mobilfunk" (9
// characters) fits from nAus 10 on. A refusal leaves pAus unwritten, and empty text counts as no
// answer.
bool Ausgeben(const std::string& str, char* pAus, size_t nAus) {
    if (nAus == 0 || str.empty() || str.size() >= nAus) return false;
    std::memcpy(pAus, str.c_str(), str.size() + 1);
    return true;
}

// Compares with the ASCII digits alone, so blanks, brackets, hyphens and the "+" of a formatted
// number all drop out.
std::string NurZiffern(const std::string& s) {
    std::string str;
    for (char c : s)
        if (c >= '0' && c <= '9') str += c;
    return str;
}

// "+" and the international digits, read without a region.
bool Lesen(const char* szZiffern, PhoneNumber& nummer) {
    // Must come before the string is built, because appending a null pointer to a std::string is
    // undefined.
    if (!szZiffern || !*szZiffern) return false;
    const PhoneNumberUtil* pUtil = PhoneNumberUtil::GetInstance();
    // "ZZ" is the library's unknown region: without a home country to fall back on, the digits
    // must begin with a country code, and the "+" makes them read that way. Success means parsed,
    // not that the number is in use.
    return pUtil->Parse(std::string("+") + szZiffern, "ZZ", &nummer) ==
           PhoneNumberUtil::NO_PARSING_ERROR;
}

}  // namespace

// With szZiffern "49891234567", szLand "49" gives "0891234567" and szLand "43" gives
// "0049891234567". Returns 1 with the text in pAus, or 0 when szLand is null, the digits cannot be
// read or the buffer is too small.
extern "C" __attribute__((visibility("default"))) int RufwachtNummerKanonisch(const char* szZiffern,
                                                                              const char* szLand,
                                                                              char* pAus,
                                                                              size_t nAus) {
    PhoneNumber nummer;
    if (!szLand || !Lesen(szZiffern, nummer)) return 0;
    const PhoneNumberUtil* pUtil = PhoneNumberUtil::GetInstance();
    std::string str;
    // Compared as text, so szLand must be bare digits such as "49"; "+49" or an empty string
    // matches no country code and leads to the "00" form.
    if (std::to_string(nummer.country_code()) == szLand) {
        pUtil->Format(nummer, PhoneNumberUtil::NATIONAL, &str);
        str = NurZiffern(str);
    } else {
        pUtil->Format(nummer, PhoneNumberUtil::E164, &str);
        str = "00" + NurZiffern(str);
    }
    return Ausgeben(str, pAus, nAus) ? 1 : 0;
}

extern "C" __attribute__((visibility("default"))) int RufwachtNummerOrt(const char* szZiffern,
                                                                        char* pAus, size_t nAus) {
    PhoneNumber nummer;
    if (!Lesen(szZiffern, nummer)) return 0;
    const PhoneNumberUtil* pUtil = PhoneNumberUtil::GetInstance();
    const PhoneNumberUtil::PhoneNumberType typ = pUtil->GetNumberType(nummer);
    // Answered before the geocoder is needed, so mobile numbers alone never cause it to be built.
    if (typ == PhoneNumberUtil::MOBILE) return Ausgeben("Mobilfunk", pAus, nAus) ? 1 : 0;
    // Built on the first call that gets this far and kept for later ones.
    static const std::unique_ptr<PhoneNumberOfflineGeocoder> pGeocoder(
        new PhoneNumberOfflineGeocoder());
    const icu::Locale deutsch("de", "DE");
    return Ausgeben(pGeocoder->GetDescriptionForNumber(nummer, deutsch), pAus, nAus) ? 1 : 0;
}
