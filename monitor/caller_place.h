// SPDX-License-Identifier: GPL-3.0-or-later
// The place of an unknown caller, for the texts that show it beside the
// call (the notification's body, the tray's last calls, the call-name
// dialog); never for the list line, the caption or the files.
#pragma once

#include <string>

#include "monitor/anruf_eintrag.h"

class NumberForm;

// The place of the call's caller as a Windows-1252 text ("M\xFCnchen",
// "Mobilfunk"), when the record names no one (the unknown caller's text)
// and the form knows a place for its number; empty otherwise.
std::string PlaceOfUnknownCaller(const AnrufEintrag& anruf, const NumberForm& form);
