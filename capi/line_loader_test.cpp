// SPDX-License-Identifier: GPL-3.0-or-later
// The chosen line's loader with the real drivers of the build: the router
// call monitor's CAPI.DLL from its own folder, loaded once, given its
// settings, kept across the bindings' loads and frees and unloaded only by
// a restart; its trace lines handed over on the caller's thread; the
// simulated line on the program's own search. Nothing leaves 127.0.0.1.
#include "capi/line_loader.h"

#include <arpa/inet.h>
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "capi/capi_abi.h"
#include "platform/api/posix_library_loader.h"
#include "testing/free_port.h"
#include "testing/test_process.h"
#include "testing/test_temp_dir.h"

namespace {

// A port on 127.0.0.1 that nobody listens on.
std::string ClosedPort() {
    return std::to_string(test_port::FreeLoopbackPort());
}

capi::LineChoice CallMonitor(const std::string& strHost, const std::string& strPort) {
    return capi::LineChoice::FromSpec("callmonitor:" + strHost +
                                      (strPort.empty() ? "" : ":" + strPort));
}

// Whether the file is loaded in this process now.
bool Loaded(const std::string& strPath) {
    void* h = ::dlopen(strPath.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (h) ::dlclose(h);
    return h != nullptr;
}

class LineLoaderTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_FALSE(TestBinDir().empty()) << "RUFWACHT_BIN_DIR is not set"; }

    std::string Text(LibraryLoader::Handle h, const char* pszEntry) {
        auto pfn = reinterpret_cast<PFN_API_GET_SERIAL_NUMBER>(loader.GetProcAddress(h, pszEntry));
        char sz[180] = {};
        if (pfn) pfn(sz);
        return sz;
    }

    PosixLibraryLoader base{TestBinDir(), ""};
    capi::LineLoader loader{base, {TestBinDir() + "../lib/rufwacht/"}};
};

TEST_F(LineLoaderTest, ARealLineIsLoadedOnceConfiguredAndKeptUntilARestart) {
    const std::string strPort = ClosedPort();
    loader.Choose(CallMonitor("127.0.0.1", strPort));
    uint16_t wError = 99;
    LibraryLoader::Handle h = loader.LoadLibrary("CAPI.DLL", &wError);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(wError, 0);
    const std::string strPath = loader.LinePath();
    EXPECT_EQ(strPath, TestBinDir() + "../lib/rufwacht/callmonitor/CAPI.DLL");
    EXPECT_EQ(Text(h, "API_GET_SERIAL_NUMBER"), "127.0.0.1:" + strPort);

    // Every binding's load and free meets the same library, still loaded.
    loader.FreeLibrary(h);
    EXPECT_TRUE(Loaded(strPath));
    EXPECT_EQ(loader.LoadLibrary("CAPI.DLL", nullptr), h);
    loader.FreeLibrary(h);
    EXPECT_TRUE(loader.IsLineLoaded());
    // The router's call monitor only observes.
    EXPECT_EQ(loader.Features(), 0);

    // A restart unloads it; the next load reads the choice made since.
    loader.Restart();
    EXPECT_FALSE(loader.IsLineLoaded());
    EXPECT_FALSE(Loaded(strPath));
    loader.Choose(CallMonitor("localhost", "1"));
    h = loader.LoadLibrary("CAPI.DLL", nullptr);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(Text(h, "API_GET_SERIAL_NUMBER"), "localhost:1");
}

TEST_F(LineLoaderTest, WithoutHostTheLineIsNotConfiguredButInstalled) {
    loader.Choose(CallMonitor("", ""));
    LibraryLoader::Handle h = loader.LoadLibrary("CAPI.DLL", nullptr);
    ASSERT_NE(h, nullptr);
    auto pfnInstalled =
        reinterpret_cast<PFN_API_INSTALLED>(loader.GetProcAddress(h, "API_INSTALLED"));
    ASSERT_NE(pfnInstalled, nullptr);
    EXPECT_NE(pfnInstalled(), 0);
    std::string strText;
    EXPECT_EQ(loader.LineState(strText), kLineNotConfigured);
    EXPECT_EQ(strText, "Nicht eingerichtet: kein Router angegeben");
}

TEST_F(LineLoaderTest, TheDriversTraceLinesReachTheCallersThread) {
    const std::string strPort = ClosedPort();
    loader.Choose(CallMonitor("127.0.0.1", strPort));
    std::string strText;
    loader.LineState(strText);  // the line's thread runs from here on
    const std::thread::id idTest = std::this_thread::get_id();
    std::string strFound;
    auto tEnd = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    while (strFound.empty() && std::chrono::steady_clock::now() < tEnd) {
        capi::LineLoader::TakeTraceLines([&](const std::string& str) {
            EXPECT_EQ(std::this_thread::get_id(), idTest);
            if (str.find("Keine Verbindung zu 127.0.0.1:" + strPort) != std::string::npos)
                strFound = str;
        });
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(strFound, "\n\n==> Anrufmonitor: Keine Verbindung zu 127.0.0.1:" + strPort +
                            " (Verbindung abgelehnt), n\xE4"
                            "chster Versuch in 1 s");
    EXPECT_EQ(loader.LineState(strText), kLineDown);
    EXPECT_EQ(strText.rfind("Keine Verbindung zu 127.0.0.1:" + strPort, 0), 0u) << strText;
}

TEST_F(LineLoaderTest, TheSimulatedLineKeepsTheProgramsSearch) {
    LibraryLoader::Handle h = loader.LoadLibrary("CAPI.DLL", nullptr);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(loader.GetProcAddress(h, "RUFWACHT_LINE_STATE"), nullptr);
    EXPECT_FALSE(loader.IsLineLoaded());
    loader.FreeLibrary(h);
    std::string strText;
    EXPECT_EQ(loader.LineState(strText), kLineConnected);
    EXPECT_EQ(strText, "Simulierte Leitung");
    EXPECT_EQ(loader.Features(), kLineCanRefuse | kLineCanPlaceCalls);
}

TEST_F(LineLoaderTest, ARealLineComesFromItsOwnFolderOnly) {
    TestTempDir leer;
    capi::LineLoader ohne(base, {leer.Path().string() + "/"});
    ohne.Choose(CallMonitor("127.0.0.1", "1"));
    uint16_t wError = 0;
    // The program folder's CAPI.DLL is the simulated line's: not taken.
    EXPECT_EQ(ohne.LoadLibrary("CAPI.DLL", &wError), nullptr);
    EXPECT_EQ(wError, kLoadErrorFileNotFound);
    std::string strText;
    EXPECT_EQ(ohne.LineState(strText), kLineNotConfigured);
    EXPECT_EQ(strText, "Treiber f\xFCr \"callmonitor\" nicht gefunden");

    // A real line has no CAPI 2.0 face.
    loader.Choose(CallMonitor("127.0.0.1", "1"));
    wError = 0;
    EXPECT_EQ(loader.LoadLibrary("CAPI20.DLL", &wError), nullptr);
    EXPECT_EQ(wError, kLoadErrorFileNotFound);
}

}  // namespace
