// SPDX-License-Identifier: GPL-3.0-or-later
// Windows that other programs find by name and post messages to: the desktop
// property "hRufwachtWnd" and FindWindow by caption become names on the
// session bus, each an object with the method PostMessage.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/api/window_message_sink.h"

// The monitor's main window: the desktop property "hRufwachtWnd".
inline constexpr char szMonitorBusName[] = "org.rufwacht.Monitor";
// The window captioned "WachtEventHandler" that is told about every call.
inline constexpr char szWachtEventHandlerBusName[] = "org.rufwacht.WachtEventHandler";

class WindowRegistry {
public:
    virtual ~WindowRegistry() = default;

    // Takes the name for a window (the newest taker holds it, as SetProp
    // would) and routes posted messages to pSink. 1 when the name is held.
    virtual int PublishWindow(const char* szBusName, WindowMessageSink* pSink) = 0;
    // Gives the name up again (RemoveProp); harmless when not held.
    virtual void WithdrawWindow(const char* szBusName) = 0;
    // 1 when some program holds the name (FindWindow found the window).
    virtual int FindWindow(const char* szBusName) = 0;
    // Posts the message to the name's holder and returns at once; 0 when the
    // name has no owner (nothing is sent).
    virtual int PostMessage(const char* szBusName, uint32_t nMessage, uint32_t wParam,
                            const std::vector<uint8_t>& lParam) = 0;
};
