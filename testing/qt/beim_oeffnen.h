// SPDX-License-Identifier: GPL-3.0-or-later
// Test support for modal dialogs under Qt's offscreen platform: finds the
// open dialog of a type and runs an action on it once it is in its modal
// run, so that a test can answer a dialog that a command opens.
#pragma once

#include <QApplication>
#include <QWidget>
#include <functional>

#include "platform/qt/zdialog_frame.h"
#include "platform/qt/ztimer.h"

// The open dialog of type T, found among the visible top-level windows.
template <class T>
T* OffenerDialog() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible())
            if (T* p = dynamic_cast<T*>(zWindow::FromWidget(w))) return p;
    return nullptr;
}

// Runs fnAktion once on the dialog of type T when it is in its modal run.
// The action must end the run (OK, Abbruch, Escape).
template <class T>
class BeimOeffnen {
public:
    explicit BeimOeffnen(std::function<void(T&)> fnAktion)
        : timer(10, [this, fnAktion] {
              T* p = OffenerDialog<T>();
              if (p != nullptr && p->IsRunning() && !bGetan) {
                  bGetan = true;
                  fnAktion(*p);
              }
          }) {}
    bool bGetan = false;

private:
    zTimer timer;
};
