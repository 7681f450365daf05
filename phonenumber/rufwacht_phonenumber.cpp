// The number plugin: the place of a number by libphonenumber and its
// offline geocoder, behind one C entry point, so the program links neither
// and loads them on first use.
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

bool Output(const std::string& str, char* pOut, size_t nOut) {
    // Written for a whole answer or none: size() leaves out the NUL, so a text of exactly nOut
    // characters is already too long.
    if (nOut == 0 || str.empty() || str.size() >= nOut) return false;
    std::memcpy(pOut, str.c_str(), str.size() + 1);
    return true;
}

// "+" and the international digits, read without a region.
bool Read(const char* szDigits, PhoneNumber& number) {
    // Null and empty both end here, which also keeps the null pointer out of the string
    // concatenation below.
    if (!szDigits || !*szDigits) return false;
    const PhoneNumberUtil* pUtil = PhoneNumberUtil::GetInstance();
    // The digits must start with the country code, without "00" or "+": the "+" is added here, and
    // region "ZZ" offers no country to assume.
    return pUtil->Parse(std::string("+") + szDigits, "ZZ", &number) ==
           PhoneNumberUtil::NO_PARSING_ERROR;
}

}  // namespace

// Returns 0 for unreadable digits, for a place the geocoder does not know and for a buffer too
// small; the caller cannot tell these apart.
extern "C" __attribute__((visibility("default"))) int RufwachtNumberPlace(const char* szDigits,
                                                                          char* pOut, size_t nOut) {
    PhoneNumber number;
    if (!Read(szDigits, number)) return 0;
    const PhoneNumberUtil* pUtil = PhoneNumberUtil::GetInstance();
    const PhoneNumberUtil::PhoneNumberType type = pUtil->GetNumberType(number);
    if (type == PhoneNumberUtil::MOBILE) return Output("Mobilfunk", pOut, nOut) ? 1 : 0;
    // A function-local static, so its construction is thread-safe and happens once, at the first
    // number that is not plainly mobile.
    static const std::unique_ptr<PhoneNumberOfflineGeocoder> pGeocoder(
        new PhoneNumberOfflineGeocoder());
    const icu::Locale german("de", "DE");
    // An unknown place comes back as an empty description, which Output turns into 0.
    return Output(pGeocoder->GetDescriptionForNumber(number, german), pOut, nOut) ? 1 : 0;
}
