// SPDX-License-Identifier: GPL-3.0-or-later
// The pane over a frame's client area, with its paint event.
#include "platform/qt/zpane.h"

#include <QMainWindow>
#include <QPainter>
#include <QWidget>

#include "platform/qt/zapp_frame.h"
#include "platform/qt/zdc.h"

// Draws a pane by passing Qt paint events to the virtual zPane::Paint, wrapped in a zDC that lives
// for one event. The widget keeps the background colour and a pointer back to its pane; the pane's
// destructor nulls that pointer, so a later paint event does nothing. The constructor makes the
// widget the frame's central one and registers the pane there.
class zPaneWidget : public QWidget {
public:
    explicit zPaneWidget(zPane* pOwner) : pPane(pOwner) {}

    zPane* pPane;
    QColor cBackground = Qt::white;

protected:
    void paintEvent(QPaintEvent*) override {
        if (!pPane) return;
        zAppFrame* pFrame = pPane->GetFrame();
        if (pFrame && !pFrame->IsDestroyed() && pFrame->PaintingSuppressed()) return;
        QPainter painter(this);
        zDC dc(painter);
        pPane->Paint(dc);
    }
};

zPane::zPane(zAppFrame* pAppFrame) : zWindow(pAppFrame), pFrame(pAppFrame) {
    auto* w = new zPaneWidget(this);
    AttachWidget(w);
    if (pFrame) {
        auto* pMain = static_cast<QMainWindow*>(pFrame->Widget());
        pMain->setCentralWidget(w);  // follows the frame's size
        pFrame->pClientPane = this;
    }
}

zPane::~zPane() {
    if (auto* w = static_cast<zPaneWidget*>(Widget())) w->pPane = nullptr;
    // Another pane may have registered since, and its entry must stay.
    if (pFrame && pFrame->pClientPane == this) pFrame->pClientPane = nullptr;
}

void zPane::SetBackground(uint8_t r, uint8_t g, uint8_t b) {
    if (auto* w = static_cast<zPaneWidget*>(Widget())) {
        w->cBackground = QColor(r, g, b);
        w->update();
    }
}

int zPane::Paint(zDC& dc) {
    auto* w = static_cast<zPaneWidget*>(Widget());
    if (w) dc.Painter().fillRect(w->rect(), w->cBackground);
    return 1;
}
