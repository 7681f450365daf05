// SPDX-License-Identifier: GPL-3.0-or-later
// The monitor's main procedure.
#include "app/rufwacht_start.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "app/fetch_signal.h"
#include "app/monitor_app.h"
#include "app/monitor_menue.h"
#include "app/start_schalter.h"
#include "capi/capi_access.h"
#include "capi/capi_services.h"
#include "capi/line_loader.h"
#include "capi/meldungs_ausgabe.h"
#include "monitor/cached_place_library.h"
#include "monitor/ini_file.h"
#include "monitor/line_ini.h"
#include "monitor/link_renewal.h"
#include "monitor/monitor_einstellungen.h"
#include "monitor/number_ini.h"
#include "monitor/programm_werte.h"
#include "platform/api/contract_message_box.h"
#include "platform/api/posix_module_path.h"
#include "platform/api/system_services.h"
#include "platform/api/win_constants.h"
#include "platform/qt/keychain_password_store.h"
#include "platform/qt/wait_cursor.h"
#include "platform/qt/zaccel_table.h"
#include "platform/qt/zapp.h"
#include "platform/qt/zkit_services.h"
#include "util/contract.h"

namespace {

constexpr uint32_t dwHauptFensterStil = WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;

// The data directory by the data home rule; the program's own folder in the
// form the Parts compute it when the rule picks that folder.
std::string DatenVerzeichnis() {
    PosixModulePath modulPfad;
    const std::string strDaten = modulPfad.GetDataDir();
    const char* pszHome = std::getenv("RUFWACHT_HOME");
    if ((pszHome == nullptr || pszHome[0] == '\0') && strDaten == modulPfad.GetProgDir())
        return ProgDirAusModulPfad(modulPfad.GetModuleFileName());
    return strDaten;
}

// Hands the kit's message box and trace console to the CAPI layer, the
// contract checks and the trace sink for as long as the main procedure runs;
// on every way out the layers get their own standard-error services back
// before the kit's go.
class ProgramServices {
public:
    ProgramServices(MessageBoxService& rBox, capi::CAPIServices& rCapi)
        : rCapiDienste(rCapi),
          pVorherigeBox(rCapi.pMessageBox),
          pKonsole(zKitServices::CreateTraceConsole()) {
        rCapi.pMessageBox = &rBox;
        InstallContractMessageBox(rBox);
        capi::MeldungsAusgabe::SetDefaultConsole(pKonsole.get());
    }
    ~ProgramServices() {
        capi::MeldungsAusgabe::SetDefaultConsole(nullptr);
        SetContractHandler(nullptr);
        rCapiDienste.pMessageBox = pVorherigeBox;
    }
    ProgramServices(const ProgramServices&) = delete;
    ProgramServices& operator=(const ProgramServices&) = delete;

private:
    capi::CAPIServices& rCapiDienste;
    MessageBoxService* pVorherigeBox;
    std::unique_ptr<TraceConsole> pKonsole;
};

// Puts the chosen line's loader in front of the program's loader for as
// long as the main procedure runs.
class LineServices {
public:
    LineServices(capi::CAPIServices& rCapi, capi::LineLoader& rLine)
        : rCapi_(rCapi), pPrevious(rCapi.pLoader) {
        rCapi.pLoader = &rLine;
    }
    ~LineServices() { rCapi_.pLoader = pPrevious; }
    LineServices(const LineServices&) = delete;
    LineServices& operator=(const LineServices&) = delete;

private:
    capi::CAPIServices& rCapi_;
    LibraryLoader* pPrevious;
};

}  // namespace

