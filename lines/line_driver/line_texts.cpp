// The texts the real lines' connections share.
#include "lines/line_driver/line_texts.h"

#include <cerrno>
#include <cstdint>

namespace lines {

std::string Shown(std::string_view s) {
    std::string r;
    for (size_t i = 0; i < s.size() && i < 60; ++i) {
        unsigned char c = uint8_t(s[i]);
        r += (c >= 0x20 && c < 0x7F) ? char(c) : '?';
    }
    if (s.size() > 60) r += "...";
    return r;
}

std::string ErrnoReason(int nErr) {
    switch (nErr) {
        case ECONNREFUSED:
            return "Verbindung abgelehnt";
        // Split after \xFC: the hex escape would otherwise take the following "be" as more digits.
        case ETIMEDOUT:
            return "Zeit\xFC"
                   "berschreitung";
        case ENETUNREACH:
            return "Netz nicht erreichbar";
        case EHOSTUNREACH:
            return "Host nicht erreichbar";
        case ECONNRESET:
            return "Verbindung zur\xFC"
                   "ckgesetzt";
        case EPIPE:
            return "Verbindung unterbrochen";
        default:
            return "Netzwerkfehler " + std::to_string(nErr);
    }
}

}  // namespace lines
