// SPDX-License-Identifier: GPL-3.0-or-later
// The intake of calls in the main window: a call the link hands over is
// recorded and handled on the directory (its name and refusal, the list
// line, the desktop, the log, the alert, the action, the desks and the
// outside notification). While a large directory is still being read on
// its own thread, calls wait in their order and are decided once it is in,
// a caller to be refused still refused while it rings; setting lines read
// with the directory then take effect, and a directory dialog asked for
// meanwhile opens.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class MonitorApp;

class CallIntake {
public:
    explicit CallIntake(MonitorApp& rOwner) : rWindow(rOwner) {}

    // AnrufMelden's work: decided at once, or waiting for the directory.
    void Report(const char* szNumber, const char* szEAZ, int16_t nSI, uint16_t& bAbweisen);
    // The call last reported has ended.
    void Ended();
    // Whether the directory is in: one still read on its own thread is taken
    // in once read (an open dialog does not hold it back, the poll does, as
    // a call's hooks may be running), and the calls that came meanwhile are
    // then decided on it. The driver is polled all the while, so that
    // nothing waits in its queue.
    bool DirectoryIn();
    // The directory dialog is opened once the directory is in.
    void OpenDirectoryWhenIn() { bDirectoryDialogWaits = true; }

private:
    // A call that came while the directory was still being read: what the
    // link handed over, when, and the link's PLCI and message number, so
    // that a caller to be refused can still be refused while it rings.
    struct WaitingCall {
        std::string strNumber;
        std::string strEAZ;
        int16_t nSI = 0;
        int32_t tTime = 0;
        uint32_t dwPLCI = 0;
        uint16_t wMsgNumber = 0;
        bool bEnded = false;  // its DISCONNECT IND came before the decision
    };
    // The call recorded and handled on the directory.
    void Decide(const char* szNumber, const char* szEAZ, int16_t nSI, int32_t tTime,
                uint16_t& bAbweisen);
    // The waiting calls in their order, then what setting lines read with
    // the directory changed, then a directory dialog asked for meanwhile.
    void DecideWaitingCalls();

    MonitorApp& rWindow;
    std::vector<WaitingCall> aWaitingCalls;
    bool bDecidingCalls = false;
    bool bDirectoryDialogWaits = false;
};
