// SPDX-License-Identifier: GPL-3.0-or-later
// Program start without a shell: words reach the program unchanged and the
// child is reaped.
#include "platform/api/posix_program_start.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include "testing/test_datei.h"
#include "testing/test_temp_dir.h"

namespace {

bool WaitForFile(const std::string& strPath, const std::string& strEnd) {
    for (int i = 0; i < 500; ++i) {
        std::string s = ReadTestFile(strPath);
        if (s.size() >= strEnd.size() &&
            s.compare(s.size() - strEnd.size(), strEnd.size(), strEnd) == 0)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

TEST(PosixProgramStart, PassesQuotesBlanksAndShellCharactersUnchanged) {
    TestTempDir temp;
    const std::string strArgsFile = (temp.Path() / "args.txt").string();
    PosixProgramStart start;
    // The started program prints each argument after the first (the file to
    // print to) in brackets, one a line. A shell between here and the program
    // would run the touch or the redirection in this working directory.
    std::string strScript =
        "f=$1; shift; for a in \"$@\"; do printf '[%s]\\n' \"$a\"; done > \"$f\"; "
        "echo end >> \"$f\"";
    std::vector<std::string> aArgs = {"sh",        "-c",        strScript,    "sh",
                                      strArgsFile, "two words", "\"quoted\"", "$(touch pwned)",
                                      "a;b|c&d>e", "*",         "",           "0441 $R"};
    ASSERT_EQ(start.StartProgram(aArgs), 1);
    ASSERT_TRUE(WaitForFile(strArgsFile, "end\n"));
    EXPECT_EQ(
        ReadTestFile(strArgsFile),
        "[two words]\n[\"quoted\"]\n[$(touch pwned)]\n[a;b|c&d>e]\n[*]\n[]\n[0441 $R]\nend\n");
    EXPECT_NE(access("pwned", F_OK), 0);
    EXPECT_NE(access("e", F_OK), 0);
}

TEST(PosixProgramStart, RefusesWhatCannotStart) {
    PosixProgramStart start;
    EXPECT_EQ(start.StartProgram({}), 0);
    EXPECT_EQ(start.StartProgram({""}), 0);
    EXPECT_EQ(start.StartProgram({"/nonexistent/program"}), 0);
    EXPECT_EQ(start.StartProgram({"no-such-program-in-path-4711"}), 0);
}

TEST(PosixProgramStart, ReapsItsChildren) {
    // The child writes its own pid to a file of a fresh directory, so that the
    // test can look at exactly this child.
    TestTempDir temp;
    const std::string strPidFile = (temp.Path() / "pid").string();
    PosixProgramStart start;
    ASSERT_EQ(start.StartProgram({"sh", "-c", "echo $$ > \"$1\"", "sh", strPidFile}), 1);
    const bool bWritten = WaitForFile(strPidFile, "\n");
    const pid_t pid = bWritten ? static_cast<pid_t>(std::stol(ReadTestFile(strPidFile))) : 0;
    ASSERT_TRUE(bWritten);
    ASSERT_GT(pid, 0);

    // WNOWAIT only looks: the child, running or a zombie, stays this
    // process's child until somebody else reaps it. Once the watcher has
    // done so, the pid is no child of this process any more.
    bool bReaped = false;
    for (int i = 0; i < 1000 && !bReaped; ++i) {
        siginfo_t info{};
        if (waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) < 0) {
            ASSERT_EQ(errno, ECHILD);
            bReaped = true;
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    EXPECT_TRUE(bReaped) << "child " << pid << " is still a zombie after 10 s";
}

}  // namespace
