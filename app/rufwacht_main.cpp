// SPDX-License-Identifier: GPL-3.0-or-later
// rufwacht: the program entry. --help and --version are answered without
// the monitor; a start without any desktop ends with its message and
// status 1. Else the kit builds its application object from the process's
// arguments, the main procedure runs, and the exit code of the message loop
// ends the process.
#include <cstdio>
#include <string>

#include "app/rufwacht_start.h"
#include "app/start_request.h"
#include "platform/api/desktop_environment.h"
#include "platform/qt/zapp.h"
#include "util/windows_1252.h"

namespace {

void Print(std::FILE* pFile, const std::string& strText) {
    const std::string strUtf8 = Windows1252ForTerminal(strText);
    std::fwrite(strUtf8.data(), 1, strUtf8.size(), pFile);
}

}  // namespace

int main(int argc, char** argv) {
    switch (ReadStartRequest(argc, argv)) {
        case StartRequest::Help:
            Print(stdout, UsageText());
            return 0;
        case StartRequest::Version:
            Print(stdout, VersionText());
            return 0;
        case StartRequest::Monitor:
            break;
    }
    if (const std::string strMissing = DesktopEnvironment::Of(argc, argv).MissingMessage();
        !strMissing.empty()) {
        Print(stderr, strMissing);
        return 1;
    }
    zApp app(argc, argv);
    app.SetDesktopEntry("org.rufwacht.Rufwacht", "rufwacht");
    return RufwachtMain(app);
}
