// CAPI.DLL of the SIP extension line: the CAPI 1.1 entry points and our
// own, on one driver object that the library's unloading destroys (its
// thread stopped and joined after the un-REGISTER).
#include "lines/line_driver/line_driver.h"
#include "lines/sip/sip_call_parties.h"
#include "lines/sip/sip_connection.h"

namespace {

lines::LineDriver& EntryDriver() {
    // Made first, so that it outlives the driver and its thread.
    static const msg_mclass_t* const pClasses = lines::SipMessageClasses();
    (void)pClasses;
    static lines::LineDriver d(std::make_unique<lines::SipConnection>());
    return d;
}

auto& EntryFace() {
    return EntryDriver().Face();
}

}  // namespace

#include "lines/line_driver/line_entries.h"
