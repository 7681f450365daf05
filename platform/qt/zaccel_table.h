// SPDX-License-Identifier: GPL-3.0-or-later
// An accelerator table: virtual keys without shift states, each producing a
// menu command of its window (WM_COMMAND through Kommando).
#pragma once

#include <cstdint>
#include <vector>

// Virtual-key codes of the keys the tables use.
inline constexpr int VK_DELETE = 0x2E;
inline constexpr int VK_F1 = 0x70;
inline constexpr int VK_F2 = 0x71;
inline constexpr int VK_F3 = 0x72;
inline constexpr int VK_F4 = 0x73;
inline constexpr int VK_F5 = 0x74;
inline constexpr int VK_F6 = 0x75;
inline constexpr int VK_F7 = 0x76;
inline constexpr int VK_F8 = 0x77;
inline constexpr int VK_F9 = 0x78;
inline constexpr int VK_F10 = 0x79;
inline constexpr int VK_F11 = 0x7A;
inline constexpr int VK_F12 = 0x7B;

class zAccelTable {
public:
    struct Entry {
        int nVirtualKey;
        uint32_t nCommand;
    };

    zAccelTable() = default;
    explicit zAccelTable(std::vector<Entry> aTable) : aEntries(std::move(aTable)) {}

    void Add(int nVirtualKey, uint32_t nCommand) { aEntries.push_back({nVirtualKey, nCommand}); }
    // The command of a key, 0 when the table has none.
    uint32_t CommandOf(int nVirtualKey) const {
        for (const Entry& e : aEntries)
            if (e.nVirtualKey == nVirtualKey) return e.nCommand;
        return 0;
    }

private:
    std::vector<Entry> aEntries;
};
