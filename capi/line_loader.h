// SPDX-License-Identifier: GPL-3.0-or-later
// The library loader of the chosen line. For the simulated line it is the
// program's own loader (program folder, RUFWACHT_DRIVER_PATH, the dynamic
// loader), then the line folders. Any other line's CAPI.DLL comes from its
// own folder only (<root><name>/CAPI.DLL for each root in order); it is
// loaded once, given its settings (RUFWACHT_CONFIGURE) and the trace sink
// (RUFWACHT_SET_TRACE), and kept: the bindings that load and free it in
// between all get the same handle, so the line's connection lives on
// across every re-registration. Restart unloads it (the driver stops and
// joins its thread), so that the next load starts the line anew.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "capi/line_choice.h"
#include "platform/api/library_loader.h"

namespace capi {

class LineLoader : public LibraryLoader {
public:
    // aRootsP: the folders that hold one folder per line, each ending in '/'.
    LineLoader(LibraryLoader& rBaseP, std::vector<std::string> aRootsP);
    ~LineLoader() override;
    LineLoader(const LineLoader&) = delete;
    LineLoader& operator=(const LineLoader&) = delete;

    // The roots beside a program in strProgDir (ending in '/'):
    // ../lib/rufwacht/, ../<libdir>/rufwacht/, then <full libdir>/rufwacht/.
    static std::vector<std::string> RootsBeside(const std::string& strProgDir);

    // The line of the next load; the one loaded stays until Restart.
    void Choose(const LineChoice& choiceP);
    const LineChoice& Choice() const { return choice; }
    // The loader and the folders the line drivers come from.
    LibraryLoader& Base() { return rBase; }
    const std::vector<std::string>& Roots() const { return aRoots; }
    // Unloads a kept line driver; the next load loads the chosen line anew.
    void Restart();
    // Whether a real line's driver is loaded now.
    bool IsLineLoaded() const { return hLine != nullptr; }
    // Whether the driver of the line strName lies in one of the roots (the
    // simulated line's always counts: the program's own search finds it).
    bool HasDriver(const std::string& strName) const;
    // Where the kept driver was loaded from (empty when none).
    const std::string& LinePath() const { return strLinePath; }

    // RUFWACHT_LINE_STATE of the kept driver (its text into rstrText);
    // without one, the simulated line counts as connected and a missing
    // driver as not configured.
    uint16_t LineState(std::string& rstrText);
    // RUFWACHT_LINE_FEATURES; both bits where the driver has no such entry.
    uint16_t Features();

    // Hands the trace lines the drivers gave since the last call to fn, on
    // the caller's thread (the drivers may give them on theirs).
    static void TakeTraceLines(const std::function<void(const std::string&)>& fn);

    Handle LoadLibrary(const char* pszFile, uint16_t* pwError) override;
    void* GetProcAddress(Handle hLibrary, const char* pszProc) override;
    void FreeLibrary(Handle hLibrary) override;

private:
    Handle LoadLine(uint16_t* pwError);
    static void TraceSink(const char* szLine);

    LibraryLoader& rBase;
    std::vector<std::string> aRoots;
    LineChoice choice;
    Handle hLine = nullptr;
    std::string strLinePath;
};

}  // namespace capi
