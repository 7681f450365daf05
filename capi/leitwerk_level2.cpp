// SPDX-License-Identifier: GPL-3.0-or-later
// The B2 protocol selection and its parameters.
#include "capi/leitwerk_level2.h"

#include "capi/capi_access.h"
#include "capi/meldungs_ausgabe.h"
#include "util/contract.h"

namespace capi {

LeitwerkLevel2::LeitwerkLevel2(CAPIAccess* pCAPIAccessP, uint8_t cControllerP,
                               CAPIServices& rServices)
    : LeitwerkBase(pCAPIAccessP, cControllerP, rServices) {
    // Read through the base's member, not the parameter: for a null registration the base builds
    // one, and only the member points to it.
    wDataLength = uint16_t(pCAPIAccess->GetMaxLenB3Data());
    cWindowSize = uint8_t(pCAPIAccess->GetMaxCountB3Blocks());
}

uint16_t LeitwerkLevel2::SelectB2ProtocolRequest() {
    if (pFMeld) pFMeld->Print("\n===> SelectB2ProtocolRequest()");
    OutgoingMessage out;
    if (!Outgoing(out, SUB_REQ)) return 0;
    if (!BuildSelectB2ProtocolReq(out, uint16_t(dwPLCI), cB2Protocol, wDataLength, cLinkAddressA,
                                  cLinkAddressB, cModuloMode, cWindowSize))
        return 0;
    return PutMessage(out.pWholeMsg);
}

// Returns 0 for a PLCI this link does not hold, so that the message can be offered to the next
// link. Success leads straight on to the B3 protocol selection, an error clears the call.
uint16_t LeitwerkLevel2::HandleSelectB2ProtocolConf(uint8_t* pMsg, uint16_t nLen) {
    IdInfoParams conf = ReadIdInfo(pMsg, nLen);
    if (!PLCIMatches(conf.wId)) return 0;
    wInfo = conf.wInfo;
    if (wInfo == 0) {
        SelectB3ProtocolRequest();
    } else {
        DisconnectRequest(0);
        if (pFMeld)
            pFMeld->Print("\n\n==> HandleSelectB2ProtocolConf(): %s", pFMeld->InfoText(wInfo));
    }
    return 1;
}

uint16_t LeitwerkLevel2::SetB2Parameters(uint16_t wDataLengthP, uint8_t cWindowSizeP) {
    // The values go out in the SELECT_B2_PROTOCOL REQ; changed during a call, they would differ
    // from what the driver was told.
    if (bPLCIValid) return 0;
    // With buffers of 2048 bytes and two blocks, 4096 bytes are available: 1024 by 4 passes, while
    // 4096 by 1 passes here but is refused below, as one block would exceed its buffer.
    uint16_t wWanted = uint16_t(wDataLengthP * cWindowSizeP);
    uint16_t wAvailable =
        uint16_t(pCAPIAccess->GetMaxLenB3Data() * pCAPIAccess->GetMaxCountB3Blocks());
    if (!RUFWACHT_ASSERT_AT(wWanted <= wAvailable,
                            "( (wDataLengthP * cWindowSizeP) <= (pCAPIAccess->GetMaxLenB3Data() "
                            "* pCAPIAccess->GetMaxCountB3Blocks()))",
                            "LEITWERK", __LINE__))
        return 0;
    // Every block travels in one data buffer of GetMaxLenB3Data bytes.
    if (wDataLengthP == 0 || wDataLengthP > uint16_t(pCAPIAccess->GetMaxLenB3Data())) return 0;
    wDataLength = wDataLengthP;
    cWindowSize = cWindowSizeP;
    RecreateDataLists();
    return 1;
}

}  // namespace capi
