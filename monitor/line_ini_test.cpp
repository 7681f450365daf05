// SPDX-License-Identifier: GPL-3.0-or-later
// The line's section of Rufwacht.ini: what a file says, what storing a
// choice writes (other sections and keys kept), and RUFWACHT_LINE winning
// for the run while a text that names no line leaves the file's choice;
// the mqtt line with this monitor's broker access.
#include "monitor/line_ini.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "monitor/ini_file.h"
#include "testing/test_datei.h"
#include "testing/test_temp_dir.h"

namespace {

TEST(LineIniTest, ReadsTheChoiceOfTheFile) {
    struct Case {
        const char* szFile;
        const char* szName;
        const char* szHost;
        const char* szPort;
    };
    // A row with an empty host or port expects the setting to be absent, which Setting answers
    // with "". The sim row has a Host in the file and still expects none, because ReadLineChoice
    // returns before reading any settings for sim. The unknown name "telefon" takes the same way
    // out.
    const Case aCases[] = {
        {"", "sim", "", ""},
        {"[Leitung]\nTreiber=sim\nHost=x\n", "sim", "", ""},
        {"[Leitung]\nTreiber=callmonitor\nHost=fritz.box\n", "callmonitor", "fritz.box", ""},
        {"[Leitung]\nTreiber=capi20\nHost=10.0.0.1\nPort=5031\n", "capi20", "10.0.0.1", "5031"},
        {"[Leitung]\nTreiber=capi20\n", "capi20", "", ""},
        {"[Leitung]\nTreiber=telefon\nHost=x\n", "sim", "", ""},
    };
    for (const Case& c : aCases) {
        SCOPED_TRACE(c.szFile);
        IniFile ini;
        ini.Parse(c.szFile);
        capi::LineChoice l = ReadLineChoice(ini);
        EXPECT_EQ(l.strName, c.szName);
        EXPECT_EQ(l.Setting("host"), c.szHost);
        EXPECT_EQ(l.Setting("port"), c.szPort);
    }
}

TEST(LineIniTest, StoringKeepsWhatElseTheFileHolds) {
    IniFile ini;
    ini.Parse("[Desktop]\nInfobereich=0\n[Leitung]\nTreiber=sim\nEigen=1\n");
    StoreLineChoice(ini, capi::LineChoice::FromSpec("callmonitor:fritz.box:1012"));
    // Desktop stays first because sections keep their order, Eigen survives as a key the choice
    // does not know, and the keys come out sorted with a blank line between the sections.
    EXPECT_EQ(ini.Content(),
              "[Desktop]\nInfobereich=0\n\n[Leitung]\nEigen=1\nHost=fritz.box\nPort=1012\n"
              "Treiber=callmonitor\n");
    // A default choice is named sim and carries no settings, so only Treiber changes. The Host
    // stored before stays in the file.
    StoreLineChoice(ini, capi::LineChoice{});
    EXPECT_EQ(ini.Value("Leitung", "Treiber"), "sim");
    EXPECT_EQ(ini.Value("Leitung", "Host"), "fritz.box");
}

TEST(LineIniTest, TheEnvironmentWinsForTheRun) {
    TestTempDir dir;
    // LineIniPath only appends the file name, so the directory must end in a slash.
    const std::string strDir = dir.Path().string() + "/";
    std::ofstream(LineIniPath(strDir), std::ios::binary)
        << "[Leitung]\nTreiber=capi20\nHost=router\n";
    bool bFromSpec = false;
    capi::LineChoice l = LineOfThisRun("callmonitor:127.0.0.1:41012", strDir, &bFromSpec);
    EXPECT_TRUE(bFromSpec);
    EXPECT_EQ(l.strName, "callmonitor");
    EXPECT_EQ(l.Setting("port"), "41012");
    // bFromSpec is still true from the call before; false here shows that LineOfThisRun resets it
    // when the file decides.
    l = LineOfThisRun("", strDir, &bFromSpec);
    EXPECT_FALSE(bFromSpec);
    EXPECT_EQ(l.strName, "capi20");
    EXPECT_EQ(l.Setting("host"), "router");
    // The text is not empty but names no known line, so bValid is false and the file's capi20 is
    // used as if no text were given.
    l = LineOfThisRun("modem:1", strDir, &bFromSpec);
    EXPECT_FALSE(bFromSpec);
    EXPECT_EQ(l.strName, "capi20");
}

TEST(LineIniTest, TheMqttLineGetsThisMonitorsAccess) {
    TestTempDir dir;
    const std::string strDir = dir.Path().string() + "/";
    std::ofstream(LineIniPath(strDir), std::ios::binary)
        << "[Leitung]\nTreiber=mqtt\nHost=broker\nThema=rufwacht/empfang\n"
           "[MQTT]\nBenutzer=desk2\nTLS=1\nCA=/etc/ca.pem\nThema=rufwacht/mine\n";
    using Settings = std::vector<std::pair<std::string, std::string>>;
    // Kept apart because both the file's line and the one from the text must end with these
    // entries.
    const Settings aAccess = {{"user", "desk2"}, {"tls", "1"}, {"ca", "/etc/ca.pem"}};
    capi::LineChoice l = LineOfThisRun("", strDir, nullptr, "geheim");
    // The vectors are compared in order: first what [Leitung] gives, then the broker access, then
    // the password. The file has no Port, so no port entry is expected, and the topic is that of
    // [Leitung], not rufwacht/mine from [MQTT].
    Settings aWanted = {{"host", "broker"}, {"topic", "rufwacht/empfang"}};
    aWanted.insert(aWanted.end(), aAccess.begin(), aAccess.end());
    aWanted.push_back({"password", "geheim"});
    EXPECT_EQ(l.aSettings, aWanted);
    // RUFWACHT_LINE gives host, port and topic; the access stays this
    // monitor's, and no password is handed on when there is none.
    l = LineOfThisRun("mqtt:127.0.0.1:41883/rufwacht/a", strDir);
    // Host, port and topic come from the text alone, while user, tls and ca are still read from
    // the file. The password argument is left at its empty default, so no such entry is added.
    aWanted = {{"host", "127.0.0.1"}, {"port", "41883"}, {"topic", "rufwacht/a"}};
    aWanted.insert(aWanted.end(), aAccess.begin(), aAccess.end());
    EXPECT_EQ(l.aSettings, aWanted);
    // Other lines get none of it.
    EXPECT_EQ(LineOfThisRun("callmonitor:h", strDir, nullptr, "geheim").Setting("password"), "");

    IniFile ini;
    StoreLineChoice(ini, capi::LineChoice::FromSpec("mqtt:broker/rufwacht/b"));
    // The text names no port, yet the choice carries an empty one, and StoreLineChoice writes
    // every setting it knows that the choice carries, hence "Port=".
    EXPECT_EQ(ini.Content(), "[Leitung]\nHost=broker\nPort=\nThema=rufwacht/b\nTreiber=mqtt\n");
}

TEST(LineIniTest, TheSipLineReadsItsKeysAndGetsItsPasswordButNeverStoresIt) {
    TestTempDir dir;
    const std::string strDir = dir.Path().string() + "/";
    std::ofstream(LineIniPath(strDir), std::ios::binary)
        << "[Leitung]\nTreiber=sip\nHost=fritz.box\nPort=5060\nBenutzer=620\nTransport=tcp\n"
           "Domain=fritz.box\nAbweisen=486\nThema=x\n[MQTT]\nBenutzer=desk2\n";
    using Settings = std::vector<std::pair<std::string, std::string>>;
    capi::LineChoice l = LineOfThisRun("", strDir, nullptr, "geheim");
    // The topic "x" is there because Thema is read for every line but sim. The user is 620 from
    // [Leitung]; desk2 from [MQTT] goes to the mqtt line only. The file has no CA, so no ca entry
    // appears.
    EXPECT_EQ(l.aSettings, (Settings{{"host", "fritz.box"},
                                     {"port", "5060"},
                                     {"topic", "x"},
                                     {"user", "620"},
                                     {"transport", "tcp"},
                                     {"domain", "fritz.box"},
                                     {"reject", "486"},
                                     {"password", "geheim"}}));
    // A valid text replaces the file's choice as a whole: transport, domain and reject do not
    // carry over. The brackets keep the colons of the address apart from the one before the port
    // and are not part of the host.
    l = LineOfThisRun("sip:621@[::1]:5070", strDir, nullptr, "pw");
    EXPECT_EQ(l.aSettings,
              (Settings{{"host", "::1"}, {"port", "5070"}, {"user", "621"}, {"password", "pw"}}));

    IniFile ini;
    l.aSettings.push_back({"reject", "603"});
    // The choice still holds the password "pw" here. StoreLineChoice has no key for it, so the
    // content below must come out without it, while reject is written as Abweisen.
    StoreLineChoice(ini, l);
    EXPECT_EQ(ini.Content(),
              "[Leitung]\nAbweisen=603\nBenutzer=621\nHost=::1\nPort=5070\nTreiber=sip\n");
}

}  // namespace
