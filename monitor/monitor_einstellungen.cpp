// Reading and writing the data file "Rufwacht.dat".
#include "monitor/monitor_einstellungen.h"

#include <cstdio>
#include <cstring>

#include "monitor/feld_text.h"
#include "monitor/text_datei.h"
#include "platform/api/message_box.h"
#include "platform/api/screen_metrics.h"

static constexpr const char szAltesFormatText[] =
    "Achtung: Die Anrufer/Namenzuordnung (in Rufwacht.dat) ist NICHT abw\xE4"
    "rtskompatibel zur Vorg\xE4"
    "ngerversion!\nDie alten Daten werden jetzt \xFC"
    "bernommen und im neuen Format gespeichert.";
static constexpr const char szAltesFormatTitel[] = "Meldung Rufwacht";

MonitorEinstellungen::MonitorEinstellungen(const std::string& strDatenDir, ScreenMetrics& rScreen,
                                           MessageBoxService& rMessageBox)
    : strDatei(strDatenDir + szDatenDatei) {
    aVerzeichnis.SetzeNummernForm(&nummernForm);
    std::string strInhalt;
    bool bAltesFormat = false;
    if (DateiLesen(strDatei, strInhalt)) bAltesFormat = TextEinlesen(strInhalt);
    NachLesen(bAltesFormat, rScreen, rMessageBox);
}

void MonitorEinstellungen::NummernSetzen(const NummernEinstellungen& einstellungen,
                                         NummernBibliothek* pBibliothek) {
    nummernForm = NummernForm(einstellungen, pBibliothek);
    aVerzeichnis.SetzeNummernForm(&nummernForm);
}

// A setting line "$<digit> <value>": the value starts at the fourth character.
static std::string_view Wert(std::string_view sZeile) {
    return sZeile.size() > 3 ? sZeile.substr(3) : std::string_view();
}

bool MonitorEinstellungen::TextEinlesen(std::string_view sInhalt) {
    bool bAltesFormat = false;
    for (std::string_view sZeile : ZeilenTeilen(sInhalt)) {
        if (sZeile.empty()) continue;
        if (sZeile[0] == '#') {
            int16_t* apZiel[] = {&nAltX, &nAltY, &nAltFlag, nullptr, nullptr, nullptr, nullptr};
            uint16_t* apFlag[] = {nullptr,        nullptr,     nullptr,    &bGerufeneEAZ,
                                  &bAnrufeLoggen, &wLauschEAZ, &bImmerOben};
            ZahlenKette(sZeile, 2, 7, [&](int i, std::string_view s) {
                if (apZiel[i])
                    ZahlLesen(s, *apZiel[i]);
                else
                    ZahlLesen(s, *apFlag[i]);
            });
        } else if (sZeile[0] == '$') {
            if (sZeile.size() < 2) continue;
            std::string_view sWert = Wert(sZeile);
            switch (sZeile[1]) {
                case '0':
                    FeldSetzen(szDDEServer, sWert);
                    break;
                case '1':
                    FeldSetzen(szDDETopic, sWert);
                    break;
                case '2':
                    ZahlLesen(sWert, bDDEGerufeneEAZ);
                    break;
                case '3': {
                    int16_t* apZiel[] = {&nIconX, &nIconY, &nFensterX, &nFensterY};
                    ZahlenKette(sZeile, 3, 4,
                                [&](int i, std::string_view s) { ZahlLesen(s, *apZiel[i]); });
                    break;
                }
                case '4':
                    ZahlLesen(sWert, bDDEAdviseName);
                    break;
                case '5':
                    ZahlLesen(sWert, bInitNachAnruf);
                    break;
                case '6':
                    ZahlLesen(sWert, bDienstAnzeigen);
                    break;
                case '7':
                    ZahlLesen(sWert, nNullAbLaenge);
                    break;
                default:
                    break;
            }
        } else {
            size_t n1 = sZeile.find('|');
            if (n1 == std::string_view::npos) continue;
            VerzeichnisEintrag e{};
            FeldSetzen(e.szNummer, sZeile.substr(0, n1));
            std::string_view sRest = sZeile.substr(n1 + 1);
            size_t n2 = sRest.find('|');
            if (n2 != std::string_view::npos) {
                FeldSetzen(e.szName, sRest.substr(0, n2));
                // The record is packed: its numbers are read through locals.
                std::string_view sDienst = sRest.substr(n2 + 1);
                int16_t nDienst = 0;
                uint16_t bAbweisen = 0;
                ZahlLesen(sDienst, nDienst);
                size_t n3 = sDienst.find('|');
                if (n3 != std::string_view::npos) ZahlLesen(sDienst.substr(n3 + 1), bAbweisen);
                e.nDienst = nDienst;
                e.bAbweisen = bAbweisen;
            } else {
                FeldSetzen(e.szName, sRest);
                bAltesFormat = true;
            }
            aVerzeichnis.Anhaengen(e);
        }
    }
    return bAltesFormat;
}

