// SPDX-License-Identifier: GPL-2.0-or-later
// Public header of the wire layer (wire/: what sim/ and lines/ share).
// The Unix socket between the drivers or the command line and the exchange:
// where it lies, how it is opened only towards the same user, and the
// framing (a 32-bit little-endian length, then the frame's bytes).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace wire {

class FrameChannel {
public:
    FrameChannel() = default;
    explicit FrameChannel(int fd) : fd_(fd) {}
    ~FrameChannel();
    FrameChannel(const FrameChannel&) = delete;
    FrameChannel& operator=(const FrameChannel&) = delete;

    // $ISDNSIM_SOCKET, else $XDG_RUNTIME_DIR/isdnsim.sock, else
    // /tmp/isdnsim-<uid>.sock.
    static std::string DefaultPath();

    // Connects to the exchange at strPath when the socket belongs to this
    // user and the process behind it runs as this user; the descriptor or -1
    // with the reason in *pstrError.
    static int Connect(const std::string& strPath, std::string* pstrError);

    // Creates the exchange's listening socket with mode 0600. A stale socket
    // of this user that nobody answers on is replaced; anything else at the
    // path is left alone and reported.
    static int Listen(const std::string& strPath, std::string* pstrError);

    // The peer of a connected socket runs as this user.
    static bool bPeerIsOwnUser(int fd, int* pnPid = nullptr);

    int Fd() const { return fd_; }
    bool bOpen() const { return fd_ >= 0; }
    void Close();
    // Takes over a connected descriptor in place of the current one.
    void Adopt(int fd) {
        Close();
        fd_ = fd;
        bBroken_ = false;
    }

    // Blocking side (drivers, command line): sends one frame, waiting at
    // most nTimeoutMs for room.
    bool Send(const uint8_t* pData, size_t nLen, int nTimeoutMs);
    // Receives one frame: 1 = frame in aFrame, 0 = nothing within the time,
    // -1 = the connection ended or broke.
    int Receive(std::vector<uint8_t>& aFrame, int nTimeoutMs);

    // Non-blocking side (the exchange): reads what the socket holds into the
    // input buffer; false when the peer has gone.
    bool ReadAvailable();
    // Takes the next complete frame from the input buffer; false when none
    // is complete (or the peer announced one that is too long, see bBroken).
    bool NextFrame(std::vector<uint8_t>& aFrame);
    // The peer announced a frame that is too long, or stopped reading.
    bool bBroken() const { return bBroken_; }
    // Queues a frame and writes as much as the socket takes now.
    void Queue(const uint8_t* pData, size_t nLen);
    // Writes more of the output buffer; false when the peer has gone.
    bool WriteMore();
    bool bWantsWrite() const { return !aOut_.empty(); }

private:
    int fd_ = -1;
    std::vector<uint8_t> aIn_;
    std::vector<uint8_t> aOut_;
    bool bBroken_ = false;
};

}  // namespace wire
