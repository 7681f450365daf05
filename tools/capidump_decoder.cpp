// The capidump decoder: message layouts as the program sends and reads
// them (CAPI 1.1, and with --capi20 the few 2.0 layouts it uses), field
// names of the message tables, code texts in UTF-8.
#include "tools/capidump_decoder.h"

#include <cstdio>
#include <cstring>
#include <istream>
#include <ostream>
#include <vector>

#include "capi/capi_message.h"
#include "capi/capi_texte.h"
#include "platform/api/windows1252.h"

using namespace capi;

namespace {

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

std::string Hex(unsigned n, int nDigits) {
    char sz[16];
    std::snprintf(sz, sizeof sz, "0x%0*X", nDigits, n);
    return sz;
}

// Bytes from the message in double quotes: '"' and '\' escaped, bytes
// outside 0x20 to 0x7E as \xNN.
std::string Quoted(const uint8_t* p, size_t n) {
    std::string s = "\"";
    for (size_t i = 0; i < n; ++i) {
        uint8_t c = p[i];
        if (c == '"' || c == '\\') {
            s += '\\';
            s += char(c);
        } else if (c < 0x20 || c > 0x7E) {
            char sz[8];
            std::snprintf(sz, sizeof sz, "\\x%02X", c);
            s += sz;
        } else {
            s += char(c);
        }
    }
    return s + "\"";
}

std::string QuotedText(const char* sz) {
    return Quoted(reinterpret_cast<const uint8_t*>(sz), std::strlen(sz));
}

std::string Utf8(const char* sz) {
    return Windows1252ToUtf8(sz, std::strlen(sz));
}

// Writes the parameters of one message as name=value pairs, stopping at the
// first field that does not lie wholly inside the message.
class FieldWriter {
public:
    FieldWriter(const uint8_t* pMsg, size_t nLen, std::string& strOut)
        : pMsg_(pMsg), nLen_(nLen), nPos_(kHeaderLen), s_(strOut) {}

    bool bCut() const { return bCut_; }
    // Bytes of the message not yet written.
    size_t Remaining() const { return bCut_ || nPos_ >= nLen_ ? 0 : nLen_ - nPos_; }

    void Id16(const char* szName) { Int(szName, 2, 4, false); }
    void Id32(const char* szName) { Int(szName, 4, 8, false); }
    void Byte(const char* szName) { Int(szName, 1, 2, false); }
    void Dec8(const char* szName) { Int(szName, 1, 0, true); }
    void Dec16(const char* szName) { Int(szName, 2, 0, true); }
    void Info(const char* szName) {
        uint32_t w;
        if (!Take(2, w)) return;
        char sz[kInfoTextSize];
        Put(szName, Hex(w, 4) + " \"" + Utf8(FormatInfoText(sz, uint16_t(w))) + "\"");
    }
    void Char(const char* szName) {
        if (!Room(1)) return;
        Put(szName, Quoted(pMsg_ + nPos_, 1));
        nPos_ += 1;
    }
    // A structure as hex bytes, its length byte included.
    void StructHex(const char* szName) {
        const uint8_t* p;
        size_t n;
        if (!Struct(p, n)) return;
        std::string v;
        char sz[4];
        for (const uint8_t* q = p - 1; q < p + n; ++q) {
            std::snprintf(sz, sizeof sz, "%02X", *q);
            v += sz;
        }
        Put(szName, v);
    }
    // A structure's content bytes in quotes.
    void StructQuoted(const char* szName) {
        const uint8_t* p;
        size_t n;
        if (Struct(p, n)) Put(szName, Quoted(p, n));
    }
    // A party number structure; bCAPI20 reads the 2.0 calling number.
    void Party(bool bCAPI20Layout) {
        const uint8_t* p;
        size_t n;
        if (!Struct(p, n)) return;
        PutParty(p, n, pMsg_[nStructAt_], bCAPI20Layout, s_);
    }
    void SkipStruct() {
        const uint8_t* p;
        size_t n;
        Struct(p, n);
    }
    // The rest of the message as hex bytes.
    void Rest(const char* szName) {
        if (bCut_ || nPos_ >= nLen_) return;
        std::string v;
        char sz[4];
        for (size_t i = nPos_; i < nLen_; ++i) {
            std::snprintf(sz, sizeof sz, "%02X", pMsg_[i]);
            v += sz;
        }
        Put(szName, v);
        nPos_ = nLen_;
    }
    // Reads an integer without printing it (for derived values).
    bool Peek16(uint32_t& w) const {
        if (bCut_ || nPos_ + 2 > nLen_) return false;
        w = PeekWord(pMsg_ + nPos_);
        return true;
    }

