// SPDX-License-Identifier: GPL-2.0-or-later
// The socket of the simulated line: path rule, same-user checks, framing.
#include "wire/frame_channel.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "capi/capi_coding.h"
#include "wire/frame_ops.h"

namespace wire {

namespace {

// Demands one byte less than sun_path holds, so the zeroed array still ends the path with a NUL.
// With Linux's 108 bytes, a path of 107 characters passes and one of 108 is refused.
bool FillAddress(const std::string& strPath, sockaddr_un& addr, std::string* pstrError) {
    std::memset(&addr, 0, sizeof addr);
    addr.sun_family = AF_UNIX;
    if (strPath.empty() || strPath.size() >= sizeof addr.sun_path) {
        if (pstrError) *pstrError = "socket path is empty or too long: " + strPath;
        return false;
    }
    std::memcpy(addr.sun_path, strPath.data(), strPath.size());
    return true;
}

// Compared with what is left after a write attempt, length prefixes included, so it bounds the
// unsent backlog and not the size of one frame.
constexpr size_t kMaxOutput = 1 << 20;  // a peer that reads nothing is given up

// Deadlines use the monotonic clock, so setting the system time neither stretches nor cuts a wait.
// 5 s and 250000000 ns give 5250.
int64_t NowMs() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return int64_t(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

}  // namespace

FrameChannel::~FrameChannel() {
    Close();
}

void FrameChannel::Close() {
    // 0 is a valid descriptor, hence >= 0. The -1 stored next makes a second Close, such as the
    // destructor's, do nothing to the descriptor.
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
    // Leftover bytes belong to the old stream. Adopt relies on this, or half a frame would be put
    // in front of the new connection's first length.
    aIn_.clear();
    aOut_.clear();
}

std::string FrameChannel::DefaultPath() {
    const char* psz = std::getenv("ISDNSIM_SOCKET");
    if (psz && *psz) return psz;
    psz = std::getenv("XDG_RUNTIME_DIR");
    if (psz && *psz) return std::string(psz) + "/isdnsim.sock";
    return "/tmp/isdnsim-" + std::to_string(geteuid()) + ".sock";
}

// Asks the kernel for the peer's credentials. *pnPid is also set when the user differs, but stays
// untouched when the query fails.
bool FrameChannel::bPeerIsOwnUser(int fd, int* pnPid) {
    ucred cred{};
    socklen_t n = sizeof cred;
    if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &n) != 0) return false;
    if (pnPid) *pnPid = cred.pid;
    return cred.uid == geteuid();
}

int FrameChannel::Connect(const std::string& strPath, std::string* pstrError) {
    sockaddr_un addr;
    if (!FillAddress(strPath, addr, pstrError)) return -1;
    struct stat st;
    // lstat does not follow a symbolic link, so a link at the path fails the socket test below
    // even if it points to a socket.
    if (lstat(strPath.c_str(), &st) != 0) {
        if (pstrError) *pstrError = "no exchange at " + strPath + ": " + std::strerror(errno);
        return -1;
    }
    if (!S_ISSOCK(st.st_mode) || st.st_uid != geteuid()) {
        if (pstrError) *pstrError = strPath + " is not a socket of this user";
        return -1;
    }
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        if (pstrError) *pstrError = std::string("socket: ") + std::strerror(errno);
        return -1;
    }
    if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        // The text is built before close, which may overwrite errno.
        if (pstrError) *pstrError = "no exchange at " + strPath + ": " + std::strerror(errno);
        close(fd);
        return -1;
    }
    // The file's owner says who created the path; this asks about the process that listens behind
    // it.
    if (!bPeerIsOwnUser(fd)) {
        if (pstrError) *pstrError = "the exchange at " + strPath + " runs as another user";
        close(fd);
        return -1;
    }
    return fd;
}

int FrameChannel::Listen(const std::string& strPath, std::string* pstrError) {
    sockaddr_un addr;
    if (!FillAddress(strPath, addr, pstrError)) return -1;
    struct stat st;
    if (lstat(strPath.c_str(), &st) == 0) {
        if (!S_ISSOCK(st.st_mode) || st.st_uid != geteuid()) {
            if (pstrError) *pstrError = strPath + " exists and is not a socket of this user";
            return -1;
        }
        std::string strIgnored;
        // A successful connection proves a live exchange; it is only a probe and is closed at
        // once.
        int fdOld = Connect(strPath, &strIgnored);
        if (fdOld >= 0) {
            close(fdOld);
            if (pstrError) *pstrError = "an exchange already serves " + strPath;
            return -1;
        }
        // bind fails on a path that exists, so the old socket file has to go first.
        unlink(strPath.c_str());  // stale: nobody answers there
    }
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) {
        if (pstrError) *pstrError = std::string("socket: ") + std::strerror(errno);
        return -1;
    }
    // The umask belongs to the whole process, so it is put back right after bind, before the
    // result is looked at. 0777 without 0177 leaves 0600.
    mode_t nOldMask = umask(0177);  // the socket is born with mode 0600
    int nRc = bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    umask(nOldMask);
    if (nRc != 0 || chmod(strPath.c_str(), 0600) != 0 || listen(fd, 64) != 0) {
        if (pstrError) *pstrError = "cannot listen at " + strPath + ": " + std::strerror(errno);
        close(fd);
        return -1;
    }
    return fd;
}

