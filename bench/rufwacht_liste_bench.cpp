// SPDX-License-Identifier: GPL-3.0-or-later
// bench_rufwacht_liste: the main window with a directory of 100,000 entries
// and 10 and 10,000 calls in its list, in one process under the offscreen
// platform: reading the directory, recording a call (the directory search
// included), rebuilding every line (command 7799), the resident memory and
// the CPU share of the idle window with its 150 ms timer. Prints figures,
// asserts nothing.
#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/monitor_app.h"
#include "app/monitor_menue.h"
#include "capi/capi_services.h"
#include "monitor/monitor_einstellungen.h"
#include "monitor/programm_werte.h"
#include "platform/api/system_services.h"
#include "platform/api/win_constants.h"
#include "platform/qt/zapp.h"
#include "platform/qt/zkit_services.h"

namespace {

using Uhr = std::chrono::steady_clock;
constexpr int nEintraege = 100000;

double Millisekunden(Uhr::time_point t0) {
    return std::chrono::duration<double, std::milli>(Uhr::now() - t0).count();
}

long ResidentKB() {
    std::ifstream f("/proc/self/status");
    std::string strZeile;
    while (std::getline(f, strZeile))
        if (strZeile.rfind("VmRSS:", 0) == 0) return std::stol(strZeile.substr(6));
    return -1;
}

double CpuSekunden() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + ts.tv_nsec / 1e9;
}

// The window idles for the seconds given: only its timer runs.
void Leerlauf(MonitorApp& fenster, const char* szWann) {
    fenster.nZyklus = 40;  // past the driver checks of the first ticks
    double tCpu = CpuSekunden();
    auto t0 = Uhr::now();
    QEventLoop loop;
    QTimer::singleShot(3000, &loop, &QEventLoop::quit);
    loop.exec();
    double dWand = Millisekunden(t0) / 1000;
    std::printf("%s: %ld kB resident, idle CPU %.2f %%\n", szWann, ResidentKB(),
                100 * (CpuSekunden() - tCpu) / dWand);
}

}  // namespace

int main(int argc, char** argv) {
    zApp app(argc, argv);
    namespace fs = std::filesystem;
    fs::path daten = fs::current_path() / "liste-bench";
    fs::create_directories(daten);
    strProgDir = daten.string() + "/";
    {
        std::ofstream f(strProgDir + "Rufwacht.dat", std::ios::binary);
        f << "# 0 0 -1 1 0 1023 0\r\n";
        for (int i = 0; i < nEintraege; ++i)
            f << '0' << 300000000 + i * 7 << "|Anrufer " << i << "|0|0\r\n";
    }

    SystemServices services = zKitServices::Create();
    auto pMessageBox = zKitServices::CreateMessageBox();
    long nVorherKB = ResidentKB();
    auto t0 = Uhr::now();
    pSettings = new MonitorEinstellungen(strProgDir, *services.pScreenMetrics, *pMessageBox);
    std::printf("reading %u directory entries: %.1f ms, %ld kB\n",
                pSettings->aVerzeichnis.GetCount(), Millisekunden(t0), ResidentKB() - nVorherKB);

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

    // Callers spread over the whole directory, every tenth one unknown.
    int nAnrufe = 0;
    auto anrufen = [&](int nBis) {
        auto t = Uhr::now();
        int nVon = nAnrufe;
        for (; nAnrufe < nBis; ++nAnrufe) {
            char szNummer[24];
            int i = int((nAnrufe * 7919LL) % nEintraege);
            if (nAnrufe % 10 == 9)
                std::snprintf(szNummer, sizeof szNummer, "040%d", 500000 + nAnrufe);
            else
                std::snprintf(szNummer, sizeof szNummer, "0%d", 300000000 + i * 7);
            uint16_t bAbweisen = 0;
            pFenster->AnrufMelden(szNummer, "1", 1, bAbweisen);
            nAnzeigeRest = 0;
        }
        std::printf("recording calls %d to %d: %.3f ms per call\n", nVon + 1, nBis,
                    Millisekunden(t) / (nBis - nVon));
    };

    // The long list: 10,000 calls unless the first argument names another count.
    int nViele = argc > 1 ? std::atoi(argv[1]) : 10000;
    if (nViele <= 10) nViele = 10000;
    anrufen(10);
    Leerlauf(*pFenster, "10 calls in the list");
    for (int nSchritt = 100; nSchritt < nViele; nSchritt *= 10) anrufen(nSchritt);
    anrufen(nViele);
    char szWann[64];
    std::snprintf(szWann, sizeof szWann, "%d calls in the list", nViele);
    Leerlauf(*pFenster, szWann);
    t0 = Uhr::now();
    pFenster->Kommando(CMD_NAMEN_AUFFRISCHEN);
    std::printf("rebuilding %d lines and saving (7799): %.1f ms\n", nViele, Millisekunden(t0));

    pFenster->bGespeichert = 1;
    delete pFenster;
    pMainWindow = nullptr;
    delete pSettings;
    pSettings = nullptr;
    fs::remove_all(daten);
    return 0;
}
