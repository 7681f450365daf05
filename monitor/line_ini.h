// SPDX-License-Identifier: GPL-3.0-or-later
// The line's section of Rufwacht.ini: [Leitung] Treiber (sim, callmonitor,
// capi20, mqtt, sip; default sim), Host, Port and Thema (for sip also
// Benutzer, Transport, Domain, Abweisen and CA), and the line of one run,
// for which RUFWACHT_LINE wins over the file. The mqtt line also gets this
// monitor's [MQTT] Benutzer, TLS and CA and the password of the keyring;
// the sip line the password of its own keyring entry.
#pragma once

#include <string>

#include "capi/line_choice.h"

class IniFile;

// The file beside the data files.
std::string LineIniPath(const std::string& strDataDir);

// The choice the file holds; an unknown Treiber reads as the simulated line.
capi::LineChoice ReadLineChoice(const IniFile& ini);
// Puts the choice into the file's [Leitung]: Treiber, and Host, Port and
// Thema where the choice carries them (other keys stay).
void StoreLineChoice(IniFile& ini, const capi::LineChoice& choice);

// The line of this run: strSpec (RUFWACHT_LINE) when it is given and names
// a line, else Rufwacht.ini in strDataDir. *pbFromSpec tells which. For
// the mqtt line, the keys user, tls and ca come from [MQTT] (only those the
// file has); for mqtt and sip, password from strPassword (the line's own
// password, when it is not empty).
capi::LineChoice LineOfThisRun(const std::string& strSpec, const std::string& strDataDir,
                               bool* pbFromSpec = nullptr, const std::string& strPassword = "");
