// SPDX-License-Identifier: GPL-3.0-or-later
// The simulated exchange of a test: `isdnsim serve` on the test world's
// socket, started for the test and ended with it, and isdnsim commands
// (status, call, date) run against it.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "testing/test_process.h"

class TestExchange {
public:
    // Starts `isdnsim serve` with the further arguments (its output is not
    // kept: the exchange writes none, and a full pipe would stop it).
    explicit TestExchange(const std::vector<std::string>& aMehr = {})
        : amt(MitBefehl({"serve"}, aMehr), false) {}

    // Waits until the exchange answers `isdnsim status`.
    ::testing::AssertionResult Bereit(int nSekunden = 10) {
        if (TestBinDir().empty())
            return ::testing::AssertionFailure() << "RUFWACHT_BIN_DIR is not set";
        if (!amt.Laeuft()) return ::testing::AssertionFailure() << "isdnsim serve does not start";
        auto tEnde = std::chrono::steady_clock::now() + std::chrono::seconds(nSekunden);
        while (Lauf({"status"}) != 0) {
            if (amt.Fertig()) return ::testing::AssertionFailure() << "isdnsim serve ended";
            if (std::chrono::steady_clock::now() > tEnde)
                return ::testing::AssertionFailure() << "isdnsim serve does not answer";
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return ::testing::AssertionSuccess();
    }

    // An isdnsim command in the background ("call", ...), its output kept.
    static std::vector<std::string> Befehl(const std::vector<std::string>& aArgs) {
        return MitBefehl({}, aArgs);
    }
    // Runs an isdnsim command to its end; its exit status.
    static int Lauf(const std::vector<std::string>& aArgs) {
        TestProcess k(Befehl(aArgs));
        return k.Warten();
    }
    // Runs an isdnsim command to its end; what it wrote.
    static std::string Ausgabe(const std::vector<std::string>& aArgs) {
        TestProcess k(Befehl(aArgs));
        k.Warten();
        return k.Ausgabe();
    }

    TestProcess amt;

private:
    static std::vector<std::string> MitBefehl(std::vector<std::string> aVorn,
                                              const std::vector<std::string>& aArgs) {
        aVorn.insert(aVorn.begin(), "isdnsim");
        aVorn.insert(aVorn.end(), aArgs.begin(), aArgs.end());
        return aVorn;
    }
};
