// SPDX-License-Identifier: GPL-3.0-or-later
// The kit's application object: the Qt application, the command line with
// the kit's own options removed, the show command of the start, the message
// loop with the accelerator table, and application-level message handlers.
// The session end (the desktop session's save request, SIGTERM, SIGHUP)
// sends WM_QUERYENDSESSION to the handlers and, when none objects, ends the
// loop; SIGINT ends the loop as a quit does.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>

class zAppFrame;
class zAccelTable;
class QApplication;

class zApp {
public:
    // Takes the process's arguments. Kit options (-iconic, and Qt's own such
    // as -platform) are removed; -iconic makes the show command
    // SW_SHOWMINNOACTIVE, otherwise it is SW_SHOWNORMAL. A desktop that
    // does not start (no platform plugin can open it) ends the process with
    // a message on standard error and status 1, not Qt's abort.
    zApp(int& argc, char** argv);
    ~zApp();

    zApp(const zApp&) = delete;
    zApp& operator=(const zApp&) = delete;

    // The one application object, or null.
    static zApp* Instance();

    // The program's command line: its arguments joined with blanks, in a
    // buffer the program may change in place (Windows-1252).
    char* GetCommandLine() { return szCmdLine; }
    int GetShowCommand() const { return nCmdShow; }

    // The desktop entry that names the program's windows (its file name
    // without ".desktop": the Wayland app id) and the X11 window class the
    // entry gives as StartupWMClass. Before the first window.
    void SetDesktopEntry(const char* szEntry, const char* szWindowClass);

    // The accelerator table (not owned) and the window whose Kommando it
    // feeds; keys work only while that window is enabled.
    void SetAccelerators(zAccelTable* pTable, zAppFrame* pTarget);

    // An application-level handler for a message of the main window
    // (WM_QUERYENDSESSION): it runs before the window's own handling; a
    // non-zero answer takes the message. Remove with null.
    void SetMessageHandler(uint32_t nMessage, std::function<intptr_t(uint32_t, intptr_t)> fn);
    // Runs the handler for the message, if any: 1 when one took it.
    int RunMessageHandler(uint32_t nMessage, uint32_t wParam, intptr_t lParam, intptr_t& rResult);

    // The message loop until PostQuitMessage; returns its exit code.
    int Run();
    void PostQuitMessage(int nExitCode);
    int IsQuitting() const { return bQuit; }

    // The session end as Windows sent it: WM_QUERYENDSESSION to the main
    // window; when it agrees (answer non-zero) the loop ends. Called for the
    // desktop's save request and for SIGTERM and SIGHUP.
    void EndSession();

    zAppFrame* GetMainWindow() const { return pMainFrame; }
    void SetMainWindow(zAppFrame* pFrame) { pMainFrame = pFrame; }
    // A frame that goes away stops being the main window and the
    // accelerators' target.
    void ForgetWindow(zAppFrame* pFrame);

    struct Impl;

private:
    Impl* p;
    char szCmdLine[1024];
    int nCmdShow;
    int bQuit = 0;
    int nQuitCode = 0;
    zAppFrame* pMainFrame = nullptr;
    std::map<uint32_t, std::function<intptr_t(uint32_t, intptr_t)>> aHandlers;
};
