// SPDX-License-Identifier: GPL-3.0-or-later
// The texts the real lines' connections share.
#include "lines/line_driver/line_texts.h"

#include <cstdint>

namespace lines {

std::string Shown(std::string_view s) {
    std::string r;
    for (size_t i = 0; i < s.size() && i < 60; ++i) {
        unsigned char c = uint8_t(s[i]);
        r += (c >= 0x20 && c < 0x7F) ? char(c) : '?';
    }
    if (s.size() > 60) r += "...";
    return r;
}

}  // namespace lines
