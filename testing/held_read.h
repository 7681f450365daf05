// SPDX-License-Identifier: GPL-3.0-or-later
// For tests: a read of a whole file held back until the test lets it go, as
// from a slow disk or a network home; the monitor's settings take it as
// their directory's later read.
#pragma once

#include <condition_variable>
#include <mutex>
#include <string>

#include "monitor/text_datei.h"

class HeldRead {
public:
    // Waits for Go, then reads the file as DateiLesen does.
    bool operator()(const std::string& strPfad, std::string& strInhalt) {
        std::unique_lock<std::mutex> lock(mutex);
        cond.wait(lock, [this] { return bGo; });
        return DateiLesen(strPfad, strInhalt);
    }
    void Go() {
        std::lock_guard<std::mutex> lock(mutex);
        bGo = true;
        cond.notify_all();
    }

private:
    std::mutex mutex;
    std::condition_variable cond;
    bool bGo = false;
};
