// The Unix socket between the drivers or the command line and the exchange:
// where it lies, how it is opened only towards the same user, and the
// framing (a 32-bit little-endian length, then the frame's bytes).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace sim {

class SimKanal {
public:
    SimKanal() = default;
    explicit SimKanal(int fd) : fd_(fd) {}
    ~SimKanal();
    SimKanal(const SimKanal&) = delete;
    SimKanal& operator=(const SimKanal&) = delete;

    // $ISDNSIM_SOCKET, else $XDG_RUNTIME_DIR/isdnsim.sock, else
    // /tmp/isdnsim-<uid>.sock.
    static std::string StandardPfad();

    // Connects to the exchange at strPfad when the socket belongs to this
    // user and the process behind it runs as this user; the descriptor or -1
    // with the reason in *pstrFehler.
    static int Verbinde(const std::string& strPfad, std::string* pstrFehler);

    // Creates the exchange's listening socket with mode 0600. A stale socket
    // of this user that nobody answers on is replaced; anything else at the
    // path is left alone and reported.
    static int Lausche(const std::string& strPfad, std::string* pstrFehler);

    // The peer of a connected socket runs as this user.
    static bool PeerIstEigener(int fd, int* pnPid = nullptr);

    int Fd() const { return fd_; }
    bool bOffen() const { return fd_ >= 0; }
    void Schliesse();
    // Takes over a connected descriptor in place of the current one.
    void Setze(int fd) {
        Schliesse();
        fd_ = fd;
        bKaputt_ = false;
    }

    // Blocking side (drivers, command line): sends one frame, waiting at
    // most nTimeoutMs for room.
    bool Sende(const uint8_t* pData, size_t nLen, int nTimeoutMs);
    // Receives one frame: 1 = frame in aFrame, 0 = nothing within the time,
    // -1 = the connection ended or broke.
    int Empfange(std::vector<uint8_t>& aFrame, int nTimeoutMs);

    // Non-blocking side (the exchange): reads what the socket holds into the
    // input buffer; false when the peer has gone.
    bool LiesVerfuegbar();
    // Takes the next complete frame from the input buffer; false when none
    // is complete (or the peer announced one that is too long, see bKaputt).
    bool NaechsterRahmen(std::vector<uint8_t>& aFrame);
    // The peer announced a frame that is too long, or stopped reading.
    bool bKaputt() const { return bKaputt_; }
    // Queues a frame and writes as much as the socket takes now.
    void Schicke(const uint8_t* pData, size_t nLen);
    // Writes more of the output buffer; false when the peer has gone.
    bool SchreibeWeiter();
    bool bWillSchreiben() const { return !aAus_.empty(); }

private:
    int fd_ = -1;
    std::vector<uint8_t> aEin_;
    std::vector<uint8_t> aAus_;
    bool bKaputt_ = false;
};

}  // namespace sim
