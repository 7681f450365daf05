// SPDX-License-Identifier: GPL-3.0-or-later
// The CAPI 2.0 line's readers: a message as libcapi20 could deliver it is
// read within the bytes given, and what was read is written back as the
// request or response of the same command.
#include <cstddef>
#include <cstdint>

#include "lines/capi20/capi20_translation.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize) {
    lines::Message20 m;
    if (!lines::Capi20Translation::Read(pData, nSize, m)) return 0;
    (void)lines::Capi20Translation::Reason(m.wInfo);
    (void)lines::Capi20Translation::SI(m.wCIP);
    (void)lines::Capi20Translation::EAZ(m.nrCalled);
    m.cSub = m.cSub == lines::k20Conf ? lines::k20Req : lines::k20Resp;
    uint8_t a[180];
    (void)lines::Capi20Translation::Write(m, a, sizeof a);
    return 0;
}
