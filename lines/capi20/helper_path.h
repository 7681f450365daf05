// SPDX-License-Identifier: GPL-3.0-or-later
// Where the capi20 driver finds its helper program rufwacht-capi20: beside
// the driver library (the build tree), else in a libexec folder above it
// (an installed tree, whatever its prefix or DESTDIR).
#pragma once

#include <string>

namespace lines {

// strDriverDir: the folder of the driver library. The first candidate that
// is an executable file, else the one beside the driver.
std::string HelperPath(const std::string& strDriverDir);

}  // namespace lines
