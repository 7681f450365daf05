// SPDX-License-Identifier: GPL-3.0-or-later
// CAPI.DLL of the SIP extension line: the CAPI 1.1 entry points and our
// own, on one driver object that the library's unloading destroys (its
// thread stopped and joined after the un-REGISTER), and the entries of the
// Anschluss dialog's one-time registration (RUFWACHT_PROBE_*).
#include "lines/line_driver/line_driver.h"
#include "lines/sip/sip_call_parties.h"
#include "lines/sip/sip_connection.h"
#include "lines/sip/sip_probe.h"

namespace {

lines::LineDriver& EntryDriver() {
    // Made first, so that it outlives the driver and its thread.
    static const msg_mclass_t* const pClasses = lines::SipMessageClasses();
    (void)pClasses;
    static lines::LineDriver d(std::make_unique<lines::SipConnection>());
    return d;
}

lines::SipProbe& Probe() {
    static const msg_mclass_t* const pClasses = lines::SipMessageClasses();
    (void)pClasses;
    static lines::SipProbe probe;
    return probe;
}

auto& EntryFace() {
    return EntryDriver().Face();
}

}  // namespace

#include "lines/line_driver/line_entries.h"

#pragma GCC visibility push(default)
extern "C" {

// A setting of the next test (the keys of RUFWACHT_CONFIGURE): 0 taken,
// 1 unknown key.
uint16_t RUFWACHT_PROBE_CONFIGURE(const char* szKey, const char* szValue) {
    return Probe().Configure(szKey, szValue);
}

// Starts the test with the settings given since the last start.
void RUFWACHT_PROBE_START(void) {
    Probe().Start();
}

// 0 while the test runs; 1 once it is done, its answer (Windows-1252) in
// the buffer of nSize bytes.
uint16_t RUFWACHT_PROBE_RESULT(char* pBuffer, uint16_t nSize) {
    std::string str;
    if (!Probe().Result(str)) return 0;
    if (pBuffer && nSize > 0) {
        const size_t n = str.size() < nSize ? str.size() : size_t(nSize) - 1;
        str.copy(pBuffer, n);
        pBuffer[n] = 0;
    }
    return 1;
}

}  // extern "C"
#pragma GCC visibility pop
