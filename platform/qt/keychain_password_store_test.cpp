// SPDX-License-Identifier: GPL-3.0-or-later
// The password store on a real keyring: gnome-keyring-daemon with the
// secrets component on the test's private bus, its login keyring unlocked
// (stored without a password) in a folder of the test. The password is
// read back by a new store and by secret-tool, and removed again.
#include "platform/qt/keychain_password_store.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "testing/qt/test_app.h"
#include "testing/test_temp_dir.h"

namespace {

// secret-tool's answer for the store's entry, empty when there is none.
std::string LookedUp() {
    std::string str;
    FILE* p = popen("secret-tool lookup server org.rufwacht.Rufwacht user mqtt 2>/dev/null", "r");
    if (p == nullptr) return str;
    char ach[256];
    size_t n;
    while ((n = fread(ach, 1, sizeof ach, p)) > 0) str.append(ach, n);
    pclose(p);
    return str;
}

class KeychainPasswordStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The store's jobs run in event loops of their own.
        TestApp();
        if (std::system("command -v gnome-keyring-daemon secret-tool >/dev/null") != 0)
            GTEST_SKIP() << "no gnome-keyring-daemon or secret-tool";
        const std::filesystem::path keyrings = dir_.Path() / "keyrings";
        std::filesystem::create_directories(keyrings);
        std::ofstream(keyrings / "login.keyring")
            << "[keyring]\ndisplay-name=login\nctime=0\nmtime=0\nlock-on-idle=false\n"
               "lock-after=false\n";
        std::ofstream(keyrings / "default") << "login";
        const char* psz = std::getenv("XDG_DATA_HOME");
        if (psz != nullptr) strOldDataHome_ = psz;
        bHadDataHome_ = psz != nullptr;
        setenv("XDG_DATA_HOME", dir_.Path().c_str(), 1);
        int aPipe[2];
        ASSERT_EQ(pipe(aPipe), 0);
        pid_ = fork();
        if (pid_ == 0) {
            dup2(aPipe[0], 0);
            close(aPipe[1]);
            int fdNull = open("/dev/null", O_WRONLY);
            dup2(fdNull, 1);
            dup2(fdNull, 2);
            execlp("gnome-keyring-daemon", "gnome-keyring-daemon", "--unlock",
                   "--components=secrets", "--foreground", static_cast<char*>(nullptr));
            _exit(127);
        }
        // The empty password, then the end of input.
        close(aPipe[0]);
        close(aPipe[1]);
        // Ready once the Secret Service answers on the bus.
        for (int i = 0; i < 200; ++i) {
            if (std::system("dbus-send --session --print-reply --dest=org.freedesktop.DBus / "
                            "org.freedesktop.DBus.GetNameOwner string:org.freedesktop.secrets "
                            ">/dev/null 2>&1") == 0)
                return;
            usleep(50000);
        }
        FAIL() << "the keyring did not come up";
    }
    void TearDown() override {
        if (bHadDataHome_)
            setenv("XDG_DATA_HOME", strOldDataHome_.c_str(), 1);
        else
            unsetenv("XDG_DATA_HOME");
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
    }

    TestTempDir dir_;
    pid_t pid_ = -1;
    std::string strOldDataHome_;
    bool bHadDataHome_ = false;
};

TEST_F(KeychainPasswordStoreTest, StoresReadsAndRemovesThePassword) {
    std::string str = "alt";
    EXPECT_TRUE(KeychainPasswordStore().Read(str));
    EXPECT_EQ(str, "");

    EXPECT_TRUE(KeychainPasswordStore().Write("gehe\xC3\xAFm 1"));
    EXPECT_TRUE(KeychainPasswordStore().Read(str));
    EXPECT_EQ(str, "gehe\xC3\xAFm 1");
    EXPECT_EQ(LookedUp(), "gehe\xC3\xAFm 1");

    EXPECT_TRUE(KeychainPasswordStore().Write(""));
    EXPECT_TRUE(KeychainPasswordStore().Read(str));
    EXPECT_EQ(str, "");
    EXPECT_EQ(LookedUp(), "");

    // The SIP telephone's password is an entry of its own. (One keyring per
    // test program: qtkeychain keeps its first connection to the service.)
    EXPECT_TRUE(KeychainPasswordStore(5000, "sip").Write("sip-geheim"));
    EXPECT_TRUE(KeychainPasswordStore().Write("mqtt-geheim"));
    EXPECT_TRUE(KeychainPasswordStore(5000, "sip").Read(str));
    EXPECT_EQ(str, "sip-geheim");
    EXPECT_TRUE(KeychainPasswordStore().Read(str));
    EXPECT_EQ(str, "mqtt-geheim");
    EXPECT_TRUE(KeychainPasswordStore(5000, "sip").Write(""));
    EXPECT_TRUE(KeychainPasswordStore().Read(str));
    EXPECT_EQ(str, "mqtt-geheim");
    EXPECT_TRUE(KeychainPasswordStore().Write(""));
}

}  // namespace