bool FrameChannel::Send(const uint8_t* pData, size_t nLen, int nTimeoutMs) {
    if (fd_ < 0 || nLen > kMaxFrame) return false;
    // Length and body share one buffer, so a partial send can resume at any byte, even inside the
    // length. A 5-byte frame takes 9 bytes, beginning 05 00 00 00.
    std::vector<uint8_t> a(4 + nLen);
    capi::PokeDword(a.data(), uint32_t(nLen));
    if (nLen) std::memcpy(a.data() + 4, pData, nLen);
    size_t nFertig = 0;
    int64_t tEnd = NowMs() + nTimeoutMs;
    while (nFertig < a.size()) {
        // MSG_NOSIGNAL turns a vanished peer into an error return instead of SIGPIPE. MSG_DONTWAIT
        // leaves the waiting to poll, where the deadline applies.
        ssize_t n = send(fd_, a.data() + nFertig, a.size() - nFertig, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n > 0) {
            nFertig += size_t(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            // Measured against one fixed deadline, so a peer that reads in small pieces cannot
            // extend the total time.
            int nLeft = int(tEnd - NowMs());
            if (nLeft <= 0) {
                // Part of a frame is out: the peer would read the next frame
                // from the middle of this one, so the channel ends here.
                if (nFertig > 0) Close();
                return false;
            }
            pollfd p{fd_, POLLOUT, 0};
            // The result is not needed: the next send shows whether there is room, and the
            // deadline is checked again if not.
            poll(&p, 1, nLeft);
            continue;
        }
        return false;
    }
    return true;
}

int FrameChannel::Receive(std::vector<uint8_t>& aFrame, int nTimeoutMs) {
    if (fd_ < 0) return -1;
    int64_t tEnd = NowMs() + nTimeoutMs;
    for (;;) {
        // The buffer comes before the socket, since one read may have brought several frames and
        // poll would not report those already taken in.
        if (NextFrame(aFrame)) return 1;
        if (bBroken_) return -1;
        int nLeft = int(tEnd - NowMs());
        // A negative timeout would make poll wait without limit. At 0 it still looks once, so data
        // already waiting is picked up after the deadline.
        if (nLeft < 0) nLeft = 0;
        pollfd p{fd_, POLLIN, 0};
        int nRc = poll(&p, 1, nLeft);
        if (nRc < 0 && errno == EINTR) continue;
        if (nRc == 0) return 0;
        if (nRc < 0 || !ReadAvailable()) return -1;
    }
}

bool FrameChannel::ReadAvailable() {
    uint8_t a[8192];
    for (;;) {
        ssize_t n = recv(fd_, a, sizeof a, MSG_DONTWAIT);
        if (n > 0) {
            aIn_.insert(aIn_.end(), a, a + n);
            // A short read means the socket was most likely drained, which saves a further recv.
            // An end of stream then shows on the next call.
            if (size_t(n) < sizeof a) return true;
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return true;
        return false;  // end of stream or a broken connection
    }
}

bool FrameChannel::NextFrame(std::vector<uint8_t>& aFrame) {
    if (aIn_.size() < 4) return false;
    const uint32_t n = capi::PeekDword(aIn_.data());
    // Checked before waiting for the body, so an oversized length does not make the buffer grow
    // towards it. The bytes stay in place, so later calls fail as well; exactly 16384 is accepted.
    if (n > kMaxFrame) {
        bBroken_ = true;
        return false;
    }
    if (aIn_.size() < 4 + size_t(n)) return false;
    aFrame.assign(aIn_.begin() + 4, aIn_.begin() + 4 + n);
    // Leaves the next frame's length at the front. With 12 bytes buffered and n = 3, 7 are removed
    // and 5 remain.
    aIn_.erase(aIn_.begin(), aIn_.begin() + 4 + n);
    return true;
}

// Appends behind earlier unsent bytes, which keeps the frames in order. On a closed channel the
// frame is dropped, and a write failure shows only through bBroken().
void FrameChannel::Queue(const uint8_t* pData, size_t nLen) {
    if (fd_ < 0) return;
    uint8_t aLen[4];
    capi::PokeDword(aLen, uint32_t(nLen));
    aOut_.insert(aOut_.end(), aLen, aLen + 4);
    aOut_.insert(aOut_.end(), pData, pData + nLen);
    if (!WriteMore() || aOut_.size() > kMaxOutput) bBroken_ = true;
}

// True means either all written or the socket is full for now; bWantsWrite() tells the two apart.
bool FrameChannel::WriteMore() {
    while (!aOut_.empty()) {
        ssize_t n = send(fd_, aOut_.data(), aOut_.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n > 0) {
            // Only the accepted bytes go, so a later call continues in the middle of a frame if
            // need be.
            aOut_.erase(aOut_.begin(), aOut_.begin() + n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return true;
        return false;
    }
    return true;
}

}  // namespace wire
