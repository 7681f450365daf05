// SPDX-License-Identifier: GPL-3.0-or-later
// The decoder behind capidump: turns CAPI messages given as hex (or lines of
// an isdnsim wire log) into one readable line each, and looks up the code
// texts and party numbers, printing UTF-8.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <string>

class CapidumpDecoder {
public:
    explicit CapidumpDecoder(bool bCAPI20P = false) : bCAPI20(bCAPI20P) {}

    // One input: hex byte pairs (blanks allowed) or a wire-log line
    // ("put 1 11 00 ..."). Returns true with the decoded line, or false with
    // the problem named in strError.
    bool DecodeInput(const std::string& strInput, std::string& strLine,
                     std::string& strError) const;
    // One complete message whose length word matches nLen (8 to 180 bytes).
    std::string DecodeMessage(const uint8_t* pMsg, size_t nLen, bool bReceived,
                              bool bDirectionKnown) const;
    // "--party": one party number structure.
    bool DecodeParty(const std::string& strHex, std::string& strLine, std::string& strError) const;
    // "--text": KIND is info, command, subcommand or cause; CODE in hex.
    static bool CodeText(const std::string& strKind, const std::string& strCode,
                         std::string& strText, std::string& strError);

    // Hex byte pairs, blanks allowed.
    static bool ParseHex(const std::string& strHex, std::string& strBytes, std::string& strError);

private:
    bool bCAPI20;
};

// The program: arguments as given to main; returns the exit status
// (0 good, 2 bad input or usage).
int CapidumpMain(int argc, const char* const* argv, std::istream& in, std::ostream& out,
                 std::ostream& err);
