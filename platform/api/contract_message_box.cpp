// SPDX-License-Identifier: GPL-3.0-or-later
// The contract handler that reports through a message box.
#include "platform/api/contract_message_box.h"

#include "util/contract.h"

void InstallContractMessageBox(MessageBoxService& rBox) {
    MessageBoxService* pBox = &rBox;
    SetContractHandler([pBox](const ContractFailure& failure) {
        pBox->MessageBox(nullptr, failure.pszText, kContractCaption, MB_OK | MB_ICONEXCLAMATION);
        return ContractOutcome::Stop;
    });
}
