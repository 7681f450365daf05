// SPDX-License-Identifier: GPL-3.0-or-later
// Opening and replacing the private data files with their modes.
#include "platform/api/private_file.h"

#include <fcntl.h>
#include <sys/stat.h>

mode_t PrivateFileMode(int nOldMode) {
    return nOldMode < 0 ? mode_t(0600) : mode_t(nOldMode) & 0600;
}

int OpenPrivateFile(const std::string& strPath, int nFlags) {
    const int fd = open(strPath.c_str(), nFlags | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) return -1;
    // Where narrowing is refused (a file of another owner), the mode stays
    // as it is and the write goes on.
    struct stat st;
    if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        const int nMode = int(st.st_mode & 07777);
        if (mode_t(nMode) != PrivateFileMode(nMode)) (void)fchmod(fd, PrivateFileMode(nMode));
    }
    return fd;
}