    static void PutParty(const uint8_t* p, size_t n, uint8_t cLen, bool bCAPI20Layout,
                         std::string& s) {
        if (cLen == 0 || (!bCAPI20Layout && n == 0)) {
            s += " number=\"<unbekannt>\" type=\" --\"";
            return;
        }
        if (bCAPI20Layout) {
            size_t nSkip = n < 2 ? n : 2;
            s += " number=" + Quoted(p + nSkip, n - nSkip) + " type=\" --\"";
            return;
        }
        char szType[kPartyTypeSize];
        PartyTypeText(p[0], szType);
        s += " number=" + Quoted(p + 1, n - 1) + " type=" + QuotedText(szType);
    }

private:
    bool Room(size_t n) {
        if (bCut_) return false;
        if (nPos_ + n > nLen_) {
            bCut_ = true;
            return false;
        }
        return true;
    }
    bool Take(size_t n, uint32_t& v) {
        if (!Room(n)) return false;
        v = 0;
        for (size_t i = 0; i < n; ++i) v |= uint32_t(pMsg_[nPos_ + i]) << (8 * i);
        nPos_ += n;
        return true;
    }
    void Int(const char* szName, size_t nBytes, int nHexDigits, bool bDecimal) {
        uint32_t v;
        if (!Take(nBytes, v)) return;
        Put(szName, bDecimal ? std::to_string(v) : Hex(v, nHexDigits));
    }
    // A structure clipped to the message; a clipped one is printed as far as
    // it goes and marks the line as cut short.
    bool Struct(const uint8_t*& p, size_t& n) {
        if (!Room(1)) return false;
        nStructAt_ = nPos_;
        size_t nWant = pMsg_[nPos_++];
        n = nWant <= nLen_ - nPos_ ? nWant : nLen_ - nPos_;
        p = pMsg_ + nPos_;
        nPos_ += n;
        if (n < nWant) bCut_ = true;
        return true;
    }
    void Put(const char* szName, const std::string& strValue) {
        s_ += ' ';
        s_ += szName;
        s_ += '=';
        s_ += strValue;
    }

    const uint8_t* pMsg_;
    size_t nLen_;
    size_t nPos_;
    size_t nStructAt_ = 0;
    std::string& s_;
    bool bCut_ = false;
};

bool ParseCode(const std::string& strCode, unsigned nMax, unsigned& nCode) {
    std::string s = strCode;
    if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) s = s.substr(2);
    if (s.empty() || s.size() > 8) return false;
    unsigned long n = 0;
    for (char c : s) {
        int v = HexValue(c);
        if (v < 0) return false;
        n = n * 16 + unsigned(v);
    }
    if (n > nMax) return false;
    nCode = unsigned(n);
    return true;
}

}  // namespace

bool CapidumpDecoder::ParseHex(const std::string& strHex, std::string& strBytes,
                               std::string& strError) {
    strBytes.clear();
    int nHigh = -1;
    for (char c : strHex) {
        if (IsBlank(c)) continue;
        int v = HexValue(c);
        if (v < 0) {
            char sz[64];
            if (uint8_t(c) >= 0x21 && uint8_t(c) <= 0x7E)
                std::snprintf(sz, sizeof sz, "not a hex digit: '%c'", c);
            else
                std::snprintf(sz, sizeof sz, "not a hex digit: byte 0x%02X", uint8_t(c));
            strError = sz;
            return false;
        }
        if (nHigh < 0) {
            nHigh = v;
        } else {
            strBytes += char(nHigh * 16 + v);
            nHigh = -1;
        }
    }
    if (nHigh >= 0) {
        strError = "odd number of hex digits";
        return false;
    }
    return true;
}

