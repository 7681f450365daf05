// SPDX-License-Identifier: GPL-3.0-or-later
// The CAPI code texts as Windows-1252 byte strings, exactly as the trace
// shows them, and their lookups with the hexadecimal fallbacks.
#include "capi/capi_texte.h"

#include <cstdio>
#include <cstring>

namespace capi {
namespace {

// An entry for word-sized codes. szText points to a string literal, so it stays valid for the
// whole run and the lookups can hand it out without copying. Where a text goes on with a letter
// from a to f after a \x escape, the literal has to be split, as in "\xFC" "ckgewiesen": otherwise
// the c would be read as part of the escape.
struct CodeText16 {
    uint16_t wCode;
    const char* szText;
};
// The same for byte-sized codes. The key has another name than in CodeText16, which is why there
// are two lookup templates.
struct CodeText8 {
    uint8_t cCode;
    const char* szText;
};

// Info words: 0x10xx registration and message queue, 0x20xx identifiers,
// 0x31xx parameter coding, 0x32xx controller and protocol support, 0x33xx
// layer 1 to 3 failures, 0x34xx network clearing causes, 0x40xx to 0x42xx
// the card maker's driver.
constexpr CodeText16 kInfoTexts[] = {
    {0x0000, "Kein Fehler"},
    {0x1001, "Fehler beim Registrieren"},
    {0x1002, "Applikationsnummer falsch"},
    {0x1003, "Message zu klein oder Messagenummer falsch kodiert"},
    {0x1004, "Falsches Kommando oder SubKommando"},
    {0x1005, "Message-Queue voll"},
    {0x1006, "Message-Queue war leer"},
    {0x1007,
     "Mindestens eine Message an die Applikation istverlorengegangen, da die Message-Queue voll "
     "war"},
    {0x1008, "Fehler bei Deinstallation"},
    {0x2001, "Falscher Controller"},
    {0x2002, "Falscher PLCI"},
    {0x2003, "Falscher NCCI"},
    {0x3101, "B-Channel falsch kodiert"},
    {0x3102, "Info-Mask falsch kodiert"},
    {0x3103, "Serviced-EAZ-Mask falsch kodiert"},
    {0x3104, "Serviced-SI-Mask falsch kodiert"},
    {0x3105, "B2-Protocol falsch"},
    {0x3106, "DLPD falsch"},
    {0x3107, "B3-Protocol falsch"},
    {0x3108, "NCPD falsch"},
    {0x3109, "NCPI falsch"},
    {0x310A, "Flags falsch kodiert"},
    {0x3201, "Genereller Controllerfehler"},
    {0x3202, "Konflikt zwischen LISTEN-Anmeldungen"},
    {0x3203,
     "Funktion wird nicht unterst\xFC"
     "tzt"},
    {0x3204, "PLCI nicht aktiv"},
    {0x3205, "NCCI nicht aktiv"},
    {0x3206,
     "B2-Protokoll wird nicht unterst\xFC"
     "tzt"},
    {0x3207,
     "Umschalten des B2-Protokolls in diesem Zustand nicht m\xF6"
     "glich"},
    {0x3208,
     "B3-Protokoll wird nicht unterst\xFC"
     "tzt"},
    {0x3209,
     "Umschalten des B3-Protokolls in diesem Zustand nicht m\xF6"
     "glich"},
    {0x320A,
     "Verwendete Parameter im DLPD werden nicht unterst\xFC"
     "tzt"},
    {0x320B,
     "Verwendete Parameter im NCPD werden nicht unterst\xFC"
     "tzt"},
    {0x320C,
     "Verwendete Parameter im NCPI werden nicht unterst\xFC"
     "tzt"},
    {0x320D,
     "Nicht unterst\xFC"
     "tzte Data-Length"},
    {0x3301, "Fehler beim Aufbau D-Kanal Ebene 1"},
    {0x3302, "Fehler beim Aufbau D-Kanal Ebene 2"},
    {0x3303, "Fehler beim Aufbau B-Kanal Ebene 1"},
    {0x3304, "Fehler beim Aufbau B-Kanal Ebene 2"},
    {0x3305, "Abbruch D-Kanal Ebene 1"},
    {0x3306, "Abbruch D-Kanal Ebene 2"},
    {0x3307, "Abbruch D-Kanal Ebene 3"},
    {0x3308, "Abbruch B-Kanal Ebene 1"},
    {0x3309, "Abbruch B-Kanal Ebene 2"},
    {0x330A, "Abbruch B-Kanal Ebene 3"},
    {0x330B, "Reestablish B-Kanal Ebene 2"},
    {0x330C, "Reestablish B-Kanal Ebene 3"},
    {0x3400,
     "Normaler Disconnect, kein Begr\xFC"
     "ndung vom Netzwerk"},
    {0x3480,
     "Normaler Disconnect, kein Begr\xFC"
     "ndung vom Netzwerk"},
    {0x3481,
     "Ung\xFC"
     "ltiger CR-Wert"},
    {0x3483, "Bearer service not implemented"},
    {0x3487, "Unknown caller identity"},
    {0x3488, "Call Identity already suspended"},
    {0x3489,
     "Kein Kanal verf\xFC"
     "gbar"},
    {0x348A,
     "Kein Kanal verf\xFC"
     "gbar"},
    {0x3490, "FAC Code unknown in this network"},
    {0x3491, "requested service rejected"},
    {0x34A0, "Outgoing calls barred"},
    {0x34A1, "User access busy"},
    {0x34A2, "Nonexistent CUG"},
    {0x34A3, "Nonexistent CUG"},
    {0x34A5, "Invalid or unknown destination"},
    {0x34B5, "Destination not obtainable"},
    {0x34B8, "Number changed"},
    {0x34B9, "Out of order"},
    {0x34BA, "No user responding"},
    {0x34BB, "User busy"},
    {0x34BD, "Incoming calls barred"},
    {0x34BE, "Call rejected"},
    {0x34D8, "Invalid destination address"},
    {0x34D9, "Network congestion"},
    {0x34DA, "Remote user initiated"},
    {0x34F0, "Local procedure error"},
    {0x34F1, "Remote procedure error"},
    {0x34F2, "Remote suspended"},
    {0x34F3, "Remote not suspended"},
    {0x34FF, "Local reject of User to User info"},
    {0x4001, "Stollmann: too many applications"},
    {0x4002, "Stollmann: block size too large"},
    {0x4003, "Stollmann: error on init of message queue"},
    {0x4004, "Stollmann: no PLCI cntl block available"},
    {0x40FF, "Stollmann: function not allowed in current context"},
    {0x4101, "Verlust der Frame-Synchronisation"},
    {0x4201, "Stollmann: can't deinstall, not on top of int chain"},
    {0x4202, "Stollmann: can't deinstall, application still active"},
};

// The keys follow the command bytes of the 1.1 messages. A 2.0 driver sends INFO as 0x08, which
// would be found here as CAPI_DATA; AdaptReceivedCommand() changes that byte to 0x07 in the
// message, so a text looked up afterwards is the right one.
constexpr CodeText8 kCommandTexts[] = {
    {0x01, "CAPI_RESET_B3"},
    {0x02, "CAPI_CONNECT"},
    {0x03, "CAPI_CONNECT_ACTIVE"},
    {0x04, "CAPI_DISCONNECT"},
    {0x05, "CAPI_LISTEN"},
    {0x06, "CAPI_GET_PARAMS"},
    {0x07, "CAPI_INFO"},
    {0x08, "CAPI_DATA"},
    {0x09, "CAPI_CONNECT_INFO"},
    {0x40, "CAPI_SELECT_B2_PROTOCOL"},
    {0x80, "CAPI_SELECT_B3_PROTOCOL"},
    {0x81, "CAPI_LISTEN_B3"},
    {0x82, "CAPI_CONNECT_B3"},
    {0x83, "CAPI_CONNECT_B3_ACTIVE"},
    {0x84, "CAPI_DISCONNECT_B3"},
    {0x85, "CAPI_GET_B3_PARAMS"},
    {0x86, "CAPI_DATA_B3"},
    {0x87, "CAPI_HANDSET"},
    {0xFF, "CAPI_MANUFACTURER"},
};

// The four plain subcommand values. A byte from a 2.0 driver with the high bit set, such as 0x82,
// has no entry; DispatchSubCommand() turns that one into 0x02.
constexpr CodeText8 kSubCommandTexts[] = {
    {0x00, "CAPI_SUB_REQUEST"},
    {0x01, "CAPI_SUB_CONFIRM"},
    {0x02, "CAPI_SUB_INDICATION"},
    {0x03, "CAPI_SUB_RESPONSE"},
};

// Cause bytes of the cause information element.
constexpr CodeText8 kCauseTexts[] = {
    {0x81,
     "Wert der Transaktionsnummer nicht zul\xE4"
     "ssig"},
    {0x83,
     "Dienst nicht verf\xFC"
     "gbar"},
    {0x87, "Verbindungskennzeichen unbekannt"},
    {0x88, "Verbindungskennzeichen bereits verwendet"},
    {0x8A, "Kein Kanal frei"},
    {0x90,
     "Dienstmerkmal nicht verf\xFC"
     "gbar"},
    {0x91, "Dienstmerkmal nicht beantragt"},
    {0xA0,
     "Sperre f\xFC"
     "r abgehende Rufe"},
    {0xA1,
     "B-Teilnehmeranschlu\xDF"
     " belegt"},
    {0xB5, "B-Teilnehmer nicht erreichbar"},
    {0xB8,
     "Rufnummer wurde ge\xE4"
     "ndert"},
    {0xB9, "B-Endsystem nicht betriebsbereit"},
    {0xBA,
     "Maximale Rufzeit \xFC"
     "berschritten"},
    {0xBB, "B-Endsystem belegt"},
    {0xBD, "Ankommende Rufe gesperrt"},
    {0xBE,
     "Ankommender Ruf zur\xFC"
     "ckgewiesen"},
    {0xD9,
     "Engpa\xDF"
     " im Netz"},
    {0xDA,
     "B-seitiger Abbau oder Zur\xFC"
     "ckweisung"},
    {0xF0, "A-seitiger Protokollfehler"},
    {0xF1, "B-seitiger Protokollfehler"},
    {0xF2, "Transaktion beim Verbindungspartner unterbrochen"},
    {0xF3, "Transaktion beim Verbindungspartner wieder aufgenommen"},
    {0xFF,
     "Datenblock vom Netz zur\xFC"
     "ckgewiesen"},
};

// Searches from the front and returns the first entry with this code, so a second entry with the
// same code would never be shown, and the order of the table is otherwise free. The array size N
// is deduced, which means a new line in a table needs no count to be adjusted. The cost grows with
// the table, as each entry may be compared.
template <typename Entry, size_t N>
const char* Find16(const Entry (&table)[N], uint16_t wCode) {
    for (const Entry& e : table)
        if (e.wCode == wCode) return e.szText;
    // Null means "no entry". Callers must test for it before they use the text; the Format
    // functions below do so and write the code as a number instead.
    return nullptr;
}
template <typename Entry, size_t N>
const char* Find8(const Entry (&table)[N], uint8_t cCode) {
    for (const Entry& e : table)
        if (e.cCode == cCode) return e.szText;
    return nullptr;
}

// Copies at most nSize - 1 characters and always ends the text with a zero byte, so a text longer
// than the buffer is cut rather than written past it. It goes through "%s" so that a percent sign
// in a text would not be taken as a format. Returns pDest, which lets the Format functions pass
// the result straight on.
char* Copy(char* pDest, size_t nSize, const char* szText) {
    std::snprintf(pDest, nSize, "%s", szText);
    return pDest;
}

}  // namespace

// Returns the text from the table itself, not a copy, or null for an unknown code. Code 0 is a
// normal entry ("Kein Fehler"), so null does not mean "no error".
const char* FindInfoText(uint16_t wInfo) {
    return Find16(kInfoTexts, wInfo);
}
// Null for a command byte without an entry, for example 0x0A; the returned text must not be
// changed or freed.
const char* FindCommandText(uint8_t cCommand) {
    return Find8(kCommandTexts, cCommand);
}
const char* FindSubCommandText(uint8_t cSubCommand) {
    return Find8(kSubCommandTexts, cSubCommand);
}
// Looks up the bare cause byte, not an info word. The texts are independent of those for the
// 0x34xx info words: 0xBB gives "B-Endsystem belegt" here, while FindInfoText(0x34BB) gives "User
// busy".
const char* FindCauseText(uint8_t cCause) {
    return Find8(kCauseTexts, cCause);
}

// pDest must have room for kInfoTextSize bytes, since the size is assumed here and not passed in.
// The result is pDest itself, so the call can stand directly in an output expression.
char* FormatInfoText(char* pDest, uint16_t wInfo) {
    if (const char* sz = FindInfoText(wInfo)) return Copy(pDest, kInfoTextSize, sz);
    // "%0X" has no width and so adds no leading zeros: 0x3482, which is not in the table, becomes
    // "unbekannter Code: 3482", and 0x0012 would become "unbekannter Code: 12".
    std::snprintf(pDest, kInfoTextSize, "unbekannter Code: %0X", unsigned(wInfo));
    return pDest;
}

// Needs a buffer of kCommandTextSize bytes, which must hold the longer fallback too. 0x86 gives
// "CAPI_DATA_B3", 0x0A gives "unbekannter CommandCode: A".
char* FormatCommandText(char* pDest, uint8_t cCommand) {
    if (const char* sz = FindCommandText(cCommand)) return Copy(pDest, kCommandTextSize, sz);
    std::snprintf(pDest, kCommandTextSize, "unbekannter CommandCode: %0X", unsigned(cCommand));
    return pDest;
}

// Needs kSubCommandTextSize bytes. The byte is looked up as it comes, without removing the high
// bit, so 0x82 gives "unbekannter SubCommandCode: 82" while 0x02 gives "CAPI_SUB_INDICATION".
char* FormatSubCommandText(char* pDest, uint8_t cSubCommand) {
    if (const char* sz = FindSubCommandText(cSubCommand))
        return Copy(pDest, kSubCommandTextSize, sz);
    std::snprintf(pDest, kSubCommandTextSize, "unbekannter SubCommandCode: %0X",
                  unsigned(cSubCommand));
    return pDest;
}

// Needs kCauseTextSize bytes. The cause has to be given with its high bit, as the table has it:
// 0xBB finds its text, but 0x3B ends in the fallback "unbekannter Grund: 3B".
char* FormatCauseText(char* pDest, uint8_t cCause) {
    if (const char* sz = FindCauseText(cCause)) return Copy(pDest, kCauseTextSize, sz);
    std::snprintf(pDest, kCauseTextSize, "unbekannter Grund: %0X", unsigned(cCause));
    return pDest;
}

}  // namespace capi
