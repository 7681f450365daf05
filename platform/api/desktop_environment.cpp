// SPDX-License-Identifier: GPL-3.0-or-later
// The desktop of a start and the messages when there is none.
#include "platform/api/desktop_environment.h"

#include <cstdlib>
#include <cstring>

namespace {

// Collects the three settings that can name a desktop and turns them into error text. An unset
// variable and an empty one both become "", so the message methods only test for emptiness. A
// platform outranks the displays in both messages.
std::string Variable(const char* pszName) {
    const char* psz = std::getenv(pszName);
    return psz != nullptr ? psz : "";
}

}  // namespace

DesktopEnvironment DesktopEnvironment::Of(int argc, const char* const* argv) {
    DesktopEnvironment e;
    e.strPlatform = Variable("QT_QPA_PLATFORM");
    e.strDisplay = Variable("DISPLAY");
    e.strWayland = Variable("WAYLAND_DISPLAY");
    // Stops one short of the end so that argv[i + 1] exists; an option in last place is ignored.
    // When the option is repeated, the last value wins.
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "-platform") == 0 || std::strcmp(argv[i], "--platform") == 0)
            e.strPlatform = argv[i + 1];
    return e;
}

std::string DesktopEnvironment::MissingMessage() const {
    if (!strPlatform.empty() || !strDisplay.empty() || !strWayland.empty()) return "";
    return "rufwacht braucht einen Desktop, aber weder DISPLAY noch WAYLAND_DISPLAY ist "
           "gesetzt.\n";
}

std::string DesktopEnvironment::FailedMessage() const {
    if (!strPlatform.empty())
        return "rufwacht braucht einen Desktop, aber QT_QPA_PLATFORM=" + strPlatform +
               " l\xE4sst sich nicht starten.\n";
    std::string strNamed;
    if (!strWayland.empty()) strNamed = "WAYLAND_DISPLAY=" + strWayland;
    if (!strDisplay.empty()) strNamed += (strNamed.empty() ? "" : ", ") + ("DISPLAY=" + strDisplay);
    // Reached only with all three values empty, where MissingMessage always returns its text, so
    // the result is never empty.
    if (strNamed.empty()) return MissingMessage();
    return "rufwacht braucht einen Desktop, aber keiner antwortet (" + strNamed + ").\n";
}
