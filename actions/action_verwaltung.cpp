// SPDX-License-Identifier: GPL-3.0-or-later
// Reading and writing the action file, selecting and starting an action.
#include "actions/action_verwaltung.h"

#include <cstdio>
#include <cstring>

#include "actions/befehls_zeile.h"
#include "dde/dde_anruf_service.h"
#include "monitor/feld_text.h"
#include "monitor/monitor_einstellungen.h"
#include "monitor/number_form.h"
#include "monitor/text_datei.h"
#include "monitor/verzeichnis_eintrag.h"
#include "platform/api/message_box.h"
#include "platform/api/program_start.h"
#include "platform/api/zdde_server.h"

// Loads and saves the action list with its alerting values, and turns an incoming call into at
// most one program start. Construction offers the DDE service, then reads the file and makes sure
// the list has an entry, since position 0 is the answer when nothing fits. HandleCall publishes
// the call, asks ActionWaehlen for a position and passes that entry to ActionStarten. A working
// copy has neither file nor DDE objects; CopyFrom carries entries and values between it and the
// main holder.
static constexpr const char szAltesFormatText[] =
    "Achtung: Die Action-Definition (Rufwacht.Act) ist NICHT abw\xE4"
    "rtskompatibel zur Vorg\xE4"
    "ngerversion!\nDie alten Daten werden jetzt \xFC"
    "bernommen und im neuen Format gespeichert.";
static constexpr const char szAltesFormatTitel[] = "Meldung Rufwacht";

// Apart from its pattern the entry is zeroed: service 0 and an empty command line, so an unedited
// fallback starts nothing.
static ActionEintrag FallbackEintrag() {
    ActionEintrag e{};
    FeldSetzen(e.szRufNr, szAndereAnrufe);
    return e;
}

ActionVerwaltung::ActionVerwaltung() {
    aActions.Anhaengen(FallbackEintrag());
}

ActionVerwaltung::ActionVerwaltung(const ActionServices& d)
    : strDatei(d.strDatenDir + szActionDatei), pProgramStart(d.pProgramStart) {
    szDDERufNr[0] = '\0';
    szDDEName[0] = '\0';
    // Points into the settings object, which must therefore outlive this holder; a later change of
    // the number form there takes effect on the next call.
    if (d.pSettings) pNumberForm = &d.pSettings->GetNumberForm();
    if (d.pSettings && d.pMessageBox) {
        // The server comes first because the service takes its raw pointer. If settings or message
        // box are null, both stay null and HandleCall skips publishing.
        pDDEServer = std::make_unique<zDDEServer>(d.pDdeTransport, d.pSettings->szDDEServer);
        pDDEService =
            std::make_unique<DDEAnrufService>(pDDEServer.get(), d.pSettings->szDDETopic,
                                              *d.pSettings, d.fFenster, *d.pMessageBox, d.bDebug);
    }
    std::string strInhalt;
    if (DateiLesen(strDatei, strInhalt) && TextEinlesen(strInhalt) && aActions.GetCount() > 0) {
        if (d.pMessageBox)
            d.pMessageBox->MessageBox(nullptr, szAltesFormatText, szAltesFormatTitel,
                                      MB_OK | MB_ICONEXCLAMATION);
        Save();
    }
    // Reached with an empty list when the file is missing or has no entries; otherwise the file's
    // first entry holds position 0, whatever its pattern.
    if (aActions.GetCount() == 0) aActions.Anhaengen(FallbackEintrag());
}

ActionVerwaltung::~ActionVerwaltung() {
    // The service was given the server's raw pointer, so it goes first. Resetting here also ends
    // both while aActions still exists; left to member order, the list would be destroyed before
    // them.
    pDDEService.reset();
    pDDEServer.reset();
}

bool ActionVerwaltung::TextEinlesen(std::string_view sInhalt) {
    bool bAltesFormat = false;
    bool bErsteZeile = true;
    for (std::string_view sZeile : ZeilenTeilen(sInhalt)) {
        if (bErsteZeile) {
            bErsteZeile = false;
            if (sZeile.size() >= 2 && sZeile[0] == '#') {
                // Both tables are indexed by the number's position in the header, and exactly one
                // of them has a pointer there: 4 selects nAnzeigeTicks, 5 selects
                // bScrollLockBlinken. Positions the line leaves out keep their defaults.
                int16_t* apZahl[] = {&nIconAktion, nullptr,        nullptr,
                                     nullptr,      &nAnzeigeTicks, nullptr};
                uint16_t* apFlag[] = {nullptr,          &bUnsichtbar, &bFarbAktion,
                                      &bListboxBlinken, nullptr,      &bScrollLockBlinken};
                ZahlenKette(sZeile, 2, 6, [&](int i, std::string_view s) {
                    if (apZahl[i])
                        ZahlLesen(s, *apZahl[i]);
                    else
                        ZahlLesen(s, *apFlag[i]);
                });
            }
            continue;  // a first line is never an entry
        }
        size_t n1 = sZeile.find('|');
        // A line with no bar at all is skipped and does not mark the file as old.
        if (n1 == std::string_view::npos) continue;
        ActionEintrag e{};
        FeldSetzen(e.szRufNr, sZeile.substr(0, n1));
        std::string_view sRest = sZeile.substr(n1 + 1);
        size_t n2 = sRest.find('|');
        if (n2 != std::string_view::npos) {
            // The size counts the terminator: 129 keeps 128 characters, although the field itself
            // has 132.
            FeldSetzen(e.szProgramm, nProgrammLaenge + 1, sRest.substr(0, n2));
            ZahlLesen(sRest.substr(n2 + 1), e.nDienst);
        } else {
            FeldSetzen(e.szProgramm, nProgrammLaenge + 1, sRest);
            // One such line is enough to have the whole file rewritten: "123|prog" is read with
            // service 0 and saved as "123|prog|0".
            bAltesFormat = true;
        }
        aActions.Anhaengen(e);
    }
    return bAltesFormat;
}

