// The password store on the desktop's keyring through qtkeychain (the
// Secret Service on a Linux desktop), under the service
// "org.rufwacht.Rufwacht" and the key "mqtt". Never falls back to a file.
#pragma once

#include <string>

#include "platform/api/password_store.h"

class KeychainPasswordStore : public PasswordStore {
public:
    // Each call waits for the keyring's answer in an event loop of its own,
    // the windows painted meanwhile, at most nTimeoutMs.
    explicit KeychainPasswordStore(int nTimeoutMs = 5000) : nTimeoutMs_(nTimeoutMs) {}

    bool Read(std::string& rPassword) override;
    bool Write(const std::string& strPassword) override;

private:
    int nTimeoutMs_;
};