bool CapidumpDecoder::DecodeInput(const std::string& strInput, std::string& strLine,
                                  std::string& strError) const {
    std::string strHex = strInput;
    std::string strPrefix;
    bool bDirectionKnown = false, bReceived = false;
    // A wire-log line: "put <applid> <hex>" or "get <applid> <hex>".
    size_t i = 0;
    while (i < strHex.size() && IsBlank(strHex[i])) ++i;
    const bool bDirectionWord =
        (strHex.compare(i, 3, "put") == 0 || strHex.compare(i, 3, "get") == 0) &&
        (i + 3 == strHex.size() || IsBlank(strHex[i + 3]));
    if (bDirectionWord) {
        bDirectionKnown = true;
        bReceived = strHex[i] == 'g';
        const std::string strWord = strHex.substr(i, 3);
        size_t j = i + 3;
        while (j < strHex.size() && IsBlank(strHex[j])) ++j;
        if (j == strHex.size()) {
            strError = "wire-log line without a message after '" + strWord + "'";
            return false;
        }
        size_t nStart = j;
        while (j < strHex.size() && strHex[j] >= '0' && strHex[j] <= '9') ++j;
        if (j == nStart || j - nStart > 5 || (j < strHex.size() && !IsBlank(strHex[j]))) {
            strError = "wire-log line without an application id";
            return false;
        }
        const std::string strApplId = strHex.substr(nStart, j - nStart);
        strPrefix = strWord + " " + strApplId + " ";
        strHex = strHex.substr(j);
        bool bRest = false;
        for (char c : strHex) bRest = bRest || !IsBlank(c);
        if (!bRest) {
            strError = "wire-log line without a message after '" + strWord + " " + strApplId + "'";
            return false;
        }
    }
    std::string strBytes;
    if (!ParseHex(strHex, strBytes, strError)) return false;
    if (strBytes.size() < kHeaderLen) {
        strError = "message too short: " + std::to_string(strBytes.size()) +
                   " bytes, a CAPI message has at least 8";
        return false;
    }
    const uint8_t* p = reinterpret_cast<const uint8_t*>(strBytes.data());
    uint16_t wLength = PeekWord(p);
    if (wLength != strBytes.size()) {
        strError = "length word says " + std::to_string(wLength) + " bytes, " +
                   std::to_string(strBytes.size()) + " given";
        return false;
    }
    if (wLength > kMaxMsgLen) {
        strError = "message of " + std::to_string(wLength) + " bytes exceeds the 180-byte maximum";
        return false;
    }
    strLine = strPrefix + DecodeMessage(p, wLength, bReceived, bDirectionKnown);
    return true;
}

