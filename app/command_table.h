// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's command table: what each command of menu 100, the
// accelerators, the tray and other programs' posts does. The option
// commands that flip one setting and its check mark are one table of
// command and setting (the command's menu item bears the check mark); every
// other command has a handler of its own, found in a table by its id.
#pragma once

#include <cstdint>

class MonitorApp;
class MonitorEinstellungen;
class zMenu;

class CommandTable {
public:
    explicit CommandTable(MonitorApp& rOwner) : rWindow(rOwner) {}

    // Kommando's work: 1 when the command was handled, 0 when it is not
    // one of the table or could not be carried out now.
    int Run(uint32_t nCommand);
    // The option items' check marks as the settings say.
    static void ShowOptionChecks(zMenu& menu, const MonitorEinstellungen& s);

private:
    int Quit();
    int EditCall();
    int DeleteLine();
    int EditDirectory();
    int ClearList();
    int ResetCapi();
    int RestartMonitor();
    int ShowHistory();
    int SetDateAndTime();
    int EditEaz();
    int EditDde();
    int EditLeadingZero();
    int EditLine();
    int EditDesktop();
    int EditNetwork();
    int EditNumbers();
    int EditAlerting();
    int EditProgramStart();
    int ShowInfo();
    int ShowWindow();
    int PollCapi();
    int RefreshNames();

    struct Handler {
        uint32_t nCommand;
        int (CommandTable::*pRun)();
    };
    static const Handler aHandlers[];

    MonitorApp& rWindow;
};
