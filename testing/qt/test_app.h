// SPDX-License-Identifier: GPL-3.0-or-later
// The one application object of a test program that uses the kit, keys
// sent to a window, and a way to let the message loop run until a
// condition holds.
#pragma once

#include <functional>

#include "platform/qt/zapp.h"
#include "platform/qt/zwindow.h"

// The program's application object, made on the first call and kept to the
// end of the process (the kit's shared pictures outlive every test). Its
// name is the test program's.
zApp& TestApp();

// Sends a key press (Qt::Key_...) to the window.
void Taste(zWindow& fenster, int nTaste);

// Runs the message loop until fnDone() holds or nMs have passed.
bool RunLoopUntil(const std::function<bool()>& fnDone, int nMs = 5000);
