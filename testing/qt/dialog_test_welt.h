// SPDX-License-Identifier: GPL-3.0-or-later
// Test support for the dialogs under Qt's offscreen platform: the one
// application object, an action run on a dialog once it is in its modal
// run, keys, which field of a dialog has the focus, and the printed message
// windows.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QWidget>
#include <functional>
#include <string>

#include "platform/qt/zcontrol.h"
#include "platform/qt/zdialog_frame.h"
#include "platform/qt/zedit_line.h"
#include "testing/qt/beim_oeffnen.h"
#include "testing/qt/test_app.h"

// The id of the control that has (or gets, once the dialog is active) the
// dialog's focus; 0 when none.
inline int FokusId(zDialogFrame& d) {
    QWidget* w = d.Widget() ? d.Widget()->focusWidget() : nullptr;
    return w ? w->property("zControlId").toInt() : 0;
}

// Whether the whole text of the edit is selected.
inline bool GanzMarkiert(const zEditLine& e) {
    return e.GetSelectionStart() == 0 && e.GetSelectionEnd() == int(e.GetText().size());
}

// The message windows printed in a headless run while fn runs.
inline std::string Gedruckt(const std::function<void()>& fn) {
    testing::internal::CaptureStderr();
    fn();
    return testing::internal::GetCapturedStderr();
}
