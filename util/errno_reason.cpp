// SPDX-License-Identifier: GPL-3.0-or-later
// The reasons for socket errors.
#include "util/errno_reason.h"

#include <cerrno>

std::string ErrnoReason(int nErr) {
    switch (nErr) {
        case ECONNREFUSED:
            return "Verbindung abgelehnt";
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
