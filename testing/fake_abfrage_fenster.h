// SPDX-License-Identifier: GPL-3.0-or-later
// A clock-query dialog for tests: records in order what the query asks of
// it ("Meldung <caption>", "Neuzeichnen", "WaitCursorOn", "WaitCursorOff")
// and runs a test's action when the hourglass goes on, i.e. while the
// query's links exist, just before its wait loop.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "monitor/abfrage_fenster.h"

class FakeAbfrageFenster : public AbfrageFenster {
public:
    void ShowMeldung(const char* szText, const char* szTitel) override {
        aSchritte.push_back(std::string("Meldung ") + szTitel);
        strMeldungText = szText;
    }
    void SofortNeuZeichnen() override { aSchritte.push_back("Neuzeichnen"); }
    void WaitCursorOn() override {
        aSchritte.push_back("WaitCursorOn");
        if (fBeiWaitCursorOn) fBeiWaitCursorOn();
    }
    void WaitCursorOff() override { aSchritte.push_back("WaitCursorOff"); }
    void* BoxBesitzer() override { return this; }

    std::vector<std::string> aSchritte;
    std::string strMeldungText;
    std::function<void()> fBeiWaitCursorOn;
};