void MonitorEinstellungen::NachLesen(bool bAltesFormat, ScreenMetrics& rScreen,
                                     MessageBoxService& rMessageBox) {
    if (bAltesFormat && aVerzeichnis.GetCount() > 0)
        rMessageBox.MessageBox(nullptr, szAltesFormatText, szAltesFormatTitel,
                               MB_OK | MB_ICONEXCLAMATION);
    if (szDDEServer[0] == '\0') FeldSetzen(szDDEServer, szDDEServerStandard);
    if (szDDETopic[0] == '\0') FeldSetzen(szDDETopic, szDDETopicStandard);
    if (nAltFlag != -1) {
        if (nAltFlag != 0 && nIconX == -1 && nIconY == -1) {
            nIconX = nAltX;
            nIconY = nAltY;
        } else if (nAltFlag == 0 && nFensterX == 0 && nFensterY == 0) {
            nFensterX = nAltX;
            nFensterY = nAltY;
        }
    }
    if (nIconX != -1 || nIconY != -1) {
        int nRechts = rScreen.GetSystemMetrics(SM_CXSCREEN) - 32;
        int nUnten = rScreen.GetSystemMetrics(SM_CYSCREEN) - 32;
        if (nIconX < 0 || nIconX > nRechts) nIconX = int16_t(nRechts);
        if (nIconY < 0 || nIconY > nUnten) nIconY = int16_t(nUnten);
    }
}

static void Zahl(std::string& str, const char* szFormat, int16_t n) {
    char sz[16];
    std::snprintf(sz, sizeof sz, szFormat, int(n));
    str += sz;
}

std::string MonitorEinstellungen::DateiText() const {
    std::string str;
    char sz[128];
    std::snprintf(sz, sizeof sz, "# %d %d %d %d %d %d %d\r\n", 0, 0, -1, int(int16_t(bGerufeneEAZ)),
                  int(int16_t(bAnrufeLoggen)), int(int16_t(wLauschEAZ)), int(int16_t(bImmerOben)));
    str += sz;
    str += "$0 ";
    str += FeldText(szDDEServer);
    str += "\r\n$1 ";
    str += FeldText(szDDETopic);
    str += "\r\n";
    Zahl(str, "$2 %d\r\n", int16_t(bDDEGerufeneEAZ));
    std::snprintf(sz, sizeof sz, "$3 %d %d %d %d\r\n", int(nIconX), int(nIconY), int(nFensterX),
                  int(nFensterY));
    str += sz;
    Zahl(str, "$4 %d\r\n", int16_t(bDDEAdviseName));
    Zahl(str, "$5 %d\r\n", int16_t(bInitNachAnruf));
    Zahl(str, "$6 %d\r\n", int16_t(bDienstAnzeigen));
    Zahl(str, "$7 %d\r\n", nNullAbLaenge);
    const uint32_t n = aVerzeichnis.GetCount();
    for (uint32_t i = 0; i < n; ++i) {
        const VerzeichnisEintrag& e = *aVerzeichnis.Eintrag(i);
        // A number beginning with '#' or '$' would read back as a header or a
        // setting line; such an entry stays in memory only, as a placeholder does.
        if (IstPlatzhalter(e) || !IstSpeicherbar(e)) continue;
        str += FeldText(e.szNummer);
        str += '|';
        str += FeldText(e.szName);
        Zahl(str, "|%d", e.nDienst);
        Zahl(str, "|%d\r\n", int16_t(e.bAbweisen));
    }
    return str;
}

int MonitorEinstellungen::Save(const MonitorWindow* pFenster) {
    bool bIkone = false;
    int nLinks = 0, nOben = 0;
    if (pFenster && pFenster->FensterLage(bIkone, nLinks, nOben)) {
        if (bIkone) {
            nIconX = int16_t(nLinks);
            nIconY = int16_t(nOben);
        } else {
            nFensterX = int16_t(nLinks);
            nFensterY = int16_t(nOben);
        }
    }
    return DateiErsetzen(strDatei, DateiText()) ? 1 : 0;
}
