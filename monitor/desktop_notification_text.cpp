// SPDX-License-Identifier: GPL-3.0-or-later
// Summary and body of a call's notification.
#include "monitor/desktop_notification_text.h"

#include <cstdio>
#include <cstring>
#include <ctime>

namespace {

// A text field of the record, never read past its buffer.
template <size_t N>
std::string FeldText(const char (&szFeld)[N]) {
    return std::string(szFeld, ::strnlen(szFeld, N));
}

}  // namespace

DesktopNotification DesktopNotificationText(const AnrufEintrag& anruf, bool bAbgewiesen,
                                            const std::string& strOrt) {
    const std::string strNummer = FeldText(anruf.szRufNr);
    const std::string strName = FeldText(anruf.szName);
    // A name in angle brackets is the placeholder of an unknown caller, a
    // number in angle brackets ("<unbekannt>") the line's word for none.
    const bool bBekannt = !strName.empty() && strName[0] != '<';
    const bool bMitNummer = !strNummer.empty() && strNummer[0] != '<';
    const std::string strWer = bBekannt ? strName : bMitNummer ? strNummer : std::string();

    DesktopNotification n;
    n.strKey = strNummer;
    n.bLowUrgency = bAbgewiesen;
    if (bAbgewiesen)
        n.strSummary =
            "Abgewiesen: " + (strWer.empty() ? std::string("Anruf ohne Rufnummer") : strWer);
    else if (strWer.empty())
        n.strSummary = "Anruf ohne Rufnummer";
    else
        n.strSummary = "Anruf von " + strWer;

    char szZeit[16] = "";
    const std::time_t t = std::time_t(uint32_t(anruf.tZeit));
    std::tm tmZeit = {};
    if (localtime_r(&t, &tmZeit) != nullptr)
        std::snprintf(szZeit, sizeof szZeit, "%02d:%02d", tmZeit.tm_hour, tmZeit.tm_min);
    n.strBody = strNummer;
    const std::string strEAZ = FeldText(anruf.szEAZ);
    if (!strEAZ.empty()) n.strBody += " -> " + strEAZ;
    n.strBody += ", Dienst " + std::to_string(int(anruf.nSI)) + ", " + szZeit;
    if (!bBekannt && !strOrt.empty()) n.strBody += "\n" + strOrt;
    return n;
}
