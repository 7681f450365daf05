// SPDX-License-Identifier: GPL-3.0-or-later
// The library loader on dlopen: a file name is looked for in the program
// directory first, then in each directory of the driver path (colon
// separated, RUFWACHT_DRIVER_PATH), then in the installed tree's folders of
// the simulated line and the program's plugins, then by the dynamic
// loader's own search.
#pragma once

#include <string>

#include "platform/api/library_loader.h"

class PosixLibraryLoader : public LibraryLoader {
public:
    // strProgDir ends in '/' (or is empty); strDriverPath is colon separated.
    PosixLibraryLoader(std::string strProgDir, std::string strDriverPath);

    // The program directory of /proc/self/exe and RUFWACHT_DRIVER_PATH,
    // followed by InstalledFolders of that program directory.
    static PosixLibraryLoader FromEnvironment();
    // Where an installed tree keeps the simulated line's drivers and the
    // plugins, relative to the program (so any DESTDIR works) and then at
    // the configured library folder: ../lib/rufwacht/sim,
    // ../<libdir>/rufwacht/sim, <full libdir>/rufwacht/sim, and the same
    // three without sim. Colon separated.
    static std::string InstalledFolders(const std::string& strProgDir);

    Handle LoadLibrary(const char* pszFile, uint16_t* pwError) override;
    void* GetProcAddress(Handle hLibrary, const char* pszProc) override;
    void FreeLibrary(Handle hLibrary) override;

private:
    Handle LoadPath(const std::string& strPath, uint16_t* pwError);

    std::string strProgDir;
    std::string strDriverPath;
};
