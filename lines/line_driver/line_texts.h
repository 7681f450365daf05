// Texts the real lines' connections share in their state and trace lines:
// a text from outside made safe to show, and the reason for a socket error.
#pragma once

#include <string>
#include <string_view>

namespace lines {

// A text from outside as it may stand in a trace: printable, at most 60
// bytes, "..." after a longer one.
std::string Shown(std::string_view s);

// The reason for a failed connect, read or write, by its errno.
std::string ErrnoReason(int nErr);

}  // namespace lines
