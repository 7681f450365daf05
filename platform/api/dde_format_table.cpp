// SPDX-License-Identifier: GPL-3.0-or-later
// The program-wide table of format names (one thread).
#include "platform/api/dde_format_table.h"

#include <vector>

#include "platform/api/win_constants.h"

namespace {
// Hands out format numbers by position: a new name is appended to one process-wide list, and its
// index plus 0xC000 is its number, so entries must never be removed or reordered. CF_TEXT bypasses
// the list in both directions.
constexpr uint16_t kFirstRegistered = 0xC000;
std::vector<std::string>& Registered() {
    static std::vector<std::string> aNames;
    return aNames;
}
}  // namespace

uint16_t DdeFormatTable::FormatFromName(const std::string& strName) {
    if (strName == "CF_TEXT") return CF_TEXT;
    std::vector<std::string>& aNames = Registered();
    for (size_t i = 0; i < aNames.size(); ++i)
        if (aNames[i] == strName) return uint16_t(kFirstRegistered + i);
    // The last number given is 0xC000 + 0x3FFE = 0xFFFE. After that new names get 0, while known
    // ones are still found above.
    if (aNames.size() >= 0x3FFF) return 0;
    aNames.push_back(strName);
    return uint16_t(kFirstRegistered + aNames.size() - 1);
}

std::string DdeFormatTable::NameOfFormat(uint16_t wFormat) {
    if (wFormat == CF_TEXT) return "CF_TEXT";
    std::vector<std::string>& aNames = Registered();
    if (wFormat >= kFirstRegistered && size_t(wFormat - kFirstRegistered) < aNames.size())
        return aNames[wFormat - kFirstRegistered];
    return "";
}
