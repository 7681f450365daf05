// SPDX-License-Identifier: GPL-3.0-or-later
// The capidump decoder: message layouts as the program sends and reads
// them (CAPI 1.1, and with --capi20 the few 2.0 layouts it uses), field
// names of the message tables, code texts in UTF-8.
//
// The layouts, as the table kLayouts codes them and the field writer walks
// them. Numbers are little-endian; a struct is a length byte and that many
// bytes. Rows marked 1.1 hold without --capi20, rows marked 2.0 with it; the
// others hold in both.
//
//   message := length:word applid:word command:byte subcommand:byte msgno:word params
//
// Sent by the program:
//   CONNECT REQ                 := controller:byte Bchannel:byte infomask:dword SI:dec8
//                                  addSI:dec8 EAZ:char party
//   CONNECT RESP (1.1)          := PLCI:word reject:byte
//   CONNECT RESP (2.0)          := PLCI:dword reject:word
//   CONNECT_ACTIVE RESP         := PLCI:id
//   DISCONNECT REQ              := PLCI:word cause:byte
//   DISCONNECT RESP             := PLCI:id
//   LISTEN REQ (1.1)            := controller:byte infomask:dword EAZmask:word SImask:word
//   LISTEN REQ (2.0)            := controller:dword infomask:dword CIPmask:dword
//   INFO REQ                    := PLCI:word infomask:dword
//   INFO RESP                   := PLCI:id
//   DATA RESP                   := PLCI:id
//   SELECT_B2_PROTOCOL REQ      := PLCI:word B2:byte DLPD:struct
//   SELECT_B3_PROTOCOL REQ      := PLCI:word B3:byte NCPD:struct
//   LISTEN_B3 REQ               := PLCI:id
//   CONNECT_B3 REQ              := PLCI:word NCPI:struct
//   CONNECT_B3 RESP             := NCCI:word reject:byte NCPI:struct
//   CONNECT_B3_ACTIVE RESP      := NCCI:id
//   DISCONNECT_B3 REQ           := NCCI:word NCPI:struct
//   DISCONNECT_B3 RESP          := NCCI:id
//   DATA_B3 REQ                 := NCCI:word datalength:dec16 data:dword blocknumber:dec8
//                                  flags:word
//   DATA_B3 RESP                := NCCI:word blocknumber:dec8
//   RESET_B3 RESP               := NCCI:id
// Read by the program:
//   CONNECT CONF                := PLCI:word info
//   CONNECT IND (1.1)           := PLCI:word controller:byte SI:dec8 addSI:dec8 EAZ:char party
//   CONNECT IND (2.0)           := PLCI:dword CIP:word called:struct party20
//   CONNECT_ACTIVE IND          := PLCI:word party
//   DISCONNECT CONF             := PLCI:word info
//   DISCONNECT IND              := PLCI:word info
//   LISTEN CONF (1.1)           := controller:byte info
//   LISTEN CONF (2.0)           := controller:dword info
//   INFO CONF                   := PLCI:word info
//   INFO IND                    := PLCI:word infonumber:word element:quoted
//   DATA IND                    := PLCI:word params:rest
//   SELECT_B2_PROTOCOL CONF     := PLCI:word info
//   SELECT_B3_PROTOCOL CONF     := PLCI:word info
//   LISTEN_B3 CONF              := PLCI:word info
//   CONNECT_B3 CONF             := PLCI:word NCCI:word info
//   CONNECT_B3 IND              := NCCI:word PLCI:word
//   CONNECT_B3_ACTIVE IND       := NCCI:word
//   DISCONNECT_B3 CONF          := NCCI:word info
//   DISCONNECT_B3 IND           := NCCI:word info
//   DATA_B3 CONF                := NCCI:word blocknumber:dec8 info
//   DATA_B3 IND                 := NCCI:word datalength:dec16 data:dword blocknumber:dec8
//   RESET_B3 IND                := NCCI:word
// Any other message:
//   params                      := params:rest
//
//   id      := word, or with --capi20 a dword where the message holds one: the
//              program's own one-value messages keep the 1.1 length of 10 bytes
//   info    := word, printed with its text
//   party   := struct of type:byte digits, printed as number= and type=;
//              the empty struct is "<unbekannt>"
//   party20 := struct of type:byte presentation:byte digits, the type " --"
//   CIP     := also printed as the SI the program derives from it
//   byte, word, dword and id print in hex; dec8 and dec16 in decimal; char
//   and quoted in double quotes; struct as hex bytes with its length byte;
//   rest is the remaining bytes in hex. Where a field does not lie wholly
//   inside the message, the line stops there and ends in " (cut short)".
#include "tools/capidump_decoder.h"