std::string ActionVerwaltung::DateiText() const {
    char sz[200];
    std::snprintf(sz, sizeof sz, "# %d %d %d %d %d %d\r\n", int(nIconAktion),
                  int(int16_t(bUnsichtbar)), int(int16_t(bFarbAktion)),
                  int(int16_t(bListboxBlinken)), int(nAnzeigeTicks),
                  int(int16_t(bScrollLockBlinken)));
    std::string str = sz;
    const uint32_t n = aActions.GetCount();
    for (uint32_t i = 0; i < n; ++i) {
        const ActionEintrag& e = *aActions.Eintrag(i);
        str += FeldText(e.szRufNr);
        str += '|';
        str += FeldText(e.szProgramm);
        std::snprintf(sz, sizeof sz, "|%d\r\n", int(e.nDienst));
        str += sz;
    }
    return str;
}

void ActionVerwaltung::Save() {
    if (!strDatei.empty()) DateiErsetzen(strDatei, DateiText());
}

void ActionVerwaltung::CopyFrom(const ActionVerwaltung& other) {
    // Copying onto itself would otherwise empty the source with RemoveAll before anything is
    // copied.
    if (&other == this) return;
    aActions.RemoveAll();
    const uint32_t n = other.aActions.GetCount();
    for (uint32_t i = 0; i < n; ++i) aActions.Anhaengen(*other.aActions.Eintrag(i));
    nIconAktion = other.nIconAktion;
    bUnsichtbar = other.bUnsichtbar;
    bFarbAktion = other.bFarbAktion;
    bListboxBlinken = other.bListboxBlinken;
    nAnzeigeTicks = other.nAnzeigeTicks;
}

uint32_t ActionVerwaltung::ActionWaehlen(const AnrufEintrag& anruf) const {
    const std::string strEAZ(FeldText(anruf.szEAZ));
    // The numbers as written first; only when no entry fits, in their
    // international form (EAZ entries have no number and were decided then).
    // The action rule drops one leading '0' on each side before the
    // directory's rule drops another.
    const auto ohneNull = [](std::string_view s) {
        return std::string(!s.empty() && s[0] == '0' ? s.substr(1) : s);
    };
    const std::string strNummer = ohneNull(FeldText(anruf.szRufNr));
    std::string strForm, strMusterForm;
    // A form containing '*' is not used; the call then gets only the pass as written.
    const bool bForm = pNumberForm &&
                       pNumberForm->International(FeldText(anruf.szRufNr), strForm) &&
                       strForm.find('*') == std::string::npos;
    const uint32_t n = aActions.GetCount();
    // Pass 0 covers the whole list before pass 1 begins, so a later entry that fits as written
    // beats an earlier one that fits only in international form: with own country 49, "0891234"
    // picks "089*" over an earlier "+49 89*".
    for (int nSchritt = 0; nSchritt < (bForm ? 2 : 1); ++nSchritt) {
        for (uint32_t i = 1; i < n; ++i) {
            const ActionEintrag& e = *aActions.Eintrag(i);
            std::string_view sMuster = FeldText(e.szRufNr);
            if (sMuster.substr(0, 2) == "->") {
                if (nSchritt == 0 && !strEAZ.empty() && sMuster.substr(2) == strEAZ &&
                    (e.nDienst == 0 || e.nDienst == anruf.nSI))
                    return i;
                continue;
            }
            // "0441*->3" splits into the number "0441*" and the EAZ "3"; the call must satisfy
            // both.
            const size_t nPfeil = sMuster.find("->");
            const std::string_view sEAZ =
                nPfeil == std::string_view::npos ? std::string_view() : sMuster.substr(nPfeil + 2);
            sMuster = sMuster.substr(0, nPfeil);
            if (nPfeil != std::string_view::npos && sEAZ != strEAZ) continue;
            bool bFits = false;
            if (nSchritt == 0) {
                bFits = Passt(strNummer.c_str(), anruf.nSI, ohneNull(sMuster).c_str(), e.nDienst);
            } else if (pNumberForm->International(sMuster, strMusterForm)) {
                bFits = Passt(strForm.c_str(), anruf.nSI, strMusterForm.c_str(), e.nDienst);
            }
            if (bFits) return i;
        }
    }
    return 0;
}

void ActionVerwaltung::ActionStarten(const ActionEintrag& e, const AnrufEintrag& anruf) {
    std::string_view sProgramm = FeldText(e.szProgramm);
    if (sProgramm.empty() || sProgramm[0] == '*' || !pProgramStart) return;
    std::vector<std::string> aArgs = BefehlsArgumente(sProgramm, FeldText(anruf.szRufNr));
    if (!aArgs.empty()) pProgramStart->StartProgram(aArgs);
}

void ActionVerwaltung::HandleCall(const AnrufEintrag& anruf) {
    if (pDDEService) pDDEService->AnrufBekanntgeben(anruf);
    // aActions is public and can be emptied from outside; the position 0 from ActionWaehlen would
    // then have no entry behind it.
    if (aActions.GetCount() == 0) return;
    ActionStarten(*aActions.Eintrag(ActionWaehlen(anruf)), anruf);
}
