// SPDX-License-Identifier: GPL-3.0-or-later
// The German reason for a failed socket connect, read or write, by its
// errno: the one text the lines, the publisher and the connection probe
// show.
#pragma once

#include <string>

std::string ErrnoReason(int nErr);
