// SPDX-License-Identifier: GPL-3.0-or-later
// The driver's signal queued to the main window as the poll command.
#include "app/fetch_signal.h"

#include <mutex>

#include "app/monitor_menue.h"
#include "platform/api/win_constants.h"
#include "platform/qt/zapp_frame.h"

namespace {

std::mutex& TargetLock() {
    static std::mutex mtx;
    return mtx;
}
zAppFrame* pTarget = nullptr;  // guarded by TargetLock

}  // namespace

void FetchSignal::Signal() {
    std::lock_guard<std::mutex> lock(TargetLock());
    // PostMessage only queues a call to the window's thread.
    if (pTarget != nullptr) pTarget->PostMessage(WM_COMMAND, CMD_CAPI_ABFRAGEN, 0);
}

void FetchSignal::SetTarget(zAppFrame* pFrame) {
    std::lock_guard<std::mutex> lock(TargetLock());
    pTarget = pFrame;
}
