// SPDX-License-Identifier: GPL-3.0-or-later
// The German reasons for what libmosquitto and the broker answer.
#include "wire/mqtt/mqtt_texts.h"

#include <mosquitto.h>

#include "util/errno_reason.h"

namespace wire {

std::string MosquittoReason(int nRc, int nErr) {
    switch (nRc) {
        case MOSQ_ERR_ERRNO:
            return ErrnoReason(nErr);
        case MOSQ_ERR_EAI:
        case MOSQ_ERR_LOOKUP:
            return "Name nicht gefunden";
        case MOSQ_ERR_CONN_LOST:
        case MOSQ_ERR_NO_CONN:
            return "Verbindung vom Server beendet";
        case MOSQ_ERR_KEEPALIVE:
            return "keine Antwort vom Server";
        case MOSQ_ERR_TLS:
        case MOSQ_ERR_TLS_HANDSHAKE:
            return nErr == kTlsVerifyFailed
                       ? "TLS-Verbindung gescheitert, Zertifikat nicht best\xE4tigt"
                       : "TLS-Verbindung gescheitert";
        case MOSQ_ERR_PROTOCOL:
        case MOSQ_ERR_MALFORMED_PACKET:
            return "Protokollfehler";
        case MOSQ_ERR_NOMEM:
            return "kein Speicher";
        default:
            return "MQTT-Fehler " + std::to_string(nRc);
    }
}

std::string RefusedReason(int nRc) {
    switch (nRc) {
        case 1:
            return "Protokollversion vom Server abgelehnt";
        case 2:
            return "Client-Kennung vom Server abgelehnt";
        case 3:
            return "Server nicht verf\xFC"
                   "gbar";
        case 4:
        case 5:
            return "Anmeldung abgelehnt: Benutzer oder Passwort falsch";
        default:
            return "Verbindung vom Server abgelehnt (" + std::to_string(nRc) + ")";
    }
}

}  // namespace wire
