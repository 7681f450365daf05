// SPDX-License-Identifier: GPL-3.0-or-later
// Running a helper program to its end with posix_spawn and waitpid.
#include "platform/api/posix_program_run.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>

// Builds a null-terminated argument vector, spawns the program with the caller's environment and
// blocks until that one child has ended. Standard error is not redirected, so the child's messages
// go where the caller's go.
extern char** environ;

int RunProgramToEnd(const std::vector<std::string>& aArgs) {
    if (aArgs.empty()) return -1;
    std::vector<char*> aArgv;
    for (const std::string& str : aArgs) aArgv.push_back(const_cast<char*>(str.c_str()));
    aArgv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    // Ignored signals and the blocked mask would otherwise pass to the child, so both are reset;
    // the two flags set below make these attributes take effect.
    sigset_t all;
    sigfillset(&all);
    posix_spawnattr_setsigdefault(&attr, &all);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
    pid_t pid = 0;
    const int nError = posix_spawn(&pid, aArgv[0], &actions, &attr, aArgv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    if (nError != 0) return -1;
    int nStatus = 0;
    while (waitpid(pid, &nStatus, 0) < 0)
        if (errno != EINTR) return -1;
    // A child killed by a signal has no exit status and gives -1, while exit(3) gives 3.
    return WIFEXITED(nStatus) ? WEXITSTATUS(nStatus) : -1;
}
