// SPDX-License-Identifier: GPL-3.0-or-later
// The [Desktop] section of "Rufwacht.ini".
#include "monitor/desktop_settings.h"

#include "monitor/ini_file.h"

namespace {

// Carries three on/off switches between one ini section and the struct, through an IniFile that
// lives for a single call.
const char szSection[] = "Desktop";

}  // namespace

DesktopSettings DesktopSettings::Load(const std::string& strIniPath) {
    IniFile ini;
    // A failed read is no error here: the Number calls bring their own defaults, the same as the
    // struct's initialisers.
    ini.Read(strIniPath);
    DesktopSettings s;
    s.bInfobereich = uint16_t(ini.Number(szSection, "Infobereich", 1, 0, 1));
    s.bBenachrichtigung = uint16_t(ini.Number(szSection, "Benachrichtigung", 1, 0, 1));
    s.bAutostart = uint16_t(ini.Number(szSection, "Autostart", 0, 0, 1));
    return s;
}

bool DesktopSettings::Save(const std::string& strIniPath) const {
    IniFile ini;
    // Stops before Write, so nothing is written over contents that could not be read.
    if (!ini.Read(strIniPath)) return false;
    ini.Set(szSection, "Infobereich", bInfobereich ? "1" : "0");
    ini.Set(szSection, "Benachrichtigung", bBenachrichtigung ? "1" : "0");
    ini.Set(szSection, "Autostart", bAutostart ? "1" : "0");
    return ini.Write(strIniPath);
}
