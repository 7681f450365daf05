// SPDX-License-Identifier: GPL-2.0-or-later
// The frames between the capi20 driver and its helper process
// rufwacht-capi20 on their socket pair: the framing of the simulated line's
// socket (a 32-bit length, then the bytes), an operation byte, then fields.
#pragma once

#include <cstdint>

namespace lines {

enum HelperOp : uint8_t {
    // driver -> helper
    kHelperStart = 1,     // host block, port word; reply kHelperStarted
    kHelperRegister = 2,  // local id, level3, data blocks, data length; reply kHelperRegistered
    kHelperRelease = 3,   // libcapi20's application id
    kHelperPut = 4,       // application id, message block, data block
    // helper -> driver
    kHelperStarted = 0x81,     // info word, controllers word
    kHelperRegistered = 0x82,  // local id, info word, application id
    kHelperMessage = 0x83,     // application id, message block, data block
    kHelperPutFailed = 0x84,   // application id, info word, command byte
    kHelperLost = 0x85,        // reason text (German, Windows-1252)
};

// The descriptor on which the helper finds its end of the socket pair.
inline constexpr int kHelperFd = 3;
// The remote CAPI port when none is given.
inline constexpr uint16_t kRemoteCapiPort = 5031;
// The largest data block libcapi20 is asked to carry.
inline constexpr uint16_t kMaxB3DataLen = 2048;

}  // namespace lines
