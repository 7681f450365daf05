// SPDX-License-Identifier: GPL-3.0-or-later
// Whole lines out of a byte stream that TCP splits and merges at will: a
// line ends with LF (a CR before it is dropped); a line longer than
// kMaxLine bytes is dropped whole, up to its LF.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace lines {

class LineSplitter {
public:
    static constexpr size_t kMaxLine = 1000;

    // fnLine gets each whole line, fnTooLong is told once per dropped line.
    LineSplitter(std::function<void(std::string_view)> fnLine, std::function<void()> fnTooLong)
        : fnLine_(std::move(fnLine)), fnTooLong_(std::move(fnTooLong)) {}

    void Feed(const char* p, size_t n);
    // Forgets a partial line (the connection has ended).
    void Reset() {
        strPart_.clear();
        bSkipping_ = false;
    }

private:
    std::function<void(std::string_view)> fnLine_;
    std::function<void()> fnTooLong_;
    std::string strPart_;
    bool bSkipping_ = false;
};

}  // namespace lines