std::string CapidumpDecoder::DecodeMessage(const uint8_t* pMsg, size_t nLen, bool bReceived,
                                           bool bDirectionKnown) const {
    uint8_t cCommand = pMsg[4];
    uint8_t cSub = DispatchSubCommand(pMsg[5], bCAPI20);
    if (!bDirectionKnown) bReceived = cSub == SUB_CONF || cSub == SUB_IND;
    // A 2.0 driver's INFO (0x08) as the program reads it.
    if (bCAPI20 && bReceived && cCommand == CMD_DATA) cCommand = CMD_INFO;

    char szCommand[kCommandTextSize], szSub[kSubCommandTextSize];
    std::string s = Utf8(FormatCommandText(szCommand, cCommand)) + " " +
                    Utf8(FormatSubCommandText(szSub, cSub));
    s += " len=" + std::to_string(PeekWord(pMsg)) + " appl=" + std::to_string(PeekWord(pMsg + 2)) +
         " msgno=" + std::to_string(PeekWord(pMsg + 6));

    FieldWriter f(pMsg, nLen, s);
    auto OneId = [&](const char* szName) {
        // With a 2.0 driver the one-value messages carry a 32-bit identifier,
        // but the program's own keep the 1.1 length of 10 bytes: then the
        // identifier is the low word that lies inside the message.
        if (bCAPI20 && f.Remaining() >= 4)
            f.Id32(szName);
        else
            f.Id16(szName);
    };
    switch ((cCommand << 8) | cSub) {
        // ---- sent by the program
        case (CMD_CONNECT << 8) | SUB_REQ:
            f.Byte("controller");
            f.Byte("Bchannel");
            f.Id32("infomask");
            f.Dec8("SI");
            f.Dec8("addSI");
            f.Char("EAZ");
            f.Party(false);
            break;
        case (CMD_CONNECT << 8) | SUB_RESP:
            if (bCAPI20) {
                f.Id32("PLCI");
                f.Id16("reject");
            } else {
                f.Id16("PLCI");
                f.Byte("reject");
            }
            break;
        case (CMD_CONNECT_ACTIVE << 8) | SUB_RESP:
        case (CMD_DISCONNECT << 8) | SUB_RESP:
        case (CMD_INFO << 8) | SUB_RESP:
        case (CMD_DATA << 8) | SUB_RESP:
        case (CMD_LISTEN_B3 << 8) | SUB_REQ:
            OneId("PLCI");
            break;
        case (CMD_CONNECT_B3_ACTIVE << 8) | SUB_RESP:
        case (CMD_DISCONNECT_B3 << 8) | SUB_RESP:
        case (CMD_RESET_B3 << 8) | SUB_RESP:
            OneId("NCCI");
            break;
        case (CMD_DISCONNECT << 8) | SUB_REQ:
            f.Id16("PLCI");
            f.Byte("cause");
            break;
        case (CMD_LISTEN << 8) | SUB_REQ:
            if (bCAPI20) {
                f.Id32("controller");
                f.Id32("infomask");
                f.Id32("CIPmask");
            } else {
                f.Byte("controller");
                f.Id32("infomask");
                f.Id16("EAZmask");
                f.Id16("SImask");
            }
            break;
        case (CMD_INFO << 8) | SUB_REQ:
            f.Id16("PLCI");
            f.Id32("infomask");
            break;
        case (CMD_SELECT_B2_PROTOCOL << 8) | SUB_REQ:
            f.Id16("PLCI");
            f.Byte("B2");
            f.StructHex("DLPD");
            break;
        case (CMD_SELECT_B3_PROTOCOL << 8) | SUB_REQ:
            f.Id16("PLCI");
            f.Byte("B3");
            f.StructHex("NCPD");
            break;
        case (CMD_CONNECT_B3 << 8) | SUB_REQ:
            f.Id16("PLCI");
            f.StructHex("NCPI");
            break;
        case (CMD_CONNECT_B3 << 8) | SUB_RESP:
            f.Id16("NCCI");
            f.Byte("reject");
            f.StructHex("NCPI");
            break;
        case (CMD_DISCONNECT_B3 << 8) | SUB_REQ:
            f.Id16("NCCI");
            f.StructHex("NCPI");
            break;
        case (CMD_DATA_B3 << 8) | SUB_REQ:
            f.Id16("NCCI");
            f.Dec16("datalength");
            f.Id32("data");
            f.Dec8("blocknumber");
            f.Id16("flags");
            break;
        case (CMD_DATA_B3 << 8) | SUB_RESP:
            f.Id16("NCCI");
            f.Dec8("blocknumber");
            break;
        // ---- read by the program
        case (CMD_CONNECT << 8) | SUB_IND:
            if (bCAPI20) {
                f.Id32("PLCI");
                uint32_t wCIP = 0;
                bool bCIP = f.Peek16(wCIP);
                f.Id16("CIP");
                if (bCIP) s += " SI=" + std::to_string(SIFromCIP(uint16_t(wCIP)));
                f.SkipStruct();  // called party number
                f.Party(true);
            } else {
                f.Id16("PLCI");
                f.Byte("controller");
                f.Dec8("SI");
                f.Dec8("addSI");
                f.Char("EAZ");
                f.Party(false);
            }
            break;
        case (CMD_CONNECT_ACTIVE << 8) | SUB_IND:
            f.Id16("PLCI");
            f.Party(false);
            break;
        case (CMD_CONNECT << 8) | SUB_CONF:
        case (CMD_DISCONNECT << 8) | SUB_CONF:
        case (CMD_DISCONNECT << 8) | SUB_IND:
        case (CMD_INFO << 8) | SUB_CONF:
        case (CMD_SELECT_B2_PROTOCOL << 8) | SUB_CONF:
        case (CMD_SELECT_B3_PROTOCOL << 8) | SUB_CONF:
        case (CMD_LISTEN_B3 << 8) | SUB_CONF:
            f.Id16("PLCI");
            f.Info("info");
            break;
        case (CMD_DISCONNECT_B3 << 8) | SUB_CONF:
        case (CMD_DISCONNECT_B3 << 8) | SUB_IND:
            f.Id16("NCCI");
            f.Info("info");
            break;
        case (CMD_LISTEN << 8) | SUB_CONF:
            if (bCAPI20)
                f.Id32("controller");
            else
                f.Byte("controller");
            f.Info("info");
            break;
        case (CMD_INFO << 8) | SUB_IND:
            f.Id16("PLCI");
            f.Id16("infonumber");
            f.StructQuoted("element");
            break;
        case (CMD_DATA << 8) | SUB_IND:
            f.Id16("PLCI");
            f.Rest("params");
            break;
        case (CMD_CONNECT_B3 << 8) | SUB_CONF:
            f.Id16("PLCI");
            f.Id16("NCCI");
            f.Info("info");
            break;
        case (CMD_CONNECT_B3 << 8) | SUB_IND:
            f.Id16("NCCI");
            f.Id16("PLCI");
            break;
        case (CMD_CONNECT_B3_ACTIVE << 8) | SUB_IND:
        case (CMD_RESET_B3 << 8) | SUB_IND:
            f.Id16("NCCI");
            break;
        case (CMD_DATA_B3 << 8) | SUB_CONF:
            f.Id16("NCCI");
            f.Dec8("blocknumber");
            f.Info("info");
            break;
        case (CMD_DATA_B3 << 8) | SUB_IND:
            f.Id16("NCCI");
            f.Dec16("datalength");
            f.Id32("data");
            f.Dec8("blocknumber");
            break;
        default:
            // A message the program neither sends nor reads: its bytes.
            f.Rest("params");
            break;
    }
    if (f.bCut()) s += " (cut short)";
    return s;
}

