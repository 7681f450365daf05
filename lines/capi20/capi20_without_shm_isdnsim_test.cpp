// SPDX-License-Identifier: GPL-3.0-or-later
// lib/rufwacht/capi20/CAPI.DLL on a machine where libcapi20 cannot start:
// the test world (scripts/shm-world with RUFWACHT_SHM set to "missing" or
// "read-only") has no /dev/shm it can write to, so libcapi20 would end its
// process before main. The driver says so instead of starting its helper,
// while isdnsim serves remote CAPI on 127.0.0.1 and nothing else is amiss.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "lines/capi20/helper_processes.h"
#include "testing/line_dll.h"
#include "testing/test_call_monitor.h"
#include "testing/test_exchange.h"

namespace {

using line_test::Helpers;

bool bShmWritable() {
    struct stat st {};
    return stat("/dev/shm", &st) == 0 && S_ISDIR(st.st_mode) && access("/dev/shm", W_OK) == 0;
}

class Capi20WithoutShm : public line_test::LineDllTest {
protected:
    void SetUp() override {
        const char* psz = std::getenv("RUFWACHT_SHM");
        ASSERT_FALSE(bShmWritable())
            << "the world's /dev/shm is usable (RUFWACHT_SHM=" << (psz ? psz : "") << ")";
        Load("capi20", Needs::WithTrace);
    }
    void TearDown() override { Unload(); }
};

TEST_F(Capi20WithoutShm, TheStateSaysCapiIsNotInstalledAndNoHelperStarts) {
    const std::string strPort = std::to_string(line_test::ClosedPort());
    TestExchange exchange({"--remote-capi", strPort});
    ASSERT_TRUE(exchange.Bereit());

    // The driver is there and takes the program's registration all the same.
    EXPECT_EQ(installed_(), 1);
    line_test::CapiApp app(Entries());
    EXPECT_NE(app.wApplId, 0);

    const std::string strWhy =
        " (CAPI nicht installiert: /dev/shm fehlt), n\xE4"
        "chster Versuch in ";
    struct Case {
        const char* pszHost;
        std::string strTarget;
    } aCases[] = {{"127.0.0.1", "127.0.0.1:" + strPort}, {"", "CAPI dieses PCs"}};
    EXPECT_EQ(configure_("port", strPort.c_str()), 0);
    for (const Case& c : aCases) {
        SCOPED_TRACE(c.strTarget);
        EXPECT_EQ(configure_("host", c.pszHost), 0);
        EXPECT_TRUE(WaitState(2, "Keine Verbindung zu " + c.strTarget + strWhy)) << State();
        // Tried again after its pause, with the same answer.
        EXPECT_TRUE(line_test::WaitFor([&] {
            return line_test::bTraced("==> CAPI 2.0: Keine Verbindung zu " + c.strTarget + strWhy +
                                      "2 s");
        }));
        EXPECT_TRUE(Helpers().empty());
    }
    void* p = nullptr;
    EXPECT_EQ(app.Get(&p), 0x1006);  // nothing came and nothing will
}

}  // namespace
