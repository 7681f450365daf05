// SPDX-License-Identifier: GPL-3.0-or-later
// The Anschluss dialog's connection test for a line whose driver can
// register once by itself (the sip line's RUFWACHT_PROBE_* entries): the
// driver is loaded from the line's folder (the same handle when it is the
// live line), given the settings typed, started, and asked for its answer
// without waiting; it is unloaded when the probe goes.
#pragma once

#include <string>
#include <vector>

#include "capi/line_choice.h"
#include "platform/api/library_loader.h"

namespace capi {

class LineProbe {
public:
    // aRootsP: the folders that hold one folder per line, each ending in '/'.
    LineProbe(LibraryLoader& rBaseP, std::vector<std::string> aRootsP);
    ~LineProbe();
    LineProbe(const LineProbe&) = delete;
    LineProbe& operator=(const LineProbe&) = delete;

    // Starts a test of the line with its settings; false when its driver
    // is missing or has no such test.
    bool Start(const LineChoice& choice);
    // False while the test runs (or none was started); true with the
    // answer (German, Windows-1252) once it is done.
    bool Result(std::string& rstrText);

private:
    using PfnConfigure = uint16_t (*)(const char*, const char*);
    using PfnStart = void (*)();
    using PfnResult = uint16_t (*)(char*, uint16_t);

    void Unload();

    LibraryLoader& rBase;
    std::vector<std::string> aRoots;
    std::string strLine;
    LibraryLoader::Handle hLine = nullptr;
    PfnConfigure pfnConfigure = nullptr;
    PfnStart pfnStart = nullptr;
    PfnResult pfnResult = nullptr;
    bool bRunning = false;
};

}  // namespace capi
