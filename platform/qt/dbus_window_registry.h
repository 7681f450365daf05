// SPDX-License-Identifier: GPL-3.0-or-later
// The window registry on the session bus: a published window owns its name
// (replace-existing, allow-replacement: the newest holder wins) on a
// connection of its own and serves org.rufwacht.Window.PostMessage on "/".
#pragma once

#include <map>
#include <memory>
#include <string>

#include "platform/api/window_registry.h"

class DbusPublishedWindow;

class DbusWindowRegistry : public WindowRegistry {
public:
    DbusWindowRegistry();
    ~DbusWindowRegistry() override;

    int PublishWindow(const char* szBusName, WindowMessageSink* pSink) override;
    void WithdrawWindow(const char* szBusName) override;
    int FindWindow(const char* szBusName) override;
    int PostMessage(const char* szBusName, uint32_t nMessage, uint32_t wParam,
                    const std::vector<uint8_t>& lParam) override;

private:
    std::map<std::string, std::unique_ptr<DbusPublishedWindow>> aPublished;
};