int RufwachtMain(zApp& app) {
    // The switches; the line is upper case for every later reader.
    char* pszZeile = app.GetCommandLine();
    std::string strZeile = pszZeile;
    StartSchalter schalter = SchalterLesen(strZeile);
    std::memcpy(pszZeile, strZeile.c_str(), strZeile.size() + 1);
    bDebug = schalter.bDebug;
    if (!bDebug) WaitCursorOn();

    // The kit's services for the layers below: the CAPI layer's boxes and
    // debug notices, the contract checks' "Assertion failed: ..." box and the
    // trace console "ISDN-Meldungen" of a trace whose file cannot be opened.
    SystemServices services = zKitServices::Create();
    std::unique_ptr<MessageBoxService> pMessageBox = zKitServices::CreateMessageBox();
    capi::CAPIServices& capiDienste = capi::CAPIServices::Program();
    ProgramServices programmDienste(*pMessageBox, capiDienste);
    capiDienste.bDebug = bDebug;

    // Drivers signal a waiting message, so a call is fetched at once;
    // RUFWACHT_SIGNAL=0 leaves the fetching to the timer's poll alone.
    const char* pszSignal = std::getenv("RUFWACHT_SIGNAL");
    if (pszSignal == nullptr || std::strcmp(pszSignal, "0") != 0)
        capiDienste.pfnSignal = &FetchSignal::Signal;
    // The line of this run: RUFWACHT_LINE, else Rufwacht.ini beside the data
    // files. Its driver is loaded once and kept until the end (or a restart).
    const char* pszLine = std::getenv("RUFWACHT_LINE");
    const std::string strLineSpec = pszLine != nullptr ? pszLine : "";
    PosixModulePath progPath;
    capi::LineLoader line(*capiDienste.pLoader,
                          capi::LineLoader::RootsBeside(progPath.GetProgDir()));
    // The MQTT password from the desktop's keyring, for the line and the
    // publisher; without a keyring the connection is made without it. The
    // keyring is asked only where MQTT is in use (else first by "Netz").
    KeychainPasswordStore passwords;
    std::string strPassword;
    bool bKeyring = false;
    IniFile iniNetz;
    iniNetz.Read(LineIniPath(DatenVerzeichnis()));
    const bool bMqtt = !iniNetz.Value("MQTT", "Server").empty() ||
                       LineOfThisRun(strLineSpec, DatenVerzeichnis()).strName == "mqtt";
    if (bMqtt) bKeyring = passwords.Read(strPassword);
    // The sip line's password: its own entry in the keyring.
    KeychainPasswordStore sipPasswords(5000, "sip");
    std::string strSipPassword;
    const bool bSip = LineOfThisRun(strLineSpec, DatenVerzeichnis()).strName == "sip";
    if (bSip) sipPasswords.Read(strSipPassword);
    bool bFromSpec = false;
    line.Choose(LineOfThisRun(strLineSpec, DatenVerzeichnis(), &bFromSpec,
                              bSip ? strSipPassword : strPassword));
    if (!strLineSpec.empty() && !bFromSpec)
        std::fprintf(stderr,
                     "RUFWACHT_LINE=%s nennt keinen bekannten Anschluss; es gilt "
                     "Rufwacht.ini.\n",
                     strLineSpec.c_str());
    LineServices lineServices(capiDienste, line);

    // The application's registration, when a driver is there.
    if (capi::CAPIAccess::IsCAPIInstalled(2, capiDienste)) {
        pAppCAPIAccess = NewProgramRegistration(capiDienste);
        if (!pAppCAPIAccess->IsLoaded()) {
            delete pAppCAPIAccess;
            pAppCAPIAccess = nullptr;
            WaitCursorOff();
            return 0;
        }
    }

    // The start's show command and the data directory; the hourglass goes.
    nStartShow = int16_t(app.GetShowCommand());
    strProgDir = DatenVerzeichnis();
    WaitCursorOff();

    // The accelerators, and the large layout unless switched off or the
    // caption and border leave no room for it.
    zAccelTable accel = MonitorAccelTabelle();
    ScreenMetrics& metrics = *services.pScreenMetrics;
    bLargeMode = LargeModeBestimmen(schalter.bNoLarge, metrics.GetSystemMetrics(SM_CYCAPTION),
                                    metrics.GetSystemMetrics(SM_CYBORDER));

    // The settings, and the main window on the services.
    // A large directory is read on a thread of its own once the window is
    // shown; its end queues the poll, which takes it in first.
    pSettings = new MonitorEinstellungen(strProgDir, metrics, *pMessageBox,
                                         MonitorEinstellungen::DirectoryLater{});
    // The places of unknown callers come from the own country's place
    // table, read (or made by its helper) on a thread of its own.
    CachedPlaceLibrary places(CachedPlaceLibrary::DefaultCacheDir(),
                              CachedPlaceLibrary::DefaultHelper(progPath.GetProgDir()));
    // The own country and area code from Rufwacht.ini ([Nummern]).
    IniFile ini;
    ini.Read(strProgDir + szNumberIniFile);
    pSettings->SetNumberSettings(ReadNumberSettings(ini), &places);
    places.Prepare(pSettings->GetNumberForm().CountryDigits());
    MonitorAppServices dienste;
    dienste.pServices = &services;
    dienste.pMessageBox = pMessageBox.get();
    dienste.pCapi = &capiDienste;
    dienste.pLine = &line;
    if (bFromSpec) dienste.strLineSpec = strLineSpec;
    dienste.pPasswords = &passwords;
    dienste.strPassword = strPassword;
    dienste.pSipPasswords = &sipPasswords;
    dienste.strSipPassword = strSipPassword;
    dienste.bSipPasswordRead = bSip;
    dienste.bKeyring = bKeyring;
    dienste.bKeyringAsked = bMqtt;
    zRect rc = bLargeMode ? zRect::FromSize(0, 0, 590, 260) : zRect::FromSize(0, 0, 576, 235);
    MonitorApp* pFenster = new MonitorApp(rc, dwHauptFensterStil, "Rufwacht", dienste);
    pMainWindow = pFenster;
    FetchSignal::SetTarget(pFenster);
    app.SetMainWindow(pFenster);
    // Reading a large directory begins once the window is shown, so that
    // it does not compete with the window's start.
    pSettings->StartReadingDirectory([] { FetchSignal::Signal(); });
    app.SetAccelerators(&accel, pFenster);

    // The session end writes the data file; the loop runs until
    // WM_QUIT.
    app.SetMessageHandler(WM_QUERYENDSESSION, [](uint32_t, intptr_t) -> intptr_t {
        if (pMainWindow != nullptr) pMainWindow->SpeichernEinmal();
        return 0;
    });
    int nExitCode = app.Run();
    app.SetMessageHandler(WM_QUERYENDSESSION, nullptr);

    // Shutdown, in order (the kit saved the screenshot when the loop ended).
    app.SetAccelerators(nullptr, nullptr);
    FetchSignal::SetTarget(nullptr);
    if (pMainWindow != nullptr) {
        delete pMainWindow;
        pMainWindow = nullptr;
    }
    app.SetMainWindow(nullptr);
    delete pAppCAPIAccess;
    pAppCAPIAccess = nullptr;
    if (pSettings != nullptr) {
        pSettings->aVerzeichnis.RemoveAll();
        delete pSettings;
        pSettings = nullptr;
    }
    services.pWindowRegistry->WithdrawWindow(szMonitorBusName);
    return nExitCode;
}