bool CapidumpDecoder::DecodeParty(const std::string& strHex, std::string& strLine,
                                  std::string& strError) const {
    std::string strBytes;
    if (!ParseHex(strHex, strBytes, strError)) return false;
    if (strBytes.empty()) {
        strError = "no party number structure given";
        return false;
    }
    const uint8_t* p = reinterpret_cast<const uint8_t*>(strBytes.data());
    size_t nWant = p[0];
    size_t nHave = strBytes.size() - 1;
    if (nHave > nWant) {
        strError = "structure length says " + std::to_string(nWant) + " bytes, " +
                   std::to_string(nHave) + " given";
        return false;
    }
    strLine.clear();
    FieldWriter::PutParty(p + 1, nHave, p[0], bCAPI20, strLine);
    strLine.erase(0, 1);  // the leading blank
    if (nHave < nWant) strLine += " (cut short)";
    return true;
}

bool CapidumpDecoder::CodeText(const std::string& strKind, const std::string& strCode,
                               std::string& strText, std::string& strError) {
    unsigned nCode = 0;
    char sz[kInfoTextSize];
    unsigned nMax = strKind == "info" ? 0xFFFF : 0xFF;
    if (strKind != "info" && strKind != "command" && strKind != "subcommand" &&
        strKind != "cause") {
        strError = "unknown table '" + strKind + "' (info, command, subcommand or cause)";
        return false;
    }
    if (!ParseCode(strCode, nMax, nCode)) {
        strError = "not a " + std::string(nMax == 0xFF ? "byte" : "16-bit") + " hex code: '" +
                   strCode + "'";
        return false;
    }
    if (strKind == "info")
        FormatInfoText(sz, uint16_t(nCode));
    else if (strKind == "command")
        FormatCommandText(sz, uint8_t(nCode));
    else if (strKind == "subcommand")
        FormatSubCommandText(sz, uint8_t(nCode));
    else
        FormatCauseText(sz, uint8_t(nCode));
    strText = Utf8(sz);
    return true;
}

