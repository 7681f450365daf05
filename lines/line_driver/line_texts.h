// SPDX-License-Identifier: GPL-3.0-or-later
// Texts the real lines' connections share in their state and trace lines:
// a text from outside made safe to show (the reason for a socket error,
// ErrnoReason, is util/errno_reason.h).
#pragma once

#include <string>
#include <string_view>

#include "util/errno_reason.h"

namespace lines {

// A text from outside as it may stand in a trace: printable, at most 60
// bytes, "..." after a longer one.
std::string Shown(std::string_view s);

}  // namespace lines
