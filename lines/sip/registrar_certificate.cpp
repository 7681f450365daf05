// SPDX-License-Identifier: GPL-3.0-or-later
// One TLS handshake with the registrar through OpenSSL, bounded and
// watching the stop.
#include "lines/sip/registrar_certificate.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

#include "lines/line_driver/line_texts.h"

namespace lines {

namespace {

using Clock = std::chrono::steady_clock;

// Never negative, because poll takes a negative timeout as waiting without end.
int MsLeft(Clock::time_point tEnd) {
    const auto n =
        std::chrono::duration_cast<std::chrono::milliseconds>(tEnd - Clock::now()).count();
    return n < 0 ? 0 : int(n);
}

// Waits until fd is ready for nEvents; 1 ready, 0 timed out, -1 stopped.
int WaitFd(int fd, short nEvents, const StopSignal& stop, Clock::time_point tEnd) {
    pollfd a[2] = {{fd, nEvents, 0}, {stop.Fd(), POLLIN, 0}};
    for (;;) {
        const int nRc = poll(a, 2, MsLeft(tEnd));
        // After an interrupting signal the wait goes on with the time that is left, not with the
        // full time again.
        if (nRc < 0 && errno == EINTR) continue;
        // A poll that fails for another reason counts as timed out too.
        if (nRc <= 0) return 0;
        // The stop comes first when both are ready. An error on fd also counts as ready; the
        // caller learns of it from its next call on the socket.
        if (a[1].revents) return -1;
        return 1;
    }
}

// Tells a literal address from a name, because the certificate check treats the two differently.
bool bIsAddress(const std::string& str) {
    in6_addr a6;
    in_addr a4;
    return inet_pton(AF_INET6, str.c_str(), &a6) == 1 || inet_pton(AF_INET, str.c_str(), &a4) == 1;
}

// A TCP connection to the first address that takes one; -1 with the
// reason in rstrWhy, or -1 with an empty reason when stopped.
int Connect(const std::string& strHost, uint16_t wPort, const StopSignal& stop,
            Clock::time_point tEnd, std::string& rstrWhy) {
    addrinfo hints{};
    // Without a socket type getaddrinfo would list each address several times, once for each type.
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_NUMERICSERV;
    addrinfo* pList = nullptr;
    if (getaddrinfo(strHost.c_str(), std::to_string(wPort).c_str(), &hints, &pList) != 0) {
        rstrWhy = "Name " + Shown(strHost) + " unbekannt";
        return -1;
    }
    int fd = -1;
    // A reason to begin with, so that a failure without any connect attempt isn't taken for a
    // stop, which is marked by an empty reason.
    rstrWhy = ErrnoReason(ECONNREFUSED);
    for (addrinfo* p = pList; p && fd < 0; p = p->ai_next) {
        // Non-blocking, so that connect and later SSL_connect return at once and all waiting is
        // done in WaitFd, where the stop and the deadline count.
        fd = socket(p->ai_family, p->ai_socktype | SOCK_CLOEXEC | SOCK_NONBLOCK, p->ai_protocol);
        if (fd < 0) continue;
        int nErr = 0;
        if (connect(fd, p->ai_addr, p->ai_addrlen) != 0) {
            nErr = errno;
            if (nErr == EINPROGRESS) {
                const int nReady = WaitFd(fd, POLLOUT, stop, tEnd);
                socklen_t n = sizeof nErr;
                // Stopped: the empty reason tells the caller so, and no further address is tried.
                if (nReady < 0) {
                    rstrWhy.clear();
                    close(fd);
                    fd = -1;
                    break;
                }
                // A writable socket only means that the attempt is over. SO_ERROR replaces
                // EINPROGRESS in nErr with its outcome, 0 when connected.
                if (nReady == 0)
                    nErr = ETIMEDOUT;
                else if (getsockopt(fd, SOL_SOCKET, SO_ERROR, &nErr, &n) != 0)
                    nErr = errno;
            }
        }
        // The next address follows, with what is left of the same deadline. If none takes the
        // connection, the last reason stays.
        if (nErr != 0) {
            rstrWhy = ErrnoReason(nErr);
            close(fd);
            fd = -1;
        }
    }
    freeaddrinfo(pList);
    return fd;
}

// Why OpenSSL refused the certificate, in the user's words where we have
// them.
std::string VerifyReason(long nVerify) {
    switch (nVerify) {
        case X509_V_ERR_DEPTH_ZERO_SELF_SIGNED_CERT:
        case X509_V_ERR_SELF_SIGNED_CERT_IN_CHAIN:
            return "selbst signiert";
        case X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT_LOCALLY:
        case X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT:
        case X509_V_ERR_UNABLE_TO_VERIFY_LEAF_SIGNATURE:
            return "Aussteller unbekannt";
        case X509_V_ERR_CERT_HAS_EXPIRED:
            return "abgelaufen";
        case X509_V_ERR_CERT_NOT_YET_VALID:
            return "noch nicht g\xFCltig";
        case X509_V_ERR_HOSTNAME_MISMATCH:
        case X509_V_ERR_IP_ADDRESS_MISMATCH:
            return "f\xFCr einen anderen Namen ausgestellt";
        default:
            // For the rarer reasons OpenSSL's own English text is shown.
            return Shown(X509_verify_cert_error_string(nVerify));
    }
}

}  // namespace

std::string CheckRegistrarCertificate(const std::string& strHost, uint16_t wPort,
                                      const std::string& strCaFile, const StopSignal& stop,
                                      int nTimeoutMs) {
    // One deadline for connect and handshake: what the first uses up is missing for the second.
    const Clock::time_point tEnd = Clock::now() + std::chrono::milliseconds(nTimeoutMs);
    std::string strWhy;
    const int fd = Connect(strHost, wPort, stop, tEnd, strWhy);
    if (fd < 0) return strWhy;
    SSL_CTX* pCtx = SSL_CTX_new(TLS_client_method());
    if (!pCtx) {
        close(fd);
        // The literal is split because the b of "gbar" is a hex digit and would be read as part of
        // the \xFC escape.
        return "TLS nicht verf\xFC"
               "gbar";
    }
    // Set before the connection is made from it, which copies them.
    SSL_CTX_set_verify(pCtx, SSL_VERIFY_PEER, nullptr);
    const bool bCa = strCaFile.empty()
                         ? SSL_CTX_set_default_verify_paths(pCtx) == 1
                         : SSL_CTX_load_verify_locations(pCtx, strCaFile.c_str(), nullptr) == 1;
    SSL* pSsl = SSL_new(pCtx);
    if (!pSsl) {
        SSL_CTX_free(pCtx);
        close(fd);
        return "TLS nicht verf\xFC"
               "gbar";
    }
    // Belongs to pSsl and is freed with it.
    X509_VERIFY_PARAM* pParam = SSL_get0_param(pSsl);
    // An address is compared with the IP entries of the certificate, a name with its DNS names.
    // Only a name is also sent to the server (SNI), which isn't meant for literal addresses.
    if (bIsAddress(strHost)) {
        X509_VERIFY_PARAM_set1_ip_asc(pParam, strHost.c_str());
    } else {
        X509_VERIFY_PARAM_set1_host(pParam, strHost.c_str(), 0);
        SSL_set_tlsext_host_name(pSsl, strHost.c_str());
    }
    // The socket stays ours: SSL_free doesn't close it, so it is closed below.
    SSL_set_fd(pSsl, fd);
    std::string strResult;
    // An unreadable CA file skips the handshake by filling strResult, but still goes through the
    // common clean-up.
    if (!bCa) strResult = "CA-Datei " + Shown(strCaFile) + " nicht lesbar";
    // Runs until strResult holds a reason, or leaves by break with it empty: on success or when
    // stopped.
    while (strResult.empty()) {
        const int nRc = SSL_connect(pSsl);
        if (nRc == 1) break;
        const int nErr = SSL_get_error(pSsl, nRc);
        // The handshake isn't finished but needs the socket readable or writable first;
        // SSL_connect is then called again and goes on where it was.
        if (nErr == SSL_ERROR_WANT_READ || nErr == SSL_ERROR_WANT_WRITE) {
            const int nReady =
                WaitFd(fd, nErr == SSL_ERROR_WANT_READ ? POLLIN : POLLOUT, stop, tEnd);
            if (nReady < 0) break;
            if (nReady == 0) strResult = "TLS: " + ErrnoReason(ETIMEDOUT);
            continue;
        }
        // The verify result tells a refused certificate from other failures, such as a server that
        // doesn't speak TLS.
        const long nVerify = SSL_get_verify_result(pSsl);
        strResult = nVerify != X509_V_OK ? "Zertifikat von " + Shown(strHost) + " abgelehnt (" +
                                               VerifyReason(nVerify) + ")"
                                         : "TLS-Verbindung gescheitert";
    }
    // OpenSSL's error queue belongs to the thread; entries left in it could mislead a later
    // SSL_get_error on the same thread.
    ERR_clear_error();
    SSL_free(pSsl);
    SSL_CTX_free(pCtx);
    close(fd);
    return strResult;
}

}  // namespace lines
