// SPDX-License-Identifier: GPL-3.0-or-later
// Static texts on panes.
#include "platform/qt/zstatic_text.h"

#include "platform/api/win_constants.h"
#include "platform/qt/zansi_text.h"
#include "platform/qt/zstatic_label.h"

// Creates a zStaticLabel as the control's widget and sets it up from style, rectangle and text
// before showing it. The low two style bits select centring; any value other than SS_CENTER aligns
// left.
zStaticText::zStaticText(zWindow* pParent, int nControlId, const char* szText, const zRect& rc,
                         uint32_t dwStyle)
    : zControl(pParent, nControlId, new zStaticLabel) {
    auto* l = static_cast<zStaticLabel*>(Widget());
    l->setWordWrap(true);
    l->setAlignment(((dwStyle & 0x3) == SS_CENTER ? Qt::AlignHCenter : Qt::AlignLeft) |
                    Qt::AlignTop);
    l->setGeometry(rc.left, rc.top, rc.Width(), rc.Height());
    SetText(szText);
    l->show();
}
