// SPDX-License-Identifier: GPL-3.0-or-later
// The login start: $XDG_CONFIG_HOME/autostart/org.rufwacht.Rufwacht.desktop
// (~/.config without XDG_CONFIG_HOME), which starts the monitor as an icon.
#pragma once

#include <string>

// The folder the entry lies in, from the environment.
std::string AutostartFolder();
// Writes the entry when bOn, else removes it. False when that failed.
bool UpdateAutostart(bool bOn, const std::string& strFolder = AutostartFolder());