#include <cstdio>
#include <cstring>
#include <istream>
#include <ostream>
#include <vector>

#include "capi/capi_message.h"
#include "capi/capi_texte.h"
#include "util/windows_1252.h"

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
    return Windows1252ForTerminal(sz);
}

// The kinds of fields of the grammar above.
enum class Field : uint8_t {
    End,  // closes a layout's fields
    Byte,
    Dec8,
    Dec16,
    Word,
    Dword,
    Id,
    Info,
    Char,
    Struct,
    Quoted,
    SkipStruct,
    Party,
    Party20,
    Cip,
    Rest,
};

struct LayoutField {
    Field kind = Field::End;
    const char* szName = nullptr;
};

enum class Version : uint8_t { Both, Capi11, Capi20 };

// One row of the table: the message, the driver version it holds for, and
// its fields in order.
struct Layout {
    uint8_t cCommand;
    uint8_t cSub;
    Version version;
    LayoutField aFields[8];
};

constexpr Field kByte = Field::Byte, kDec8 = Field::Dec8, kDec16 = Field::Dec16,
                kWord = Field::Word, kDword = Field::Dword, kId = Field::Id, kInfo = Field::Info,
                kChar = Field::Char, kStruct = Field::Struct, kQuoted = Field::Quoted,
                kSkipStruct = Field::SkipStruct, kParty = Field::Party, kParty20 = Field::Party20,
                kCip = Field::Cip, kRest = Field::Rest;
constexpr Version kBoth = Version::Both, k11 = Version::Capi11, k20 = Version::Capi20;

