// SPDX-License-Identifier: GPL-2.0-or-later
// Little-endian field coding for CAPI messages: a bounded reader and a
// bounded writer over a byte buffer. Every read stops at the end the reader
// was given (the message's own length, never more than the buffer); a read
// past it yields 0 or an empty structure and clears bOk. Every write stops at
// the writer's capacity the same way.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace capi {

// One structure parameter as read: its length byte and the bytes that really
// lie inside the message (cLen may promise more than nAvail delivers).
struct CodingStruct {
    const uint8_t* pData = nullptr;
    uint8_t cLen = 0;     // the length byte as it stands in the message
    uint16_t nAvail = 0;  // bytes of it inside the message (<= cLen)
};

class CodingReader {
public:
    CodingReader(const uint8_t* pBufP, size_t nLenP, size_t nPosP = 0)
        : pBuf(pBufP), nLen(nLenP), nPos(nPosP > nLenP ? nLenP : nPosP), bValid(nPosP <= nLenP) {}

    uint8_t GetByte() {
        if (nPos + 1 > nLen) return Fail();
        return pBuf[nPos++];
    }
    uint16_t GetWord() {
        if (nPos + 2 > nLen) return Fail();
        uint16_t w = uint16_t(pBuf[nPos] | (pBuf[nPos + 1] << 8));
        nPos += 2;
        return w;
    }
    uint32_t GetDword() {
        if (nPos + 4 > nLen) return Fail();
        uint32_t dw = uint32_t(pBuf[nPos]) | (uint32_t(pBuf[nPos + 1]) << 8) |
                      (uint32_t(pBuf[nPos + 2]) << 16) | (uint32_t(pBuf[nPos + 3]) << 24);
        nPos += 4;
        return dw;
    }
    // A length byte and its bytes, clipped to the message; the reader moves
    // past what was really there.
    CodingStruct GetStruct() {
        CodingStruct s;
        if (nPos + 1 > nLen) {
            Fail();
            return s;
        }
        s.cLen = pBuf[nPos++];
        size_t nRest = nLen - nPos;
        s.nAvail = uint16_t(s.cLen <= nRest ? s.cLen : nRest);
        if (s.nAvail < s.cLen) bValid = false;
        s.pData = pBuf + nPos;
        nPos += s.nAvail;
        return s;
    }
    void Skip(size_t n) {
        if (n > nLen - nPos) {
            nPos = nLen;
            bValid = false;
        } else {
            nPos += n;
        }
    }

    size_t Pos() const { return nPos; }
    size_t Remaining() const { return nLen - nPos; }
    bool bOk() const { return bValid; }

private:
    uint8_t Fail() {
        nPos = nLen;
        bValid = false;
        return 0;
    }

    const uint8_t* pBuf;
    size_t nLen;
    size_t nPos;
    bool bValid;
};

class CodingWriter {
public:
    CodingWriter(uint8_t* pBufP, size_t nCapP, size_t nPosP = 0)
        : pBuf(pBufP), nCap(nCapP), nPos(nPosP > nCapP ? nCapP : nPosP), bValid(nPosP <= nCapP) {}

    void PutByte(uint8_t c) {
        if (!Room(1)) return;
        pBuf[nPos++] = c;
    }
    void PutWord(uint16_t w) {
        if (!Room(2)) return;
        pBuf[nPos++] = uint8_t(w);
        pBuf[nPos++] = uint8_t(w >> 8);
    }
    void PutDword(uint32_t dw) {
        if (!Room(4)) return;
        for (int i = 0; i < 4; ++i) pBuf[nPos++] = uint8_t(dw >> (8 * i));
    }
    // A structure: length byte, then the bytes (at most 255).
    void PutStruct(const void* pData, size_t n) {
        if (n > 255 || !Room(1 + n)) {
            bValid = false;
            return;
        }
        pBuf[nPos++] = uint8_t(n);
        if (n) std::memcpy(pBuf + nPos, pData, n);
        nPos += n;
    }
    void PutBytes(const void* pData, size_t n) {
        if (!Room(n)) return;
        if (n) std::memcpy(pBuf + nPos, pData, n);
        nPos += n;
    }

    size_t Pos() const { return nPos; }
    bool bOk() const { return bValid; }

private:
    // Compared against what is left, so that no size can wrap the sum.
    bool Room(size_t n) {
        if (n > nCap - nPos) {
            bValid = false;
            return false;
        }
        return true;
    }

    uint8_t* pBuf;
    size_t nCap;
    size_t nPos;
    bool bValid;
};

// Plain helpers for single fields at a fixed offset of a buffer already
// known to be long enough.
inline uint16_t PeekWord(const uint8_t* p) {
    return uint16_t(p[0] | (p[1] << 8));
}
inline void PokeWord(uint8_t* p, uint16_t w) {
    p[0] = uint8_t(w);
    p[1] = uint8_t(w >> 8);
}
inline uint32_t PeekDword(const uint8_t* p) {
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}
inline void PokeDword(uint8_t* p, uint32_t dw) {
    for (int i = 0; i < 4; ++i) p[i] = uint8_t(dw >> (8 * i));
}

// Ends a message written by w from the start of p, whose first word is the
// length slot: writes the length there and returns it, or returns 0 and
// leaves the slot alone when the message outgrew its buffer.
inline size_t FinishMessage(const CodingWriter& w, uint8_t* p) {
    if (!w.bOk()) return 0;
    PokeWord(p, uint16_t(w.Pos()));
    return w.Pos();
}

}  // namespace capi
