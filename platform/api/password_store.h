// SPDX-License-Identifier: GPL-3.0-or-later
// The MQTT password in the desktop's keyring: read once at start, stored
// from the Netz dialog. Values are UTF-8; nothing of it reaches a file.
#pragma once

#include <string>

class PasswordStore {
public:
    virtual ~PasswordStore() = default;
    // The stored password into rPassword (empty when none is stored); false
    // when no keyring answered.
    virtual bool Read(std::string& rPassword) = 0;
    // Stores the password (an empty one removes the entry); false when no
    // keyring answered and nothing was stored.
    virtual bool Write(const std::string& strPassword) = 0;
};
