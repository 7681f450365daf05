// SPDX-License-Identifier: GPL-3.0-or-later
// For the tests of the CAPI 2.0 line: the helper processes rufwacht-capi20
// that this process started and that still run (zombies do not count).
#pragma once

#include <dirent.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace line_test {

inline std::vector<pid_t> Helpers() {
    std::vector<pid_t> a;
    DIR* d = opendir("/proc");
    while (dirent* e = d ? readdir(d) : nullptr) {
        pid_t pid = atoi(e->d_name);
        if (pid <= 0) continue;
        std::ifstream f("/proc/" + std::string(e->d_name) + "/stat");
        std::string s;
        std::getline(f, s);
        if (s.find("(rufwacht-capi20)") == std::string::npos) continue;
        size_t n = s.rfind(") ");
        char cState = 0;
        int nParent = 0;
        if (n != std::string::npos && sscanf(s.c_str() + n + 2, "%c %d", &cState, &nParent) == 2 &&
            nParent == getpid() && cState != 'Z')
            a.push_back(pid);
    }
    if (d) closedir(d);
    return a;
}

// The state letter of /proc/PID/stat ('T' stopped, 'S' sleeping ...), 0
// when the process is gone.
inline char ProcessState(pid_t pid) {
    std::ifstream f("/proc/" + std::to_string(pid) + "/stat");
    std::string s;
    std::getline(f, s);
    size_t n = s.rfind(") ");
    return n == std::string::npos || n + 2 >= s.size() ? 0 : s[n + 2];
}

}  // namespace line_test
