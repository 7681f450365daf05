// SPDX-License-Identifier: GPL-3.0-or-later
// CAPI 2.0 messages as libcapi20 carries them, and the value tables between
// the program's CAPI 1.1 and CAPI 2.0.
#include "lines/capi20/capi20_translation.h"

#include "capi/capi_coding.h"
#include "wire/number_coding.h"
#include "wire/si_cip.h"

namespace lines {

namespace {

// Calling or connected number: type octet, then the presentation octet
// unless the type octet's extension bit ends the octet group, then digits.
wire::PartyNumber ReadParty(const capi::CodingStruct& s) {
    // An empty structure gives a default number with bPresent false. With 0x01 0x80 and ten digits
    // (12 bytes) the extension bit is clear, so the digits start at index 2; with 0x81 first they
    // would start at index 1.
    wire::PartyNumber nr;
    if (s.nAvail == 0) return nr;
    nr.bPresent = true;
    nr.cType = uint8_t(s.pData[0] & 0x7F);
    size_t i = (s.pData[0] & 0x80) ? 1 : 2;
    // The comparison comes before the subtraction: a lone type octet with its extension bit clear
    // gives i = 2 and nAvail = 1, and the unsigned difference would wrap.
    if (i < s.nAvail) nr.strDigits.assign(reinterpret_cast<const char*>(s.pData + i), s.nAvail - i);
    return nr;
}

// Called number: type octet (extension bit set), digits.
wire::PartyNumber ReadCalled(const capi::CodingStruct& s) {
    // Clearing the extension bit stores the type in the same form ReadParty uses, so 0x81 on the
    // wire becomes 0x01; Write hands 0x80 to WriteNumber when the number goes out again.
    wire::PartyNumber nr = wire::ReadNumber(s);
    nr.cType &= 0x7F;
    return nr;
}

// A structure is its length byte followed by its content, so a single zero byte is a complete
// empty one.
void PutEmpty(capi::CodingWriter& w, int n) {
    for (int i = 0; i < n; ++i) w.PutByte(0);
}

void PutBProtocol(capi::CodingWriter& w, const Message20& m) {
    if (!m.bBProtocol) {
        w.PutByte(0);
        return;
    }
    // The zero fill matters: bytes 6 to 8 are the length bytes of the three empty configurations
    // behind the three protocol words.
    uint8_t a[9] = {};
    capi::PokeWord(a, m.wB1);
    capi::PokeWord(a + 2, m.wB2);
    capi::PokeWord(a + 4, m.wB3);
    w.PutStruct(a, sizeof a);  // the three configurations empty
}

}  // namespace

// m is not cleared first, so fields the message does not carry keep what they held, and a false
// return may leave m partly filled. Structures behind the last field read here are ignored.
bool Capi20Translation::Read(const uint8_t* p, size_t nLen, Message20& m) {
    if (!p || nLen < 8) return false;
    const size_t nOwn = capi::PeekWord(p);
    // The smaller of the message's own length word and nLen bounds every read below, so neither a
    // length word that is too large nor bytes behind the message count.
    capi::CodingReader r(p, nOwn < nLen ? nOwn : nLen);
    r.Skip(2);
    m.wApplId = r.GetWord();
    m.cCmd = r.GetByte();
    m.cSub = r.GetByte();
    m.wMsgNr = r.GetWord();
    m.dwId = r.GetDword();
    // The fixed header takes 12 bytes while the entry check asks for 8; a message in between fails
    // here.
    if (!r.bOk()) return false;
    const bool bConf = m.cSub == k20Conf;
    if (!bConf && m.cSub != k20Ind) return false;
    switch (m.cCmd) {
        case k20Listen:
        case k20Alert:
        case k20SelectB:
            if (!bConf) return false;
            m.wInfo = r.GetWord();
            break;
        case k20Connect:
            if (bConf) {
                m.wInfo = r.GetWord();
            } else {
                m.wCIP = r.GetWord();
                m.nrCalled = ReadCalled(r.GetStruct());
                if (!r.bOk()) return false;
                m.nrCalling = ReadParty(r.GetStruct());
            }
            break;
        case k20ConnectActive:
            if (bConf) return false;
            m.nrConnected = ReadParty(r.GetStruct());
            break;
        case k20Disconnect:
        case k20Info:
            // DISCONNECT carries one word in the same place in both directions, the CONF info or
            // the IND reason, so both land in wInfo.
            if (bConf || m.cCmd == k20Disconnect) {
                m.wInfo = r.GetWord();
            } else {
                m.wInfoNr = r.GetWord();
                capi::CodingStruct s = r.GetStruct();
                m.strElement.assign(reinterpret_cast<const char*>(s.pData), s.nAvail);
            }
            break;
        case k20Facility:
            // The confirmation has its info word in front of the selector, the indication starts
            // with the selector.
            if (bConf) m.wInfo = r.GetWord();
            m.wSelector = r.GetWord();
            break;
        case k20ConnectB3:
        case k20ResetB3:
            if (bConf) m.wInfo = r.GetWord();
            break;
        case k20ConnectB3Active:
        case k20ConnectB3T90Active:
            if (bConf) return false;
            break;
        case k20DisconnectB3:
            m.wInfo = r.GetWord();
            break;
        case k20DataB3:
            if (bConf) {
                // DATA_B3 CONF is the exception among the confirmations: its handle comes before
                // the info word.
                m.wHandle = r.GetWord();
                m.wInfo = r.GetWord();
            } else {
                m.dwData = r.GetDword();
                m.wDataLen = r.GetWord();
                m.wHandle = r.GetWord();
                m.wFlags = r.GetWord();
                // The 64-bit pointer is optional. The fields so far end at byte 22, so a 22-byte
                // indication is complete without it and a 30-byte one has exactly the 8 bytes
                // more.
                if (r.bOk() && r.Remaining() >= 8) {
                    // The low half is fetched in its own statement because the order of two reads
                    // inside one expression is not fixed by the language.
                    const uint64_t qwLow = r.GetDword();
                    m.qwData = qwLow | (uint64_t(r.GetDword()) << 32);
                }
            }
            break;
        default:
            return false;
    }
    return r.bOk();
}

size_t Capi20Translation::Write(const Message20& m, uint8_t* p, size_t nCap) {
    capi::CodingWriter w(p, nCap);
    // Placeholder for the length word, which FinishMessage fills in once the size is known.
    w.PutWord(0);
    w.PutWord(m.wApplId);
    w.PutByte(m.cCmd);
    w.PutByte(m.cSub);
    w.PutWord(m.wMsgNr);
    w.PutDword(m.dwId);
    const bool bReq = m.cSub == k20Req;
    // p already holds header bytes when 0 is returned here or below, so the result decides whether
    // the buffer is a message.
    if (!bReq && m.cSub != k20Resp) return 0;
    switch (m.cCmd) {
        case k20Listen:
            if (!bReq) return 0;
            w.PutDword(m.dwInfoMask);
            w.PutDword(m.dwCIPMask);
            w.PutDword(0);   // CIP mask 2
            PutEmpty(w, 2);  // calling number, calling subaddress
            break;
        case k20Connect:
            if (bReq) {
                w.PutWord(m.wCIP);
                // The 0x80 puts back the extension bit that reading strips: type 0x01 goes out as
                // 0x81.
                wire::WriteNumber(w, m.nrCalled, 0x80);
                PutEmpty(w, 3);  // calling number, called and calling subaddress
                PutBProtocol(w, m);
                PutEmpty(w, 4);  // BC, LLC, HLC, additional info
            } else {
                w.PutWord(m.wInfo);
                PutBProtocol(w, m);
                PutEmpty(w, 4);  // connected number and subaddress, LLC, additional info
            }
            break;
        case k20Disconnect:
            if (bReq) PutEmpty(w, 1);  // additional info
            break;
        case k20ConnectActive:
        case k20Info:
        case k20ConnectB3Active:
        case k20ConnectB3T90Active:
        case k20DisconnectB3:
            // Of this group DISCONNECT_B3 alone has a request; the responses are the bare 12-byte
            // header.
            if (bReq && m.cCmd != k20DisconnectB3) return 0;
            if (bReq) PutEmpty(w, 1);  // NCPI
            break;
        case k20ConnectB3:
            if (!bReq) w.PutWord(m.wInfo);  // reject
            PutEmpty(w, 1);                 // NCPI
            break;
        case k20ResetB3:
            if (bReq) PutEmpty(w, 1);
            break;
        case k20Facility:
            w.PutWord(m.wSelector);
            PutEmpty(w, 1);
            break;
        case k20DataB3:
            if (bReq) {
                w.PutDword(m.dwData);
                w.PutWord(m.wDataLen);
                w.PutWord(m.wHandle);
                w.PutWord(m.wFlags);
                // A zero qwData gives the 22-byte form, any other value the 30-byte form, low half
                // first as Read expects it.
                if (m.qwData) {
                    w.PutDword(uint32_t(m.qwData));
                    w.PutDword(uint32_t(m.qwData >> 32));
                }
            } else {
                w.PutWord(m.wHandle);
            }
            break;
        default:
            return 0;
    }
    return capi::FinishMessage(w, p);
}

// Each SI bit may open several CIP bits: 0x0082 (SI 1 and 7) gives bits 1, 4 and 16 plus bits 2
// and 3, together 0x0001001E.
uint32_t Capi20Translation::CIPMask(uint16_t wSIMask) {
    return wire::CipMaskOfSiMask(wSIMask);
}

uint8_t Capi20Translation::SI(uint16_t wCIP) {
    return wire::SiOfCip(wCIP, wire::SiCipSide::Line);
}

uint16_t Capi20Translation::CIP(uint8_t cSI) {
    return wire::CipOfSi(cSI, wire::SiCipSide::Line);
}

// The result is 0 or 3; a caller that wants kReject20Ignore has to set it in wInfo itself.
uint16_t Capi20Translation::Reject(uint16_t wReject11) {
    return wReject11 == 0 ? 0 : 3;
}

// Words outside 0x34xx pass unchanged. Otherwise the low seven bits are the network's cause value,
// and many causes fold into few 1.1 words: 0x3491 & 0x7F is 17, which gives 0x34BB.
uint16_t Capi20Translation::Reason(uint16_t wReason20) {
    if ((wReason20 & 0xFF00) != 0x3400) return wReason20;  // own clearing, layer 1 to 3
    switch (wReason20 & 0x7F) {
        case 0:
        case 16:  // normal call clearing
        case 26:  // non-selected user clearing (answered elsewhere)
        case 31:  // normal, unspecified
            return 0x3480;
        case 17:
            return 0x34BB;  // user busy
        case 18:
        case 19:
            return 0x34BA;  // no user responding, no answer
        case 1:
        case 3:
            return 0x34B5;  // destination not obtainable
        case 22:
            return 0x34B8;  // number changed
        case 27:
            return 0x34B9;  // out of order
        case 34:
        case 44:
            return 0x348A;  // no channel available
        default:
            return 0x34BE;  // call rejected
    }
}

void Capi20Translation::BProtocol(uint8_t cB2, uint8_t cB3, Message20& m) {
    // Marks the structure as present, so PutBProtocol writes it even when all three values are 0,
    // as for X.75 with transparent B3. Values without an entry below also become 0.
    m.bBProtocol = true;
    // 1.1 B2: 1 X.75, 2 HDLC transparent, 3 bit transparent.
    m.wB1 = cB2 == 3 ? 1 : 0;
    m.wB2 = cB2 == 2 || cB2 == 3 ? 1 : 0;
    // 1.1 B3: 1 T.70, 2 ISO 8208, 3 T.90, 4 transparent.
    m.wB3 = cB3 == 2 ? 2 : (cB3 == 1 || cB3 == 3) ? 1 : 0;
}

// The result is the ASCII character, not its value: "12345" gives '5' (0x35). A last character
// that is no digit gives 0 too.
uint8_t Capi20Translation::EAZ(const wire::PartyNumber& nrCalled) {
    if (!nrCalled.bPresent || nrCalled.strDigits.empty()) return 0;
    const char c = nrCalled.strDigits.back();
    return c >= '0' && c <= '9' ? uint8_t(c) : 0;
}

}  // namespace lines
