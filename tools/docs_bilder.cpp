// SPDX-License-Identifier: GPL-3.0-or-later
// rufwacht_docs_bilder DIR: draws the pictures of the README into DIR: the
// main window with a few calls (named, refused, unknown, with EAZ and
// service), the message window, the caller directory dialog and the action
// list dialog. The window is the real one, built on the kit as the program
// builds it; the calls go the window's road from AnrufMelden on and the
// dialogs are opened by the menu's commands, so lines, names and marks are
// the program's own.
#include <cstdio>
#include <filesystem>
#include <string>

#include "actions/action_verwaltung.h"
#include "actions/ui/prog_action_dialog.h"
#include "app/monitor_app.h"
#include "app/monitor_menue.h"
#include "capi/capi_services.h"
#include "monitor/monitor_einstellungen.h"
#include "monitor/programm_werte.h"
#include "monitor/ui/ruf_nr_namen_dialog.h"
#include "platform/api/system_services.h"
#include "platform/api/win_constants.h"
#include "platform/qt/zapp.h"
#include "platform/qt/zkit_services.h"
#include "platform/qt/zscreenshot.h"
#include "platform/qt/ztimer.h"
#include "ui/meldung_cls.h"

namespace {

const char szVerzeichnis[] =
    "# 0 0 -1 1 1 1023 0\r\n$6 1\r\n"
    "0891234567|Meier M\xFC"
    "nchen|0|0\r\n0301234567|Zentrale Berlin|0|0\r\n0711987654|Fax Stuttgart|7|0\r\n"
    "069555123|Vertreter|0|1\r\n";

// Read into the window's holder after the calls, so no program starts.
const char szActions[] =
    "# 0 0 1 0 24 0\r\n<andere Anrufe>||0\r\n"
    "0891234567|/usr/bin/notify-send Anruf $R|0\r\n"
    "0711*|/usr/local/bin/fax-empfang $R|7\r\n";

// Saves the dialog of type Dlg while its modal run shows it, then closes it
// with IDCANCEL; the command nKommando of the main window opens it.
template <class Dlg>
int DialogBild(MonitorApp* pFenster, uint32_t nKommando, const std::string& strDatei) {
    int nOk = 0;
    zTimer timer(50, [&] {
        if (zWindow* p = zWindow::GetActiveWindow())
            if (auto* pDlg = dynamic_cast<Dlg*>(p)) {
                nOk = zScreenshot::SaveWindow(pDlg, strDatei);
                pDlg->EndDialog(IDCANCEL);
            }
    });
    pFenster->Kommando(nKommando);
    timer.Stop();
    return nOk;
}

}  // namespace

int main(int argc, char** argv) {
    zApp app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: rufwacht_docs_bilder DIR\n");
        return 2;
    }
    namespace fs = std::filesystem;
    std::string strZiel = fs::absolute(argv[1]).string() + "/";
    fs::path daten = fs::temp_directory_path() / "rufwacht-docs-bilder";
    fs::create_directories(daten);
    strProgDir = daten.string() + "/";
    if (FILE* f = std::fopen((strProgDir + "Rufwacht.dat").c_str(), "wb")) {
        std::fwrite(szVerzeichnis, 1, sizeof szVerzeichnis - 1, f);
        std::fclose(f);
    }
    std::remove((strProgDir + "Rufwacht.tel").c_str());

    SystemServices services = zKitServices::Create();
    auto pMessageBox = zKitServices::CreateMessageBox();
    pSettings = new MonitorEinstellungen(strProgDir, *services.pScreenMetrics, *pMessageBox);
    MonitorAppServices dienste{&services,
                               pMessageBox.get(),
                               &capi::CAPIServices::Program(),
                               nullptr,
                               {},
                               nullptr,
                               {},
                               false,
                               false,
                               nullptr,
                               {},
                               false};
    auto* pFenster = new MonitorApp(zRect::FromSize(0, 0, 576, 235),
                                    WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX, "Rufwacht", dienste);
    app.SetMainWindow(pFenster);
    struct Ruf {
        const char* szNummer;
        const char* szEAZ;
        int16_t nSI;
    } aRufe[] = {{"891234567", "1", 1},
                 {"0301234567", "2", 1},
                 {"069555123", "", 1},
                 {"0711987654", "3", 7},
                 {"0402222333", "1", 1}};
    for (const Ruf& ruf : aRufe) {
        uint16_t bAbweisen = 0;
        pFenster->AnrufMelden(ruf.szNummer, ruf.szEAZ, ruf.nSI, bAbweisen);
    }
    int nOk = zScreenshot::SaveWindow(pFenster, strZiel + "rufwacht-hauptfenster.png");

    // The message window, saved while its modal run shows it.
    zTimer timer(50, [&] {
        if (zWindow* p = zWindow::GetActiveWindow())
            if (auto* pMeldung = dynamic_cast<MeldungCls*>(p)) {
                nOk &= zScreenshot::SaveWindow(pMeldung, strZiel + "rufwacht-meldung.png");
                pMeldung->EndDialog(IDOK);
            }
    });
    ShowMeldung(pFenster,
                "Die ISDN-CAPI Schnittstelle wurde neu initialisiert.\n\n(Wenn das wirklich "
                "notwendig war, gibt es wohl ein Problem mit dieser oder anderen "
                "ISDN-Anwendungen?)\nSie k\xF6nnen den Debug-Modus mit 'Rufwacht /Debug' "
                "aktivieren. Dabei wird zus\xE4tzlich beim Beenden eine Datei 'Rufwacht.trc' "
                "angelegt.",
                "Meldung");
    timer.Stop();

    nOk &= DialogBild<RufNrNamenDialog>(pFenster, CMD_VERZEICHNIS,
                                        strZiel + "rufwacht-verzeichnis.png");
    pFenster->pAktionen->aActions.RemoveAll();  // the file brings its own fallback entry
    pFenster->pAktionen->TextEinlesen(szActions);
    nOk &=
        DialogBild<ProgActionDialog>(pFenster, CMD_PROGRAMMSTART, strZiel + "rufwacht-actions.png");

    pFenster->bGespeichert = 1;
    delete pFenster;
    pMainWindow = nullptr;
    delete pSettings;
    pSettings = nullptr;
    fs::remove_all(daten);
    return nOk ? 0 : 1;
}
