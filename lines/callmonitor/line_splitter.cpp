// SPDX-License-Identifier: GPL-3.0-or-later
// Splitting the call monitor's byte stream into lines.
#include "lines/callmonitor/line_splitter.h"

#include <cstring>

namespace lines {

void LineSplitter::Feed(const char* p, size_t n) {
    while (n > 0) {
        const char* pLF = static_cast<const char*>(std::memchr(p, '\n', n));
        const size_t nPiece = pLF ? size_t(pLF - p) : n;
        if (!bSkipping_) {
            // The CR of a CR LF still counts into the limit's slack of one.
            if (strPart_.size() + nPiece > kMaxLine + 1) {
                bSkipping_ = true;
                strPart_.clear();
                fnTooLong_();
            } else {
                strPart_.append(p, nPiece);
            }
        }
        if (!pLF) return;
        if (!bSkipping_) {
            std::string_view s = strPart_;
            if (!s.empty() && s.back() == '\r') s.remove_suffix(1);
            if (s.size() > kMaxLine) {
                fnTooLong_();
            } else {
                fnLine_(s);
            }
        }
        strPart_.clear();
        bSkipping_ = false;
        p = pLF + 1;
        n -= nPiece + 1;
    }
}

}  // namespace lines
