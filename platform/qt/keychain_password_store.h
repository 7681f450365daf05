// SPDX-License-Identifier: GPL-3.0-or-later
// The password store on the desktop's keyring through qtkeychain (the
// Secret Service on a Linux desktop), under the service
// "org.rufwacht.Rufwacht" and a key of its own for each password ("mqtt"
// for the network's, "sip" for the SIP telephone's). Never falls back to a
// file.
#pragma once

#include <string>

#include "platform/api/password_store.h"

class KeychainPasswordStore : public PasswordStore {
public:
    // Each call waits for the keyring's answer in an event loop of its own,
    // the windows painted meanwhile, at most nTimeoutMsP.
    explicit KeychainPasswordStore(int nTimeoutMsP = 5000, std::string strKeyP = "mqtt")
        : nTimeoutMs(nTimeoutMsP), strKey(std::move(strKeyP)) {}

    bool Read(std::string& rPassword) override;
    bool Write(const std::string& strPassword) override;

private:
    int nTimeoutMs;
    std::string strKey;
};
