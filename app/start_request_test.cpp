// SPDX-License-Identifier: GPL-3.0-or-later
// --help and --version, and the arguments that stay the monitor's.
#include "app/start_request.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(StartRequest, OnlyTheExactOptionsAreAnswered) {
    struct Case {
        std::vector<const char*> aArgs;
        StartRequest request;
    } aCases[] = {
        {{"rufwacht"}, StartRequest::Monitor},
        {{"rufwacht", "--help"}, StartRequest::Help},
        {{"rufwacht", "--version"}, StartRequest::Version},
        {{"rufwacht", "DEBUG", "--help", "-iconic"}, StartRequest::Help},
        {{"rufwacht", "--version", "--help"}, StartRequest::Version},
        // Every other argument keeps its meaning for the monitor.
        {{"rufwacht", "DEBUG", "nolarge", "-iconic"}, StartRequest::Monitor},
        {{"rufwacht", "--debug"}, StartRequest::Monitor},
        {{"rufwacht", "--HELP"}, StartRequest::Monitor},
        {{"rufwacht", "--helpdebug"}, StartRequest::Monitor},
        {{"rufwacht", "-h"}, StartRequest::Monitor},
        {{"rufwacht", "-platform", "offscreen"}, StartRequest::Monitor},
    };
    for (const Case& c : aCases) {
        std::vector<const char*> argv = c.aArgs;
        argv.push_back(nullptr);
        EXPECT_EQ(ReadStartRequest(int(c.aArgs.size()), argv.data()), c.request) << c.aArgs.back();
    }
}

}  // namespace
