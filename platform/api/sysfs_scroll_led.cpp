// SPDX-License-Identifier: GPL-3.0-or-later
// Drives the Scroll-Lock LED through sysfs.
#include "platform/api/sysfs_scroll_led.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

namespace {

// Picks a writable LED folder whose name ends in "::scrolllock" and keeps its path. The
// constructor switches the LED's trigger to "none", so that the kernel does not drive the
// brightness meanwhile; SetScrollLock then writes the brightness, and the destructor puts the old
// trigger back. When no LED was found, both do nothing.
bool EndsWith(const std::string& s, const std::string& strTail) {
    return s.size() >= strTail.size() &&
           s.compare(s.size() - strTail.size(), strTail.size(), strTail) == 0;
}

bool ReadFile(const std::string& strPath, std::string& strOut) {
    int fd = open(strPath.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    char buf[4096];
    ssize_t n = read(fd, buf, sizeof buf);
    close(fd);
    if (n < 0) return false;
    strOut.assign(buf, size_t(n));
    return true;
}

bool WriteFile(const std::string& strPath, const std::string& strText) {
    int fd = open(strPath.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (fd < 0) return false;
    ssize_t n = write(fd, strText.data(), strText.size());
    close(fd);
    return n == ssize_t(strText.size());
}

// The trigger file lists every trigger with the selected one in brackets.
std::string SelectedTrigger(const std::string& strList) {
    // In "none [kbd-scrolllock] kbd-numlock" a is 5 and b is 20, which gives the 14 characters
    // between them; without brackets the result is empty.
    size_t a = strList.find('[');
    size_t b = strList.find(']', a == std::string::npos ? 0 : a);
    if (a == std::string::npos || b == std::string::npos) return "";
    return strList.substr(a + 1, b - a - 1);
}

}  // namespace

SysfsScrollLed::SysfsScrollLed(const std::string& strLedDir) {
    DIR* d = opendir(strLedDir.c_str());
    if (!d) return;
    std::vector<std::string> aNames;
    while (struct dirent* e = readdir(d)) {
        std::string strName = e->d_name;
        if (EndsWith(strName, "::scrolllock")) aNames.push_back(strName);
    }
    closedir(d);
    // readdir promises no order; sorting makes the choice the same on each run when several
    // keyboards are present.
    std::sort(aNames.begin(), aNames.end());
    for (const std::string& strName : aNames) {
        std::string strDir = strLedDir + "/" + strName;
        if (access((strDir + "/brightness").c_str(), W_OK) != 0) continue;
        strLed = strDir;
        bValid = 1;
        std::string strTriggers;
        if (ReadFile(strLed + "/trigger", strTriggers)) {
            strOldTrigger = SelectedTrigger(strTriggers);
            // The flag is set only after a successful write, so the destructor restores only a
            // trigger that was really replaced.
            if (!strOldTrigger.empty() && strOldTrigger != "none" &&
                WriteFile(strLed + "/trigger", "none"))
                bTriggerChanged = 1;
        }
        break;
    }
}

SysfsScrollLed::~SysfsScrollLed() {
    if (bTriggerChanged) WriteFile(strLed + "/trigger", strOldTrigger);
}

void SysfsScrollLed::SetScrollLock(int bOn) {
    if (bValid) WriteFile(strLed + "/brightness", bOn ? "1" : "0");
}
