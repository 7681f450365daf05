// SPDX-License-Identifier: GPL-3.0-or-later
// What receives the messages that other programs post to a window by name.
#pragma once

#include <cstdint>
#include <vector>

class WindowMessageSink {
public:
    virtual ~WindowMessageSink() = default;

    // Called from the message loop, after PostMessage has returned to the
    // sender. lParam carries the sender's bytes (for 4711 the 60-byte buffer).
    virtual void WindowMessagePosted(uint32_t nMessage, uint32_t wParam,
                                     const std::vector<uint8_t>& lParam) = 0;
};
