// SPDX-License-Identifier: GPL-3.0-or-later
// Reading the caller and the called number from an INVITE's headers.
#include "lines/sip/sip_call_parties.h"

#include <sofia-sip/msg.h>
#include <sofia-sip/sip_extra.h>
#include <sofia-sip/sip_header.h>
#include <sofia-sip/su_log.h>
#include <strings.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace lines {

namespace {

// Turns an INVITE into a SipCallParties. ReadCallParties takes the called number from To, decides
// whether the caller is withheld, and only then tries the caller's headers in order of preference.
// For each URI, NumberOfUri cuts out the user part with UserPart, decodes %XX with HexValue and
// checks every character. ReadCallPartiesOfMessage first parses raw bytes with the classes from
// SipMessageClasses, then takes the same path.
int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The user part of a URI up to its parameters, bounded.
std::string UserPart(const url_t* pUrl) {
    if (!pUrl) return "";
    const char* psz = pUrl->url_user;
    // A tel: URI carries its number where a sip: URI has its host.
    if (pUrl->url_type == url_tel && !psz) psz = pUrl->url_host;
    if (!psz) return "";
    // The cut comes before any %XX is decoded: "+49-30-123(4)567;npdi;rn=+4930" leaves
    // "+49-30-123(4)567", while an escaped semicolon stays in and makes NumberOfUri refuse the
    // whole text.
    const size_t n = strcspn(psz, ";");
    return std::string(psz, n < SipCallParties::kMaxText ? n : SipCallParties::kMaxText);
}

bool bEqualNoCase(const char* psz, const char* pszWant) {
    return psz && strcasecmp(psz, pszWant) == 0;
}

bool bPrivacyId(const sip_privacy_t* pPrivacy) {
    if (!pPrivacy || !pPrivacy->priv_values) return false;
    for (const msg_param_t* p = pPrivacy->priv_values; *p; ++p)
        if (bEqualNoCase(*p, "id")) return true;
    return false;
}

void SwallowLog(void*, char const*, va_list) {}

}  // namespace

msg_mclass_t const* SipMessageClasses() {
    static const std::unique_ptr<msg_mclass_t, void (*)(void*)> pClasses = [] {
        su_log_redirect(nullptr, SwallowLog, nullptr);
        return std::unique_ptr<msg_mclass_t, void (*)(void*)>(sip_extend_mclass(nullptr), free);
    }();
    return pClasses.get();
}

SipCallParties ReadCallPartiesOfMessage(std::string_view strMessage) {
    if (strMessage.empty()) return {};
    msg_t* pMsg = msg_make(SipMessageClasses(), 0, strMessage.data(), ssize_t(strMessage.size()));
    if (!pMsg) return {};
    // The result holds its own strings, so it must be filled before msg_destroy frees the message
    // that the sip_t belongs to.
    SipCallParties p = ReadCallParties(sip_object(pMsg));
    msg_destroy(pMsg);
    return p;
}

std::string NumberOfUri(const url_t* pUrl) {
    const std::string strUser = UserPart(pUrl);
    std::string r;
    for (size_t i = 0; i < strUser.size(); ++i) {
        char c = strUser[i];
        if (c == '%') {
            // Both digits must lie inside the text, so an escape cut off by the kMaxText bound
            // gives no number. "%2B" decodes as 2 * 16 + 11 = 43, which is '+'; the decoded
            // character then passes the same checks as a plain one, so "%00" is refused.
            const int nHi = i + 2 < strUser.size() ? HexValue(strUser[i + 1]) : -1;
            const int nLo = nHi >= 0 ? HexValue(strUser[i + 2]) : -1;
            if (nLo < 0) return "";
            c = char(nHi * 16 + nLo);
            i += 2;
        }
        if (c == '-' || c == '.' || c == '(' || c == ')' || c == ' ') continue;
        const bool bDigit = (c >= '0' && c <= '9') || c == '*' || c == '#';
        // A '+' counts only before the first kept character: "03+0" is no number, but a separator
        // ahead of the '+' does no harm.
        if (!bDigit && !(c == '+' && r.empty())) return "";
        r += c;
    }
    return r == "+" ? "" : r;
}

SipCallParties ReadCallParties(const sip_t* pSip) {
    SipCallParties p;
    if (!pSip) return p;
    if (pSip->sip_to) p.strCalled = NumberOfUri(pSip->sip_to->a_url);

    const sip_from_t* pFrom = pSip->sip_from;
    const sip_remote_party_id_t* pRpid = sip_remote_party_id(pSip);
    // The called number is already set here, so a withheld call still tells which own number it
    // reached.
    p.bWithheld = bPrivacyId(pSip->sip_privacy) ||
                  (pRpid && bEqualNoCase(pRpid->rpid_privacy, "full")) ||
                  (pFrom && (bEqualNoCase(pFrom->a_url->url_user, "anonymous") ||
                             bEqualNoCase(pFrom->a_url->url_user, "unknown") ||
                             bEqualNoCase(pFrom->a_url->url_host, "anonymous.invalid")));
    // A withheld caller stays withheld even where a trusted network still
    // carries the number: the caller asked for it.
    if (p.bWithheld) return p;

    // An identity without a number leaves strCaller empty and the search goes on: "<sip:alice@x>,
    // <tel:+4989111>" gives "+4989111".
    for (const sip_p_asserted_identity_t* pId = sip_p_asserted_identity(pSip); pId;
         pId = pId->paid_next) {
        p.strCaller = NumberOfUri(pId->paid_url);
        if (!p.strCaller.empty()) return p;
    }
    for (const sip_remote_party_id_t* pId = pRpid; pId; pId = pId->rpid_next) {
        p.strCaller = NumberOfUri(pId->rpid_url);
        if (!p.strCaller.empty()) return p;
    }
    if (pFrom) {
        p.strCaller = NumberOfUri(pFrom->a_url);
        // Kept as it stood in From, with its %XX undecoded.
        if (p.strCaller.empty()) p.strUnreadable = UserPart(pFrom->a_url);
    }
    return p;
}

}  // namespace lines
