// SPDX-License-Identifier: GPL-3.0-or-later
// Shows broken contracts in a message box before the program stops. The
// program's main installs it with the message box it uses.
#pragma once

#include "platform/api/message_box.h"

// Caption of the box that reports a broken contract.
inline constexpr const char* kContractCaption = "Fataler Fehler";

// From now on every failed contract check shows "Assertion failed: ..."
// in a box (caption "Fataler Fehler", exclamation icon) and then stops the
// program. rBox must live as long as the program.
void InstallContractMessageBox(MessageBoxService& rBox);
