// SPDX-License-Identifier: GPL-3.0-or-later
// The system's resolver on names this machine has without the network, and
// stopped while its requests run: nothing it asked the C library for leaks.
#include "lines/callmonitor/system_resolver.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>

namespace lines {
namespace {

TEST(SystemResolver, ResolvesANumericAddressWithThePort) {
    SystemResolver resolver;
    StopSignal stop;
    std::vector<sockaddr_storage> aAddrs;
    ASSERT_EQ(resolver.Resolve("127.0.0.1", 1012, aAddrs, stop), Resolver::Result::Ok);
    ASSERT_EQ(aAddrs.size(), 1u);
    auto* pIn = reinterpret_cast<const sockaddr_in*>(&aAddrs[0]);
    EXPECT_EQ(pIn->sin_family, AF_INET);
    EXPECT_EQ(ntohs(pIn->sin_port), 1012);
    EXPECT_EQ(ntohl(pIn->sin_addr.s_addr), INADDR_LOOPBACK);
}

// A stop pending from the start ends every request at once, whether the C
// library cancelled it or still runs it; the requests it still runs are
// freed by a later request or by the resolver's end (LeakSanitizer checks).
TEST(SystemResolver, StoppedRequestsAreFreedOnceTheCLibraryIsDone) {
    StopSignal stop;
    stop.Wake();
    for (int nRound = 0; nRound < 5; ++nRound) {
        SystemResolver resolver;
        for (int i = 0; i < 20; ++i) {
            std::vector<sockaddr_storage> aAddrs;
            Resolver::Result r =
                resolver.Resolve(i % 2 ? "localhost" : "127.0.0.1", 1012, aAddrs, stop);
            EXPECT_TRUE(r == Resolver::Result::Stopped || r == Resolver::Result::Ok);
        }
    }
}

}  // namespace
}  // namespace lines
