// SPDX-License-Identifier: GPL-3.0-or-later
// The modes of the data files: replaced and appended files hold the user's
// contacts and calls and are the owner's alone, whatever the umask, also
// when an older file was readable by others.
#include "monitor/text_datei.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "testing/test_datei.h"
#include "testing/test_temp_dir.h"

namespace {

// The umask 0 while a test runs, so that only the program's own bits count.
class NoUmask {
public:
    NoUmask() : nBefore(umask(0)) {}
    ~NoUmask() { umask(nBefore); }

private:
    mode_t nBefore;
};

unsigned ModeOf(const std::string& strPath) {
    struct stat st;
    return stat(strPath.c_str(), &st) == 0 ? unsigned(st.st_mode & 07777) : 07777u;
}

// A file with the given mode (-1: none) and content "alt\r\n".
void OldFile(const std::string& strPath, int nMode) {
    if (nMode < 0) return;
    ASSERT_TRUE(DateiErsetzen(strPath, "alt\r\n", 0600));
    ASSERT_EQ(chmod(strPath.c_str(), mode_t(nMode)), 0);
}

TEST(TextDatei, ReplacedAndAppendedFilesKeepOnlyTheOwnersReadAndWriteBits) {
    NoUmask noUmask;
    struct Case {
        int nOld;
        unsigned nAfter;
    } aCases[] = {
        {-1, 0600},   {0644, 0600},  {0666, 0600}, {0640, 0600},
        {0755, 0600}, {04644, 0600}, {0600, 0600},
    };
    TestTempDir temp;
    for (const Case& c : aCases) {
        SCOPED_TRACE(c.nOld);
        const std::string strDat =
            (temp.Path() / ("Rufwacht.dat" + std::to_string(c.nOld))).string();
        OldFile(strDat, c.nOld);
        ASSERT_TRUE(DateiErsetzen(strDat, "neu\r\n"));
        EXPECT_EQ(ModeOf(strDat), c.nAfter);
        EXPECT_EQ(ReadTestFile(strDat), "neu\r\n");

        const std::string strTel =
            (temp.Path() / ("Rufwacht.tel" + std::to_string(c.nOld))).string();
        OldFile(strTel, c.nOld);
        ASSERT_TRUE(DateiAnhaengen(strTel, "neu\r\n"));
        EXPECT_EQ(ModeOf(strTel), c.nAfter);
        EXPECT_EQ(ReadTestFile(strTel), c.nOld < 0 ? "neu\r\n" : "alt\r\nneu\r\n");
    }
}

TEST(TextDatei, ReplacingNeverWidensTheOwnersBitsAndAGivenModeHolds) {
    NoUmask noUmask;
    TestTempDir temp;
    // An owner who made the file read-only keeps it so.
    const std::string strAct = (temp.Path() / "Rufwacht.Act").string();
    OldFile(strAct, 0400);
    ASSERT_TRUE(DateiErsetzen(strAct, "neu\r\n"));
    EXPECT_EQ(ModeOf(strAct), 0400u);
    // A mode given by the caller is taken as it is.
    const std::string strIni = (temp.Path() / "Rufwacht.ini").string();
    OldFile(strIni, 0644);
    ASSERT_TRUE(DateiErsetzen(strIni, "[Leitung]\n", 0640));
    EXPECT_EQ(ModeOf(strIni), 0640u);
}

}  // namespace
