// SPDX-License-Identifier: GPL-3.0-or-later
// The argument list of an action's command line: the caller's number can
// never change which program runs or how its words are split.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// Splits a command line into words: blanks (space, tab) separate words,
// double quotes group blanks into a word and are themselves dropped.
std::vector<std::string> WorteTeilen(std::string_view sZeile);

// The program start of an action: the command line up to its first " $R"
// split into words, then, when " $R" was there, the caller's number as
// exactly one more argument (whatever followed the "$R" is dropped). Empty
// when no word stands before it: nothing is to be started. The command line
// and the number are Windows-1252; every argument comes out in UTF-8.
std::vector<std::string> BefehlsArgumente(std::string_view sProgramm, std::string_view sRufNr);
