// SPDX-License-Identifier: GPL-3.0-or-later
// The desktop of a start: which settings name one, and the messages that
// name what is missing or what did not start.
#include "platform/api/desktop_environment.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>

namespace {

// Checks the messages on hand-built values, then the reading of the real environment and command
// line. The first test never touches the process environment; the second changes it through a
// guard object whose destructor restores it at the end of each block.
TEST(DesktopEnvironment, MessagesNameWhatIsMissingOrDidNotStart) {
    struct Case {
        // Filled by position: platform, display, Wayland display.
        DesktopEnvironment e;
        const char* pszMissing;
        const char* pszFailed;
    } aCases[] = {
        {{"", "", ""},
         "rufwacht braucht einen Desktop, aber weder DISPLAY noch WAYLAND_DISPLAY ist gesetzt.\n",
         "rufwacht braucht einen Desktop, aber weder DISPLAY noch WAYLAND_DISPLAY ist gesetzt.\n"},
        {{"", ":77", ""},
         "",
         "rufwacht braucht einen Desktop, aber keiner antwortet (DISPLAY=:77).\n"},
        {{"", "", "wayland-3"},
         "",
         "rufwacht braucht einen Desktop, aber keiner antwortet (WAYLAND_DISPLAY=wayland-3).\n"},
        {{"", ":0", "wayland-0"},
         "",
         "rufwacht braucht einen Desktop, aber keiner antwortet (WAYLAND_DISPLAY=wayland-0, "
         "DISPLAY=:0).\n"},
        // A platform given explicitly (offscreen in the tests) needs no display.
        {{"offscreen", "", ""},
         "",
         "rufwacht braucht einen Desktop, aber QT_QPA_PLATFORM=offscreen l\xE4sst sich nicht "
         "starten.\n"},
        {{"xcb", ":5", ""},
         "",
         "rufwacht braucht einen Desktop, aber QT_QPA_PLATFORM=xcb l\xE4sst sich nicht starten.\n"},
    };
    for (const Case& c : aCases) {
        // Names the failing row by its three values, since both expectations share one line for
        // all rows.
        SCOPED_TRACE(c.e.strPlatform + "|" + c.e.strDisplay + "|" + c.e.strWayland);
        EXPECT_EQ(c.e.MissingMessage(), c.pszMissing);
        EXPECT_EQ(c.e.FailedMessage(), c.pszFailed);
    }
}

// Runs a body with the three variables set as given ("" unsets) and puts
// the previous values back.
class Variables {
public:
    // Saves each old value before changing it, so the destructor can undo the change even when an
    // expectation fails. The pointers must not be null, because their first character is read.
    Variables(const char* pszPlatform, const char* pszDisplay, const char* pszWayland) {
        const char* apszValues[] = {pszPlatform, pszDisplay, pszWayland};
        for (int i = 0; i < 3; ++i) {
            const char* pszOld = getenv(apszNames[i]);
            // Kept apart from the text, because a variable set to "" and one not set both leave
            // strOld empty but must be restored differently.
            bWasSet[i] = pszOld != nullptr;
            strOld[i] = pszOld != nullptr ? pszOld : "";
            if (apszValues[i][0] != 0)
                setenv(apszNames[i], apszValues[i], 1);
            else
                unsetenv(apszNames[i]);
        }
    }
    ~Variables() {
        for (int i = 0; i < 3; ++i)
            if (bWasSet[i])
                setenv(apszNames[i], strOld[i].c_str(), 1);
            else
                unsetenv(apszNames[i]);
    }

private:
    // The order must match the constructor's parameters, as one index serves names, new values and
    // saved values.
    static constexpr const char* apszNames[3] = {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"};
    bool bWasSet[3] = {};
    std::string strOld[3];
};

TEST(DesktopEnvironment, ReadsTheVariablesAndQtsPlatformArgument) {
    {
        Variables v("", "", "");
        // An argument that is no platform option must leave strPlatform empty. The counts passed
        // to Of leave out the closing nullptr.
        const char* argv[] = {"rufwacht", "DEBUG", nullptr};
        DesktopEnvironment e = DesktopEnvironment::Of(2, argv);
        EXPECT_EQ(e.strPlatform, "");
        EXPECT_EQ(e.strDisplay, "");
        EXPECT_EQ(e.strWayland, "");
    }
    {
        Variables v("offscreen", ":9", "wayland-1");
        const char* argv[] = {"rufwacht", nullptr};
        DesktopEnvironment e = DesktopEnvironment::Of(1, argv);
        EXPECT_EQ(e.strPlatform, "offscreen");
        EXPECT_EQ(e.strDisplay, ":9");
        EXPECT_EQ(e.strWayland, "wayland-1");
    }
    // Qt's -platform (also with two dashes) wins over the variable; one
    // without a value names nothing.
    for (const char* pszOption : {"-platform", "--platform"}) {
        Variables v("xcb", "", "");
        // The value is the argument right after the option: with argc 4 the match is at i = 1 and
        // argv[2] is taken, not the trailing NOLARGE.
        const char* argv[] = {"rufwacht", pszOption, "offscreen", "NOLARGE", nullptr};
        EXPECT_EQ(DesktopEnvironment::Of(4, argv).strPlatform, "offscreen") << pszOption;
    }
    {
        Variables v("", "", "");
        const char* argv[] = {"rufwacht", "-platform", nullptr};
        // With argc 2 the loop's condition 1 + 1 < 2 fails at once, so the nullptr after the
        // option is never made into a string.
        EXPECT_EQ(DesktopEnvironment::Of(2, argv).strPlatform, "");
    }
}

}  // namespace