namespace {

const char kUsage[] =
    "usage: capidump [--capi20] [HEX...]       decode messages (standard input without HEX)\n"
    "       capidump --text info|command|subcommand|cause CODE\n"
    "       capidump [--capi20] --party HEX\n";

}  // namespace

int CapidumpMain(int argc, const char* const* argv, std::istream& in, std::ostream& out,
                 std::ostream& err) {
    bool bCAPI20 = false;
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) args.push_back(argv[i]);
    size_t i = 0;
    if (i < args.size() && args[i] == "--capi20") {
        bCAPI20 = true;
        ++i;
    }
    CapidumpDecoder decoder(bCAPI20);
    std::string strLine, strError;

    if (i < args.size() && (args[i] == "--help" || args[i] == "-h")) {
        out << kUsage;
        return 0;
    }
    if (i < args.size() && args[i] == "--text") {
        if (args.size() - i != 3) {
            err << kUsage;
            return 2;
        }
        if (!CapidumpDecoder::CodeText(args[i + 1], args[i + 2], strLine, strError)) {
            err << "capidump: " << strError << "\n";
            return 2;
        }
        out << strLine << "\n";
        return 0;
    }
    if (i < args.size() && args[i] == "--party") {
        std::string strHex;
        for (size_t j = i + 1; j < args.size(); ++j) strHex += args[j] + " ";
        if (i + 1 >= args.size()) {
            err << kUsage;
            return 2;
        }
        if (!decoder.DecodeParty(strHex, strLine, strError)) {
            err << "capidump: " << strError << "\n";
            return 2;
        }
        out << strLine << "\n";
        return 0;
    }
    for (size_t j = i; j < args.size(); ++j) {
        if (args[j].size() > 1 && args[j][0] == '-') {
            err << "capidump: unknown option '" << args[j] << "'\n" << kUsage;
            return 2;
        }
    }

    int nStatus = 0;
    auto Decode = [&](const std::string& strInput, const std::string& strWhere) {
        if (decoder.DecodeInput(strInput, strLine, strError)) {
            out << strLine << "\n";
        } else {
            err << "capidump: " << strWhere << strError << "\n";
            nStatus = 2;
        }
    };
    // Byte pairs given as separate words ("capidump 11 00 01 ...") can only be
    // one message: no single pair is one. Words of at most two characters are
    // taken as such pairs, and one that is not two hex digits is named on its
    // own. A direction word and an application id in front ("capidump put 1
    // ...") make the words one wire-log line.
    bool bWirePrefix = args.size() - i >= 2 && (args[i] == "put" || args[i] == "get") &&
                       !args[i + 1].empty() && args[i + 1].size() <= 5 &&
                       args[i + 1].find_first_not_of("0123456789") == std::string::npos;
    size_t nFirstPair = bWirePrefix ? i + 2 : i;
    bool bPairs = args.size() - i > 1;
    for (size_t j = nFirstPair; j < args.size() && bPairs; ++j) bPairs = args[j].size() <= 2;
    if (bPairs || bWirePrefix) {
        for (size_t j = nFirstPair; j < args.size(); ++j) {
            const std::string& a = args[j];
            if (a.size() > 2 || (a.size() == 2 && HexValue(a[0]) >= 0 && HexValue(a[1]) >= 0))
                continue;
            err << "capidump: argument " << (j - i + 1)
                << ": not a hex byte pair: " << QuotedText(a.c_str()) << "\n";
            return 2;
        }
        std::string strJoined;
        for (size_t j = i; j < args.size(); ++j) strJoined += args[j] + " ";
        Decode(strJoined, "");
        return nStatus;
    }
    if (i < args.size()) {
        for (size_t j = i; j < args.size(); ++j)
            Decode(args[j],
                   args.size() - i > 1 ? "argument " + std::to_string(j - i + 1) + ": " : "");
        return nStatus;
    }
    std::string strInput;
    for (size_t nLine = 1; std::getline(in, strInput); ++nLine) {
        bool bBlank = true;
        for (char c : strInput) bBlank = bBlank && IsBlank(c);
        if (bBlank) continue;
        Decode(strInput, "line " + std::to_string(nLine) + ": ");
    }
    return nStatus;
}
