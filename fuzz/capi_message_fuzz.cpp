// SPDX-License-Identifier: GPL-3.0-or-later
// Feeds arbitrary bytes to the CAPI message readers, DecodePartyNumber and
// capidump's decoder: whatever arrives, nothing is read outside the bytes
// given, and the decoded texts stay inside their buffers.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "capi/capi_message.h"
#include "tools/capidump_decoder.h"

using namespace capi;

namespace {

void CheckText(const char* sz, size_t nSize) {
    if (std::memchr(sz, 0, nSize) == nullptr) __builtin_trap();
}

void ReadAll(const uint8_t* p, size_t n, bool bCAPI20) {
    CAPIMessageHeader h = ReadHeader(p, n);
    if (h.nBound > n || h.nBound > kMaxMsgLen) __builtin_trap();
    ConnectIndParams ci = ReadConnectInd(p, n, bCAPI20);
    CheckText(ci.szDigits, sizeof ci.szDigits);
    CheckText(ci.szTypeText, sizeof ci.szTypeText);
    ConnectActiveIndParams ca = ReadConnectActiveInd(p, n);
    CheckText(ca.szDigits, sizeof ca.szDigits);
    ReadListenConf(p, n, bCAPI20);
    ReadIdInfo(p, n);
    ReadId(p, n);
    InfoIndParams ii = ReadInfoInd(p, n);
    volatile uint8_t cSink = 0;
    for (size_t i = 0; i < ii.element.nAvail; ++i) cSink = cSink + ii.element.pData[i];
    DataIndParams di = ReadDataInd(p, n);
    for (size_t i = 0; i < di.nDataLen; ++i) cSink = cSink + di.pData[i];
    ReadConnectB3Conf(p, n);
    ReadConnectB3Ind(p, n);
    ReadDataB3Conf(p, n);
    ReadDataB3Ind(p, n);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize) {
    // An exact-size copy, so that the sanitizer sees any read past the end.
    std::vector<uint8_t> msg(pData, pData + nSize);
    ReadAll(msg.data(), msg.size(), false);
    ReadAll(msg.data(), msg.size(), true);
    if (!msg.empty()) {
        AdaptReceivedCommand(msg.data(), msg.size(), true);
        DispatchSubCommand(msg[0], true);
    }

    char szDigits[kPartyDigitsSize], szType[kPartyTypeSize];
    DecodePartyNumber(msg.data(), msg.size(), szDigits, szType);
    CheckText(szDigits, sizeof szDigits);
    CheckText(szType, sizeof szType);
    CodingReader r(msg.data(), msg.size());
    DecodePartyNumber20(r.GetStruct(), szDigits, szType);
    CheckText(szDigits, sizeof szDigits);

    // capidump: the bytes as one message whose length word is made to fit.
    if (nSize >= kHeaderLen && nSize <= kMaxMsgLen) {
        std::vector<uint8_t> m = msg;
        PokeWord(m.data(), uint16_t(nSize));
        for (bool bCAPI20 : {false, true}) {
            CapidumpDecoder decoder(bCAPI20);
            decoder.DecodeMessage(m.data(), m.size(), false, false);
            decoder.DecodeMessage(m.data(), m.size(), true, true);
        }
    }
    return 0;
}
