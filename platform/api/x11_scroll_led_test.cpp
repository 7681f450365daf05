// SPDX-License-Identifier: GPL-3.0-or-later
// The X11 Scroll-Lock indicator against a private Xvfb server, read back
// through the entry points as libX11's own header declares them.
#include "platform/api/x11_scroll_led.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#if __has_include(<X11/XKBlib.h>)
#include <X11/XKBlib.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// A private X server: started with -displayfd, ended with the object, and
// ended with this process too when a test dies before that (an X error makes
// libX11 exit). -noreset: by default the server resets when its last client
// leaves, and a client that connects meanwhile (the LED, right after the
// state check closed its connection) can fail to reach the indicator.
class PrivateXServer {
public:
    PrivateXServer() {
        int aFd[2];
        if (pipe(aFd) != 0) return;
        std::string strFd = std::to_string(aFd[1]);
        pid = fork();
        if (pid == 0) {
            prctl(PR_SET_PDEATHSIG, SIGTERM);
            int fdNull = open("/dev/null", O_RDWR);
            for (int fd = 0; fd <= 2; ++fd) dup2(fdNull, fd);
            close(aFd[0]);
            execlp("Xvfb", "Xvfb", "-displayfd", strFd.c_str(), "-nolisten", "tcp", "-noreset",
                   static_cast<char*>(nullptr));
            _exit(127);
        }
        close(aFd[1]);
        char sz[16] = {};
        ssize_t n = pid > 0 ? read(aFd[0], sz, sizeof sz - 1) : 0;
        close(aFd[0]);
        if (pid < 0) pid = 0;
        if (n > 0) strDisplay = ":" + std::string(sz, size_t(n - (sz[n - 1] == '\n')));
    }
    ~PrivateXServer() {
        if (!pid) return;
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
    }
    pid_t pid = 0;
    std::string strDisplay;
};

// The indicator's state as another client sees it; -1 when it cannot be read.
int ScrollLockState() {
    void* hLib = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
    if (!hLib) return -1;
    auto pfnOpen = reinterpret_cast<decltype(&XOpenDisplay)>(dlsym(hLib, "XOpenDisplay"));
    auto pfnClose = reinterpret_cast<decltype(&XCloseDisplay)>(dlsym(hLib, "XCloseDisplay"));
    auto pfnAtom = reinterpret_cast<decltype(&XInternAtom)>(dlsym(hLib, "XInternAtom"));
    auto pfnGet =
        reinterpret_cast<decltype(&XkbGetNamedIndicator)>(dlsym(hLib, "XkbGetNamedIndicator"));
    int nState = -1;
    if (Display* d = pfnOpen(nullptr)) {
        int nIndex = 0;
        Bool bOn = 0;
        if (pfnGet(d, pfnAtom(d, "Scroll Lock", True), &nIndex, &bOn, nullptr, nullptr))
            nState = bOn ? 1 : 0;
        pfnClose(d);
    }
    dlclose(hLib);
    return nState;
}

TEST(X11ScrollLed, SwitchesTheIndicatorAndPutsItsStateBack) {
    PrivateXServer server;
    if (server.strDisplay.empty()) GTEST_SKIP() << "no Xvfb";
    std::string strOldDisplay = std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "";
    setenv("DISPLAY", server.strDisplay.c_str(), 1);
    // On a busy machine the server can take connections before its
    // keyboard's indicators can be read: it is asked until it answers. A
    // server that never names the indicator cannot show what the LED does.
    int nStart = -1;
    for (int i = 0; i < 200 && (nStart = ScrollLockState()) < 0; ++i) usleep(50 * 1000);
    if (nStart < 0) GTEST_SKIP() << "Xvfb offers no Scroll Lock indicator";
    ASSERT_EQ(nStart, 0);
    {
        X11ScrollLed led;
        ASSERT_EQ(led.bValid, 1);
        led.SetScrollLock(1);
        EXPECT_EQ(ScrollLockState(), 1);
        led.SetScrollLock(0);
        EXPECT_EQ(ScrollLockState(), 0);
        led.SetScrollLock(1);
    }
    EXPECT_EQ(ScrollLockState(), 0);
    if (strOldDisplay.empty())
        unsetenv("DISPLAY");
    else
        setenv("DISPLAY", strOldDisplay.c_str(), 1);
}

}  // namespace
#endif

TEST(X11ScrollLed, NotValidWithoutADisplay) {
    std::string strOldDisplay = std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "";
    unsetenv("DISPLAY");
    X11ScrollLed led;
    EXPECT_EQ(led.bValid, 0);
    led.SetScrollLock(1);  // harmless
    if (!strOldDisplay.empty()) setenv("DISPLAY", strOldDisplay.c_str(), 1);
}
