// SPDX-License-Identifier: GPL-3.0-or-later
// The texts of a call's desktop notification: the summary names the caller
// ("Anruf von <name>", the number for an unknown caller, "Anruf ohne
// Rufnummer" for a withheld one, "Abgewiesen: <name or number>" for a
// refused one), the body "<number> -> <EAZ>, Dienst <SI>, <hh:mm>" and the
// place of an unknown caller where known. Windows-1252, like the record.
#pragma once

#include <string>

#include "monitor/anruf_eintrag.h"
#include "platform/api/desktop_notifier.h"

// strOrt: the caller's place, or empty. The key is the number, so a new
// call from the same number replaces the notification still shown.
DesktopNotification DesktopNotificationText(const AnrufEintrag& anruf, bool bAbgewiesen,
                                            const std::string& strOrt);
