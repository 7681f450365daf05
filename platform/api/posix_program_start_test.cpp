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

namespace {

std::string ReadAll(const std::string& strPath) {
    std::ifstream f(strPath);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

bool WaitForFile(const std::string& strPath, const std::string& strEnd) {
    for (int i = 0; i < 500; ++i) {
        std::string s = ReadAll(strPath);
        if (s.size() >= strEnd.size() &&
            s.compare(s.size() - strEnd.size(), strEnd.size(), strEnd) == 0)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

TEST(PosixProgramStart, PassesQuotesBlanksAndShellCharactersUnchanged) {
    PosixProgramStart start;
    // The started program prints each argument it got in brackets, one a line.
    std::string strScript =
        "for a in \"$@\"; do printf '[%s]\\n' \"$a\"; done > args.txt; echo end >> args.txt";
    std::vector<std::string> aArgs = {"sh",        "-c",         strScript,        "sh",
                                      "two words", "\"quoted\"", "$(touch pwned)", "a;b|c&d>e",
                                      "*",         "",           "0441 $R"};
    ASSERT_EQ(start.StartProgram(aArgs), 1);
    ASSERT_TRUE(WaitForFile("args.txt", "end\n"));
    EXPECT_EQ(
        ReadAll("args.txt"),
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
    PosixProgramStart start;
    ASSERT_EQ(start.StartProgram({"true"}), 1);
    // Once the watcher has reaped it, this process has no child left.
    bool bGone = false;
    for (int i = 0; i < 500 && !bGone; ++i) {
        int status = 0;
        pid_t r = waitpid(-1, &status, WNOHANG);
        if (r < 0 && errno == ECHILD) bGone = true;
        ASSERT_LE(r, 0) << "the test reaped the child itself: nobody else did";
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_TRUE(bGone);
}

}  // namespace
