// SPDX-License-Identifier: GPL-3.0-or-later
// What a command line asks before the monitor starts: "--help" and
// "--version" are answered on standard output and end the program without
// starting the monitor; every other argument is the monitor's (the
// switches, -iconic, Qt's own options).
#pragma once

#include <string>

enum class StartRequest { Monitor, Help, Version };

// The first of "--help" and "--version" among the arguments (exactly so
// written), else Monitor.
StartRequest ReadStartRequest(int argc, const char* const* argv);

// The short usage: switches, environment variables, where the files live
// (Windows-1252).
std::string UsageText();

// The program's name, version and licence (Windows-1252).
std::string VersionText();
