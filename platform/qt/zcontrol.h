// SPDX-License-Identifier: GPL-3.0-or-later
// The kit's control objects. Bound to a template control by its id, or
// created on a pane at a pixel rectangle. The object does not own the
// control: the control lives as long as its dialog or pane.
#pragma once

#include <cstdint>
#include <string>

#include "platform/qt/zwindow.h"

class zDialogFrame;
class zFont;

class zControl : public zWindow {
public:
    ~zControl() override;

    int GetId() const { return nId; }

    // The control's text (Windows-1252).
    void SetText(const char* szText);
    std::string GetText() const;

    void SetFont(const zFont& font);
    // Moves the control across to x (pixels of its dialog), keeping the rest.
    void MoveLeftTo(int x);

protected:
    // Binds to the control nId of the dialog's template.
    zControl(zDialogFrame* pDialog, int nControlId);
    // A new control with its own widget on a parent window.
    zControl(zWindow* pParent, int nControlId, QWidget* pOwnWidget);

    int nId;
};
