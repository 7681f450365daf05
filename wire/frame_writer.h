// SPDX-License-Identifier: GPL-2.0-or-later
// Public header of the wire layer (wire/: what sim/ and lines/ share).
// One frame being built for the socket between the drivers, the command
// line and the exchange: the operation, the sequence number and the fields,
// written through the bounded coding helper. A frame that outgrows its
// buffer is marked not ok and is never sent.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "capi/capi_coding.h"
#include "wire/frame_ops.h"

namespace wire {

class FrameWriter {
public:
    FrameWriter(uint8_t cOp, uint32_t dwSeq) : writer_(aBuf_.data(), aBuf_.size()) {
        writer_.PutByte(cOp);
        writer_.PutDword(dwSeq);
    }

    void Byte(uint8_t c) { writer_.PutByte(c); }
    void Word(uint16_t w) { writer_.PutWord(w); }
    void Dword(uint32_t dw) { writer_.PutDword(dw); }
    // A block of bytes with a 16-bit length in front.
    void Block(const void* p, size_t n) {
        if (n > 0xFFFF) n = 0xFFFF;
        writer_.PutWord(uint16_t(n));
        writer_.PutBytes(p, n);
    }
    void Text(std::string_view s) { Block(s.data(), s.size()); }

    const uint8_t* Data() const { return aBuf_.data(); }
    size_t Size() const { return writer_.Pos(); }
    bool bOk() const { return writer_.bOk(); }

private:
    std::array<uint8_t, kMaxFrame> aBuf_{};
    capi::CodingWriter writer_;
};

// Reads a 16-bit-length block written by FrameWriter::Block from a frame
// whose bytes start at pFrame; the block is empty and the reader not ok
// when the length runs past the frame.
struct FrameBlock {
    const uint8_t* pData = nullptr;
    uint16_t nLen = 0;
};

inline FrameBlock ReadBlock(capi::CodingReader& r, const uint8_t* pFrame) {
    FrameBlock b;
    uint16_t n = r.GetWord();
    if (!r.bOk() || n > r.Remaining()) {
        r.Skip(r.Remaining() + 1);  // marks the reader not ok
        return b;
    }
    b.pData = pFrame + r.Pos();
    b.nLen = n;
    r.Skip(n);
    return b;
}

}  // namespace wire
