// SPDX-License-Identifier: GPL-3.0-or-later
// The program's registration and the replacement of registration and link.
#include "monitor/link_renewal.h"

#include "capi/capi_access.h"
#include "capi/capi_services.h"
#include "monitor/rufwachttor.h"

// Builds the program's registration and swaps registration and link in a fixed order. The link is
// built on the registration, so it is deleted first and created last.
capi::CAPIAccess* NewProgramRegistration(capi::CAPIServices& rServices) {
    auto* pAccess = new capi::CAPIAccess(nProgramMessages, nProgramLevel3, nProgramB3Blocks,
                                         nProgramMaxLenB3Data, rServices);
    // The callback is handed over only if the registration reports itself loaded; the object is
    // returned either way.
    if (rServices.pfnSignal != nullptr && pAccess->IsLoaded())
        pAccess->SetSignal(rServices.pfnSignal);
    return pAccess;
}

void RenewRegistrationAndLink(capi::CAPIAccess*& rpAccess, Rufwachttor*& rpLink,
                              MonitorEinstellungen& rSettings, MonitorWindowAccess fFenster,
                              capi::CAPIServices& rServices, const LinkRenewal& renewal) {
    if (rpLink != nullptr) {
        // Must come before the delete, as the request goes through the old link.
        if (renewal.bDisconnect) rpLink->DisconnectRequest(2);
        delete rpLink;
        rpLink = nullptr;
    }
    if (renewal.bResetCAPI) capi::CAPIAccess::ResetCAPI(2, rServices);
    delete rpAccess;
    // The caller's own pointer is cleared, so fRestartLine finds both pointers null while it runs.
    rpAccess = nullptr;
    if (renewal.fRestartLine) renewal.fRestartLine();
    rpAccess = NewProgramRegistration(rServices);
    rpLink = new Rufwachttor(rpAccess, rSettings, fFenster, {}, rServices);
    if (renewal.pTrace != nullptr) rpLink->SetTrace(renewal.pTrace);
}
