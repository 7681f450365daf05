// SPDX-License-Identifier: GPL-3.0-or-later
// A main window for the core's tests: records what the core asks of it and
// answers AnrufMelden with a chosen refusal flag.
#pragma once

#include <string>
#include <vector>

#include "monitor/monitor_window.h"

// Collects the core's calls in public lists and counters, one for each kind, so order is kept
// within a kind but not between kinds. What the core gets back comes from plain fields that a test
// sets before the call. Nothing is reset between calls.
class FakeMonitorWindow : public MonitorWindow {
public:
    struct Anruf {
        std::string strNummer;
        std::string strEAZ;
        int16_t nSI;
    };

    void AnrufMelden(const char* szNummer, const char* szEAZ, int16_t nSI,
                     uint16_t& bAbweisen) override {
        // The strings are copied, so a test can read them after the caller's buffers are gone.
        aAnrufe.push_back({szNummer, szEAZ, nSI});
        bAbweisen = bAbweisenAntwort;
    }
    void KommandoPosten(uint16_t wKommando) override { aKommandos.push_back(wKommando); }
    void SysKommandoSenden(uint32_t wSysKommando) override {
        aSysKommandos.push_back(wSysKommando);
    }
    void Wiederherstellen() override { ++nWiederhergestellt; }
    void ShowMeldung(const char* szText, const char* szTitel) override {
        aMeldungen.push_back({szTitel, szText});
    }
    void WaitCursorOff() override { ++nWaitCursorOff; }
    bool FensterLage(bool& bIkone, int& nLinks, int& nOben) const override {
        // With the position unknown, the three outputs stay as the caller left them; they count
        // only after a true result.
        if (!bLageBekannt) return false;
        bIkone = bIstIkone;
        nLinks = nX;
        nOben = nY;
        return true;
    }

    std::vector<Anruf> aAnrufe;
    std::vector<uint16_t> aKommandos;
    std::vector<uint32_t> aSysKommandos;
    std::vector<std::pair<std::string, std::string>> aMeldungen;  // caption, text
    int nWiederhergestellt = 0;
    int nWaitCursorOff = 0;
    uint16_t bAbweisenAntwort = 0;
    bool bLageBekannt = true;
    bool bIstIkone = false;
    int nX = 0, nY = 0;
};
