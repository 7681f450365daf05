// SPDX-License-Identifier: GPL-3.0-or-later
// The desktop's notifications: one bubble per call with two actions. Texts
// are Windows-1252 like the program's others; the kit converts them.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

struct DesktopNotification {
    std::string strKey;      // notifications with the same key replace each other
    std::string strSummary;  // Windows-1252
    std::string strBody;     // Windows-1252
    bool bLowUrgency = false;
};

class DesktopNotifier {
public:
    virtual ~DesktopNotifier() = default;
    // Shows the notification and returns at once: a server that is missing,
    // slow or failing never holds the caller. fAction gets the key of an
    // action the user chose ("default" or "name"), on the program's thread.
    virtual void Notify(const DesktopNotification& notification,
                        std::function<void(const std::string& strAction)> fAction) = 0;
};