constexpr Layout kLayouts[] = {
    // ---- sent by the program
    {CMD_CONNECT,
     SUB_REQ,
     kBoth,
     {{kByte, "controller"},
      {kByte, "Bchannel"},
      {kDword, "infomask"},
      {kDec8, "SI"},
      {kDec8, "addSI"},
      {kChar, "EAZ"},
      {kParty}}},
    {CMD_CONNECT, SUB_RESP, k11, {{kWord, "PLCI"}, {kByte, "reject"}}},
    {CMD_CONNECT, SUB_RESP, k20, {{kDword, "PLCI"}, {kWord, "reject"}}},
    {CMD_CONNECT_ACTIVE, SUB_RESP, kBoth, {{kId, "PLCI"}}},
    {CMD_DISCONNECT, SUB_REQ, kBoth, {{kWord, "PLCI"}, {kByte, "cause"}}},
    {CMD_DISCONNECT, SUB_RESP, kBoth, {{kId, "PLCI"}}},
    {CMD_LISTEN,
     SUB_REQ,
     k11,
     {{kByte, "controller"}, {kDword, "infomask"}, {kWord, "EAZmask"}, {kWord, "SImask"}}},
    {CMD_LISTEN, SUB_REQ, k20, {{kDword, "controller"}, {kDword, "infomask"}, {kDword, "CIPmask"}}},
    {CMD_INFO, SUB_REQ, kBoth, {{kWord, "PLCI"}, {kDword, "infomask"}}},
    {CMD_INFO, SUB_RESP, kBoth, {{kId, "PLCI"}}},
    {CMD_DATA, SUB_RESP, kBoth, {{kId, "PLCI"}}},
    {CMD_SELECT_B2_PROTOCOL, SUB_REQ, kBoth, {{kWord, "PLCI"}, {kByte, "B2"}, {kStruct, "DLPD"}}},
    {CMD_SELECT_B3_PROTOCOL, SUB_REQ, kBoth, {{kWord, "PLCI"}, {kByte, "B3"}, {kStruct, "NCPD"}}},
    {CMD_LISTEN_B3, SUB_REQ, kBoth, {{kId, "PLCI"}}},
    {CMD_CONNECT_B3, SUB_REQ, kBoth, {{kWord, "PLCI"}, {kStruct, "NCPI"}}},
    {CMD_CONNECT_B3, SUB_RESP, kBoth, {{kWord, "NCCI"}, {kByte, "reject"}, {kStruct, "NCPI"}}},
    {CMD_CONNECT_B3_ACTIVE, SUB_RESP, kBoth, {{kId, "NCCI"}}},
    {CMD_DISCONNECT_B3, SUB_REQ, kBoth, {{kWord, "NCCI"}, {kStruct, "NCPI"}}},
    {CMD_DISCONNECT_B3, SUB_RESP, kBoth, {{kId, "NCCI"}}},
    {CMD_DATA_B3,
     SUB_REQ,
     kBoth,
     {{kWord, "NCCI"},
      {kDec16, "datalength"},
      {kDword, "data"},
      {kDec8, "blocknumber"},
      {kWord, "flags"}}},
    {CMD_DATA_B3, SUB_RESP, kBoth, {{kWord, "NCCI"}, {kDec8, "blocknumber"}}},
    {CMD_RESET_B3, SUB_RESP, kBoth, {{kId, "NCCI"}}},
    // ---- read by the program
    {CMD_CONNECT, SUB_CONF, kBoth, {{kWord, "PLCI"}, {kInfo, "info"}}},
    {CMD_CONNECT,
     SUB_IND,
     k11,
     {{kWord, "PLCI"},
      {kByte, "controller"},
      {kDec8, "SI"},
      {kDec8, "addSI"},
      {kChar, "EAZ"},
      {kParty}}},
    {CMD_CONNECT, SUB_IND, k20, {{kDword, "PLCI"}, {kCip, "CIP"}, {kSkipStruct}, {kParty20}}},
    {CMD_CONNECT_ACTIVE, SUB_IND, kBoth, {{kWord, "PLCI"}, {kParty}}},
    {CMD_DISCONNECT, SUB_CONF, kBoth, {{kWord, "PLCI"}, {kInfo, "info"}}},
    {CMD_DISCONNECT, SUB_IND, kBoth, {{kWord, "PLCI"}, {kInfo, "info"}}},
    {CMD_LISTEN, SUB_CONF, k11, {{kByte, "controller"}, {kInfo, "info"}}},
    {CMD_LISTEN, SUB_CONF, k20, {{kDword, "controller"}, {kInfo, "info"}}},
    {CMD_INFO, SUB_CONF, kBoth, {{kWord, "PLCI"}, {kInfo, "info"}}},
    {CMD_INFO, SUB_IND, kBoth, {{kWord, "PLCI"}, {kWord, "infonumber"}, {kQuoted, "element"}}},
    {CMD_DATA, SUB_IND, kBoth, {{kWord, "PLCI"}, {kRest, "params"}}},
    {CMD_SELECT_B2_PROTOCOL, SUB_CONF, kBoth, {{kWord, "PLCI"}, {kInfo, "info"}}},
    {CMD_SELECT_B3_PROTOCOL, SUB_CONF, kBoth, {{kWord, "PLCI"}, {kInfo, "info"}}},
    {CMD_LISTEN_B3, SUB_CONF, kBoth, {{kWord, "PLCI"}, {kInfo, "info"}}},
    {CMD_CONNECT_B3, SUB_CONF, kBoth, {{kWord, "PLCI"}, {kWord, "NCCI"}, {kInfo, "info"}}},
    {CMD_CONNECT_B3, SUB_IND, kBoth, {{kWord, "NCCI"}, {kWord, "PLCI"}}},
    {CMD_CONNECT_B3_ACTIVE, SUB_IND, kBoth, {{kWord, "NCCI"}}},
    {CMD_DISCONNECT_B3, SUB_CONF, kBoth, {{kWord, "NCCI"}, {kInfo, "info"}}},
    {CMD_DISCONNECT_B3, SUB_IND, kBoth, {{kWord, "NCCI"}, {kInfo, "info"}}},
    {CMD_DATA_B3, SUB_CONF, kBoth, {{kWord, "NCCI"}, {kDec8, "blocknumber"}, {kInfo, "info"}}},
    {CMD_DATA_B3,
     SUB_IND,
     kBoth,
     {{kWord, "NCCI"}, {kDec16, "datalength"}, {kDword, "data"}, {kDec8, "blocknumber"}}},
    {CMD_RESET_B3, SUB_IND, kBoth, {{kWord, "NCCI"}}},
};

