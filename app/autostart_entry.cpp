// SPDX-License-Identifier: GPL-3.0-or-later
// Writing and removing the login start entry.
#include "app/autostart_entry.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>

namespace {

// Turns the program's start at login on or off by writing a desktop entry into an autostart folder
// or removing it. AutostartFolder works out the user's folder from the environment;
// UpdateAutostart acts on whatever folder it is given. Failures come back as false.
const char szEntryName[] = "org.rufwacht.Rufwacht.desktop";

const char szEntry[] =
    "[Desktop Entry]\n"
    "Type=Application\n"
    "Name=Rufwacht\n"
    "Comment=ISDN-Anrufmonitor\n"
    "Exec=rufwacht -iconic\n"
    "Icon=org.rufwacht.Rufwacht\n"
    "Terminal=false\n"
    "X-GNOME-Autostart-enabled=true\n";

// Creates each level in turn: "/a/b" gives "/a", then "/a/b". Levels that exist already are
// accepted.
bool MakeFolders(const std::string& strPath) {
    for (size_t n = 1; n <= strPath.size(); ++n) {
        if (n != strPath.size() && strPath[n] != '/') continue;
        const std::string strDir = strPath.substr(0, n);
        if (::mkdir(strDir.c_str(), 0700) != 0 && errno != EEXIST) return false;
    }
    return true;
}

}  // namespace

std::string AutostartFolder() {
    const char* pszConfig = std::getenv("XDG_CONFIG_HOME");
    // A relative XDG_CONFIG_HOME is ignored, as the XDG base directory rules demand.
    if (pszConfig != nullptr && pszConfig[0] == '/') return std::string(pszConfig) + "/autostart";
    const char* pszHome = std::getenv("HOME");
    return std::string(pszHome != nullptr ? pszHome : "") + "/.config/autostart";
}

bool UpdateAutostart(bool bOn, const std::string& strFolder) {
    const std::string strPath = strFolder + "/" + szEntryName;
    // An entry that is already gone counts as success, so switching off can be repeated.
    if (!bOn) return ::unlink(strPath.c_str()) == 0 || errno == ENOENT;
    if (!MakeFolders(strFolder)) return false;
    // Written beside and renamed: a login never sees half an entry.
    const std::string strNew = strPath + ".neu";
    {
        // The enclosing block closes the stream before the rename.
        std::ofstream out(strNew, std::ios::binary | std::ios::trunc);
        out << szEntry;
        if (!out.flush()) return false;
    }
    return ::rename(strNew.c_str(), strPath.c_str()) == 0;
}
