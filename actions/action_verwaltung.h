// SPDX-License-Identifier: GPL-3.0-or-later
// The holder of the actions and the alerting values, stored together in
// the action file "Rufwacht.Act"; it owns the DDE service and hands every
// call first to DDE, then to the action that fits it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "actions/action_eintrag_ptr_dyna_array.h"
#include "monitor/anruf_eintrag.h"
#include "monitor/monitor_window.h"

class DDEAnrufService;
class DdeTransport;
class MessageBoxService;
class MonitorEinstellungen;
class NumberForm;
class ProgramStart;
class zDDEServer;

inline constexpr const char szActionDatei[] = "Rufwacht.Act";

// What the holder works with; the main window passes it in.
struct ActionServices {
    std::string strDatenDir;  // directory of the data files, with its trailing '/'
    MonitorEinstellungen* pSettings = nullptr;
    MessageBoxService* pMessageBox = nullptr;
    ProgramStart* pProgramStart = nullptr;
    DdeTransport* pDdeTransport = nullptr;  // null: no DDE service is offered
    MonitorWindowAccess fFenster;
    bool bDebug = false;
};

class ActionVerwaltung {
public:
    // The main window's holder: empties the DDE call texts, offers the DDE
    // service under the settings' names and reads the action file. An
    // old-format file is taken over, told about and written anew at once.
    explicit ActionVerwaltung(const ActionServices& dienste);
    // A working copy for the action dialog: defaults and the fallback entry,
    // no DDE objects, no file.
    ActionVerwaltung();
    // Destroys the topic server, then the DDE server, then the list.
    ~ActionVerwaltung();

    ActionVerwaltung(const ActionVerwaltung&) = delete;
    ActionVerwaltung& operator=(const ActionVerwaltung&) = delete;

    // Writes the action file (replaced atomically); a failure is silent.
    void Save();

    // Takes over the other's entries and alerting values, except
    // bScrollLockBlinken, which keeps its own value.
    void CopyFrom(const ActionVerwaltung& other);

    // One incoming call: publishes it over DDE, then starts the selected
    // action's program with the caller's number.
    void HandleCall(const AnrufEintrag& anruf);

    // The position of the action selected for the call: the first entry
    // from 1 on that fits, else 0 (the fallback).
    uint32_t ActionWaehlen(const AnrufEintrag& anruf) const;

    // The form numbers and patterns are compared in (the settings' form for
    // the main window's holder; null compares them as typed).
    void SetNumberForm(const NumberForm* pForm) { pNumberForm = pForm; }

    // Reads action-file content as construction does (fields and list
    // after the defaults). True when a line of the old format was read.
    bool TextEinlesen(std::string_view sInhalt);
    // The file content as Save writes it.
    std::string DateiText() const;

    std::unique_ptr<zDDEServer> pDDEServer;
    std::unique_ptr<DDEAnrufService> pDDEService;
    int16_t nIconAktion = 0;          // 0 blink the icon, 1 restore, 2 restore and back to icon
    uint16_t bUnsichtbar = 0;         // run invisibly, become visible on a call
    uint16_t bFarbAktion = 1;         // colour action while the window is open
    uint16_t bListboxBlinken = 0;     // blink the list box
    uint16_t bScrollLockBlinken = 0;  // blink the Scroll-Lock LED
    int16_t nAnzeigeTicks = 24;       // display time in 150 ms ticks
    ActionEintragPtrDynaArray aActions;

    std::string strDatei;  // empty for a working copy

private:
    void ActionStarten(const ActionEintrag& e, const AnrufEintrag& anruf);

    ProgramStart* pProgramStart = nullptr;
    const NumberForm* pNumberForm = nullptr;
};
