// SPDX-License-Identifier: GPL-3.0-or-later
// Asking the system's resolver without blocking the line's stop.
#include "lines/callmonitor/system_resolver.h"

#include <netdb.h>

#include <cstring>
#include <ctime>
#include <memory>
#include <vector>

namespace lines {

// One request with everything getaddrinfo_a keeps pointers to.
struct SystemResolver::Request {
    // The control block points into these strings and hints, so a Request must keep its address
    // once submitted; moving the unique_ptr that owns it does not change that.
    std::string strHost;
    std::string strPort;
    addrinfo hints{};
    gaicb cb{};

    // Must not run while the lookup is in progress, since the C library still writes to cb.
    ~Request() {
        if (cb.ar_result) freeaddrinfo(cb.ar_result);
    }
};

namespace {

// How long the resolver's end waits for requests still in the C library.
constexpr long kFinishNs = 1000L * 1000 * 1000;

}  // namespace

SystemResolver::SystemResolver() = default;

SystemResolver::~SystemResolver() {
    timespec ts{0, 0};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    // One deadline for all abandoned requests together, so the destructor waits about a second at
    // most, however many there are.
    const long long llEnd = ts.tv_sec * 1000000000LL + ts.tv_nsec + kFinishNs;
    while (!aAbandoned_.empty()) {
        Reap();
        if (aAbandoned_.empty()) break;
        clock_gettime(CLOCK_MONOTONIC, &ts);
        long long llLeft = llEnd - (ts.tv_sec * 1000000000LL + ts.tv_nsec);
        if (llLeft <= 0) break;
        timespec wait{time_t(llLeft / 1000000000LL), long(llLeft % 1000000000LL)};
        // Waiting on the first is enough: the next pass reaps whatever else has finished and works
        // out the time left anew, also after an early wakeup.
        const gaicb* aWait[1] = {&aAbandoned_.front()->cb};
        gai_suspend(aWait, 1, &wait);
    }
    // Still running in the C library after the wait: its thread holds
    // pointers into these, so they stay.
    for (auto& p : aAbandoned_) p.release();
}

void SystemResolver::Reap() {
    std::erase_if(aAbandoned_, [](const std::unique_ptr<Request>& p) {
        return gai_error(&p->cb) != EAI_INPROGRESS;
    });
}

Resolver::Result SystemResolver::Resolve(const std::string& strHost, uint16_t wPort,
                                         std::vector<sockaddr_storage>& aAddrs,
                                         const StopSignal& stop) {
    // Clears requests that earlier stopped calls left behind and that have ended since.
    Reap();
    auto pReq = std::make_unique<Request>();
    pReq->strHost = strHost;
    pReq->strPort = std::to_string(wPort);
    pReq->hints.ai_family = AF_UNSPEC;
    // Without a socket type each address would be listed once per type.
    pReq->hints.ai_socktype = SOCK_STREAM;
    pReq->hints.ai_flags = AI_ADDRCONFIG | AI_NUMERICSERV;
    pReq->cb.ar_name = pReq->strHost.c_str();
    pReq->cb.ar_service = pReq->strPort.c_str();
    pReq->cb.ar_request = &pReq->hints;
    gaicb* aList[1] = {&pReq->cb};
    if (getaddrinfo_a(GAI_NOWAIT, aList, 1, nullptr) != 0) return Result::Failed;
    int nRc;
    while ((nRc = gai_error(&pReq->cb)) == EAI_INPROGRESS) {
        if (stop.bPending()) {
            // A request that was cancelled or has just finished is freed on return; one still
            // running moves to aAbandoned_ to outlive this call.
            if (gai_cancel(&pReq->cb) != EAI_CANCELED && gai_error(&pReq->cb) == EAI_INPROGRESS)
                aAbandoned_.push_back(std::move(pReq));
            return Result::Stopped;
        }
        // gai_suspend does not watch stop, so slices of 20 ms bound how late a stop is noticed.
        timespec ts{0, 20 * 1000 * 1000};
        const gaicb* aWait[1] = {&pReq->cb};
        gai_suspend(aWait, 1, &ts);
    }
    // Other errors, such as the temporary EAI_AGAIN, give Failed.
    if (nRc != 0)
        return nRc == EAI_NONAME || nRc == EAI_NODATA || nRc == EAI_FAIL ? Result::NotFound
                                                                         : Result::Failed;
    for (addrinfo* p = pReq->cb.ar_result; p; p = p->ai_next) {
        if (p->ai_addrlen > sizeof(sockaddr_storage)) continue;
        sockaddr_storage ss{};
        std::memcpy(&ss, p->ai_addr, p->ai_addrlen);
        aAddrs.push_back(ss);
    }
    // Addresses are appended without clearing aAddrs, so the caller must pass it empty for
    // NotFound to be reliable.
    return aAddrs.empty() ? Result::NotFound : Result::Ok;
}

}  // namespace lines
