// SPDX-License-Identifier: GPL-3.0-or-later
// The alert of a call: when a call is recorded it starts (the window shown,
// restored or left an icon as the actions say, the LED set blinking), and
// each timer tick while nAnzeigeRest runs it takes one step: the pane's
// colour animation, the list's blinking line, the ringing icon frames of the
// window and of the tray, and at its end the window minimised again when
// the actions ask for it. It also keeps the window's current icon.
#pragma once

class MonitorApp;
class zIcon;

class CallAlert {
public:
    explicit CallAlert(MonitorApp& rOwner) : rWindow(rOwner) {}

    // The start of an alert for the call just recorded, and one step of it.
    void Start();
    void Step();
    // Makes the icon the current one and the window's (and the tray's) icon.
    void SetIcon(zIcon* pIcon);

private:
    MonitorApp& rWindow;
};
