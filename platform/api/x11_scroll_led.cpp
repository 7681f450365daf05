// SPDX-License-Identifier: GPL-3.0-or-later
// Drives the X11 "Scroll Lock" indicator through libX11 loaded with dlopen.
#include "platform/api/x11_scroll_led.h"

#include <dlfcn.h>
#include <stdlib.h>

namespace {

// The few libX11 entry points needed, declared with opaque types.
using Display = void;
using Atom = unsigned long;
using Bool = int;

using PfnOpenDisplay = Display* (*)(const char*);
using PfnCloseDisplay = int (*)(Display*);
using PfnInternAtom = Atom (*)(Display*, const char*, Bool);
using PfnFlush = int (*)(Display*);
// The core keyboard's named indicators: (display, name, index out, state out,
// map out, real out) and (display, name, change state, state, create map, map).
using PfnGetNamedIndicator = Bool (*)(Display*, Atom, int*, Bool*, void*, Bool*);
using PfnSetNamedIndicator = Bool (*)(Display*, Atom, Bool, Bool, Bool, void*);

}  // namespace

// Switches the Scroll Lock indicator of an X display through functions looked up in libX11 at run
// time. The constructor either gets everything it needs and stores it in a Binding, or releases
// what it had taken and leaves pX null. SetScrollLock and the destructor do nothing when pX is
// null, so an object that is not valid can still be used.
struct X11ScrollLed::Binding {
    void* hLib = nullptr;
    Display* pDisplay = nullptr;
    Atom aIndicator = 0;
    PfnCloseDisplay pfnClose = nullptr;
    PfnFlush pfnFlush = nullptr;
    PfnSetNamedIndicator pfnSet = nullptr;
};

X11ScrollLed::X11ScrollLed() {
    const char* szDisplay = getenv("DISPLAY");
    // Without a display name, set but empty included, the library is not even loaded.
    if (!szDisplay || !*szDisplay) return;
    void* hLib = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
    if (!hLib) return;
    auto pfnOpen = reinterpret_cast<PfnOpenDisplay>(dlsym(hLib, "XOpenDisplay"));
    auto pfnClose = reinterpret_cast<PfnCloseDisplay>(dlsym(hLib, "XCloseDisplay"));
    auto pfnAtom = reinterpret_cast<PfnInternAtom>(dlsym(hLib, "XInternAtom"));
    auto pfnFlush = reinterpret_cast<PfnFlush>(dlsym(hLib, "XFlush"));
    auto pfnGet = reinterpret_cast<PfnGetNamedIndicator>(dlsym(hLib, "XkbGetNamedIndicator"));
    auto pfnSet = reinterpret_cast<PfnSetNamedIndicator>(dlsym(hLib, "XkbSetNamedIndicator"));
    Display* pDisplay = nullptr;
    // The display is opened only when all six functions were found, so no later call needs a null
    // check.
    if (pfnOpen && pfnClose && pfnAtom && pfnFlush && pfnGet && pfnSet) pDisplay = pfnOpen(nullptr);
    if (!pDisplay) {
        dlclose(hLib);
        return;
    }
    // The last argument asks for an existing atom only: an unknown name gives 0 instead of being
    // created on the server.
    Atom a = pfnAtom(pDisplay, "Scroll Lock", 1);
    int nIndex = 0;
    Bool bState = 0;
    if (a == 0 || !pfnGet(pDisplay, a, &nIndex, &bState, nullptr, nullptr)) {
        pfnClose(pDisplay);
        dlclose(hLib);
        return;
    }
    pX = new Binding{hLib, pDisplay, a, pfnClose, pfnFlush, pfnSet};
    bOldState = bState ? 1 : 0;
    bValid = 1;
}

X11ScrollLed::~X11ScrollLed() {
    if (!pX) return;
    // The 1 asks for a state change, and the 0 and null after the state leave the indicator's map
    // alone.
    pX->pfnSet(pX->pDisplay, pX->aIndicator, 1, bOldState, 0, nullptr);
    pX->pfnFlush(pX->pDisplay);
    // The display has to be closed before dlclose, since the closing function lives in that
    // library.
    pX->pfnClose(pX->pDisplay);
    dlclose(pX->hLib);
    delete pX;
}

void X11ScrollLed::SetScrollLock(int bOn) {
    if (!pX) return;
    pX->pfnSet(pX->pDisplay, pX->aIndicator, 1, bOn ? 1 : 0, 0, nullptr);
    // Xlib buffers requests; without the flush the LED could change much later.
    pX->pfnFlush(pX->pDisplay);
}
