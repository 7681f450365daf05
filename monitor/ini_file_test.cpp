// SPDX-License-Identifier: GPL-3.0-or-later
// "Rufwacht.ini": what QSettings wrote reads back, what we write is what
// QSettings writes, unknown keys survive a save, and the file is private.
#include "monitor/ini_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <string>

#include "testing/test_datei.h"
#include "testing/test_temp_dir.h"

namespace {

// Written by QSettings (Qt 6, IniFormat) for the values of kValues.
const char kQSettingsText[] =
    "[General]\n"
    "Top=x\n"
    "\n"
    "[Leitung]\n"
    "Host=fritz.box\n"
    "Port=1012\n"
    "Treiber=callmonitor\n"
    "\n"
    "[MQTT]\n"
    "A=\" lead\"\n"
    "B=\"a;b,c=d\"\n"
    "C=q\\\"x\\\\y\n"
    "D=tab\\there\\nnl\n"
    "E=@@at\n"
    "F=\n"
    "Thema=rufwacht/h\xC3\xB6st\n";

struct Entry {
    const char* pszSection;
    const char* pszKey;
    const char* pszValue;
};
// The values in plain form, shared by the reading and the writing test. Sections must stand in the
// order of kQSettingsText, because Content keeps the order in which Set adds them; keys are sorted
// anyway.
const Entry kValues[] = {
    {"General", "Top", "x"},
    {"Leitung", "Host", "fritz.box"},
    {"Leitung", "Port", "1012"},
    {"Leitung", "Treiber", "callmonitor"},
    {"MQTT", "A", " lead"},
    {"MQTT", "B", "a;b,c=d"},
    {"MQTT", "C", "q\"x\\y"},
    {"MQTT", "D", "tab\there\nnl"},
    {"MQTT", "E", "@at"},
    {"MQTT", "F", ""},
    {"MQTT", "Thema", "rufwacht/h\xC3\xB6st"},
};

// The default "?" tells a missing key from F, which is present and empty.
TEST(IniFile, ReadsWhatQSettingsWrites) {
    IniFile ini;
    ini.Parse(kQSettingsText);
    for (const Entry& e : kValues)
        EXPECT_EQ(ini.Value(e.pszSection, e.pszKey, "?"), e.pszValue) << e.pszKey;
    EXPECT_EQ(ini.Value("Leitung", "Fehlt", "sim"), "sim");
    EXPECT_EQ(ini.Value("Fehlt", "Host", "d"), "d");
}

TEST(IniFile, WritesWhatQSettingsWrites) {
    IniFile ini;
    for (const Entry& e : kValues) ini.Set(e.pszSection, e.pszKey, e.pszValue);
    EXPECT_EQ(ini.Content(), kQSettingsText);
}

TEST(IniFile, NumbersOutsideTheirRangeAreTheDefault) {
    IniFile ini;
    ini.Parse("[Leitung]\nPort=1012\nA=70000\nB=12x\nC=\nD=-1\n");
    EXPECT_EQ(ini.Number("Leitung", "Port", 1, 1, 65535), 1012);
    // A is above the range, B has text after its digits, C is empty, D is below the range and E is
    // missing; each must give the default 7.
    for (const char* pszKey : {"A", "B", "C", "D", "E"})
        EXPECT_EQ(ini.Number("Leitung", pszKey, 7, 1, 65535), 7) << pszKey;
}

TEST(IniFile, ASaveKeepsUnknownKeysAndIsPrivate) {
    TestTempDir temp;
    std::string strPath = (temp.Path() / "Rufwacht.ini").string();
    {
        IniFile ini;
        EXPECT_TRUE(ini.Read(strPath)) << "a missing file is no failure";
        EXPECT_EQ(ini.Value("Leitung", "Treiber", "sim"), "sim");
    }
    // The temporary stream closes at the end of the statement, so the text is on disk before Read.
    // The file has CR LF ends, a comment, an unknown key and an unknown section.
    std::ofstream(strPath, std::ios::binary)
        << ("; by "
            "hand\r\n[Leitung]\r\nTreiber=sim\r\nEigener%20Schl=1\r\n[Fremd]\r\nx=\"a,b\"\r\n");
    IniFile ini;
    ASSERT_TRUE(ini.Read(strPath));
    ini.Set("Leitung", "Treiber", "callmonitor");
    ini.Set("Leitung", "Host", "127.0.0.1");
    ASSERT_TRUE(ini.Write(strPath));
    // The comment is gone and the line ends are LF, while the unknown key keeps its %20 and the
    // foreign value its quotes.
    EXPECT_EQ(
        ReadTestFile(strPath),
        "[Leitung]\nEigener%20Schl=1\nHost=127.0.0.1\nTreiber=callmonitor\n\n[Fremd]\nx=\"a,b\"\n");
    struct stat st;
    ASSERT_EQ(stat(strPath.c_str(), &st), 0);
    // The mask removes the file type bits. The file was first made by a plain stream, so this
    // shows that saving sets the mode itself.
    EXPECT_EQ(st.st_mode & 07777, 0600u);
}

}  // namespace
