// The line's section of Rufwacht.ini: [Leitung] Treiber (sim, callmonitor,
// capi20, mqtt; default sim), Host and Port, and the line of one run, for
// which RUFWACHT_LINE wins over the file.
#pragma once

#include <string>

#include "capi/line_choice.h"

class IniFile;

// The file beside the data files.
std::string LineIniPath(const std::string& strDataDir);

// The choice the file holds; an unknown Treiber reads as the simulated line.
capi::LineChoice ReadLineChoice(const IniFile& ini);
// Puts the choice into the file's [Leitung]: Treiber, and Host and Port
// where the choice carries them (other keys stay).
void StoreLineChoice(IniFile& ini, const capi::LineChoice& choice);

// The line of this run: strSpec (RUFWACHT_LINE) when it is given and names
// a line, else Rufwacht.ini in strDataDir. *pbFromSpec tells which.
capi::LineChoice LineOfThisRun(const std::string& strSpec, const std::string& strDataDir,
                               bool* pbFromSpec = nullptr);