// A message the program neither sends nor reads: its bytes.
constexpr Layout kUnknownLayout = {0, 0, kBoth, {{kRest, "params"}}};

const Layout& FindLayout(uint8_t cCommand, uint8_t cSub, bool bCAPI20) {
    const Version own = bCAPI20 ? Version::Capi20 : Version::Capi11;
    for (const Layout& l : kLayouts)
        if (l.cCommand == cCommand && l.cSub == cSub &&
            (l.version == Version::Both || l.version == own))
            return l;
    return kUnknownLayout;
}

// Writes the parameters of one message as name=value pairs, stopping at the
// first field that does not lie wholly inside the message.
class FieldWriter {
public:
    FieldWriter(const uint8_t* pMsg, size_t nLen, bool bCAPI20, std::string& strOut)
        : pMsg_(pMsg), nLen_(nLen), nPos_(kHeaderLen), bCAPI20_(bCAPI20), s_(strOut) {}

    // Walks the fields of one layout.
    void Write(const Layout& layout) {
        for (const LayoutField& f : layout.aFields) {
            if (f.kind == Field::End) return;
            Write(f);
        }
    }

    bool bCut() const { return bCut_; }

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
    void Write(const LayoutField& f) {
        switch (f.kind) {
            case Field::End:
                break;
            case Field::Byte:
                Int(f.szName, 1, 2, false);
                break;
            case Field::Dec8:
                Int(f.szName, 1, 0, true);
                break;
            case Field::Dec16:
                Int(f.szName, 2, 0, true);
                break;
            case Field::Word:
                Int(f.szName, 2, 4, false);
                break;
            case Field::Dword:
                Int(f.szName, 4, 8, false);
                break;
            case Field::Id:
                // With a 2.0 driver the one-value messages carry a 32-bit
                // identifier, but the program's own keep the 1.1 length of 10
                // bytes: then the identifier is the low word inside the message.
                if (bCAPI20_ && Remaining() >= 4)
                    Int(f.szName, 4, 8, false);
                else
                    Int(f.szName, 2, 4, false);
                break;
            case Field::Info:
                Info(f.szName);
                break;
            case Field::Char:
                Char(f.szName);
                break;
            case Field::Struct:
                StructHex(f.szName);
                break;
            case Field::Quoted:
                StructQuoted(f.szName);
                break;
            case Field::SkipStruct:
                SkipStruct();
                break;
            case Field::Party:
                Party(false);
                break;
            case Field::Party20:
                Party(true);
                break;
            case Field::Cip:
                Cip(f.szName);
                break;
            case Field::Rest:
                Rest(f.szName);
                break;
        }
    }

    // Bytes of the message not yet written.
    size_t Remaining() const { return bCut_ || nPos_ >= nLen_ ? 0 : nLen_ - nPos_; }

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
    // The CIP value, and the SI the program derives from it.
    void Cip(const char* szName) {
        uint32_t w;
        if (!Take(2, w)) return;
        Put(szName, Hex(w, 4));
        Put("SI", std::to_string(SIFromCIP(uint16_t(w))));
    }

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
    bool bCAPI20_;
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

    FieldWriter f(pMsg, nLen, bCAPI20, s);
    f.Write(FindLayout(cCommand, cSub, bCAPI20));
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
