// SPDX-License-Identifier: GPL-3.0-or-later
// The Scroll-Lock LED through a LED class directory, and the file form
// used by tests.
#include "platform/api/sysfs_scroll_led.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <sstream>

#include "platform/api/file_scroll_led.h"
#include "testing/test_datei.h"
#include "testing/test_temp_dir.h"

namespace {

// Builds a fake LED class directory from plain files in a temporary directory, points the LED
// object at it and reads the files back to see what was written. MakeLed has to run before the
// object is constructed, because the constructor looks for the LED. The last test uses a text file
// instead and checks its lines.
void WriteFile(const std::string& strPath, const std::string& strText) {
    std::ofstream f(strPath);
    f << strText;
}

void MakeLed(const std::string& strDir, const std::string& strTrigger) {
    mkdir(strDir.c_str(), 0755);
    WriteFile(strDir + "/brightness", "0");
    WriteFile(strDir + "/trigger", strTrigger);
}

TEST(SysfsScrollLed, DrivesOnlyScrollLockAndPutsTheTriggerBack) {
    TestTempDir temp;
    const std::string strLeds = temp.Path().string();
    MakeLed(strLeds + "/input3::numlock", "none [kbd-numlock]\n");
    MakeLed(strLeds + "/input3::capslock", "none [kbd-capslock]\n");
    // Brackets mark the selected trigger, so kbd-scrolllock is the word that has to come back at
    // the end, not the first or last one listed.
    MakeLed(strLeds + "/input3::scrolllock", "none kbd-numlock [kbd-scrolllock] kbd-capslock\n");
    {
        SysfsScrollLed led(strLeds);
        ASSERT_EQ(led.bValid, 1);
        // A plain file holds just what was written; a real trigger file would show the whole list
        // with brackets.
        EXPECT_EQ(ReadTestFile(strLeds + "/input3::scrolllock/trigger"), "none");
        led.SetScrollLock(1);
        EXPECT_EQ(ReadTestFile(strLeds + "/input3::scrolllock/brightness"), "1");
        led.SetScrollLock(0);
        EXPECT_EQ(ReadTestFile(strLeds + "/input3::scrolllock/brightness"), "0");
    }
    // The inner scope has ended, so the destructor has already run.
    EXPECT_EQ(ReadTestFile(strLeds + "/input3::scrolllock/trigger"), "kbd-scrolllock");
    EXPECT_EQ(ReadTestFile(strLeds + "/input3::numlock/brightness"), "0");
    EXPECT_EQ(ReadTestFile(strLeds + "/input3::capslock/brightness"), "0");
    // Brackets and newline are still there, so this file was never rewritten.
    EXPECT_EQ(ReadTestFile(strLeds + "/input3::numlock/trigger"), "none [kbd-numlock]\n");
}

TEST(SysfsScrollLed, NotValidWithoutAScrollLockLed) {
    TestTempDir temp;
    const std::string strLeds = temp.Path().string();
    MakeLed(strLeds + "/input1::numlock", "[none]\n");
    SysfsScrollLed led(strLeds);
    EXPECT_EQ(led.bValid, 0);
    led.SetScrollLock(1);
    EXPECT_EQ(ReadTestFile(strLeds + "/input1::numlock/brightness"), "0");
    EXPECT_EQ(SysfsScrollLed(strLeds + "/missing-dir").bValid, 0);
}

TEST(FileScrollLed, AppendsOneLinePerWrite) {
    TestTempDir temp;
    const std::string strFile = (temp.Path() / "led.txt").string();
    FileScrollLed led(strFile);
    led.SetScrollLock(1);
    led.SetScrollLock(0);
    // Any nonzero value means on: 7 is logged as 1.
    led.SetScrollLock(7);
    EXPECT_EQ(ReadTestFile(strFile), "1\n0\n1\n");
}

}  // namespace
