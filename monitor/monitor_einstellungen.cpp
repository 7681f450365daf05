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

// A directory line read eight bytes at a time: where its first three '|'
// stand, and whether a CR or NUL comes before the third (such a line takes
// the careful field copy of FeldSetzen).
struct ZeilenStriche {
    size_t a[3];
    int n = 0;
    bool bSauber = true;
};

// The high bit of every byte of w that is zero, and no other bit.
static inline uint64_t NullBytes(uint64_t w) {
    constexpr uint64_t k7F = 0x7F7F7F7F7F7F7F7Full;
    return ~(((w & k7F) + k7F) | w | k7F);
}

static inline void StricheFinden(std::string_view s, ZeilenStriche& z) {
    constexpr uint64_t kEins = 0x0101010101010101ull;
    size_t i = 0;
    for (; i + 8 <= s.size() && z.n < 3; i += 8) {
        uint64_t w;
        std::memcpy(&w, s.data() + i, 8);
        // A CR or NUL anywhere in the words read so far (also past the third
        // '|') sends the line to the careful copy: rare, and never wrong.
        if (NullBytes(w) | NullBytes(w ^ (kEins * '\r'))) z.bSauber = false;
        for (uint64_t m = NullBytes(w ^ (kEins * '|')); m && z.n < 3; m &= m - 1)
            z.a[z.n++] = i + size_t(__builtin_ctzll(m) >> 3);
    }
    for (; i < s.size() && z.n < 3; ++i) {
        if (s[i] == '|')
            z.a[z.n++] = i;
        else if (s[i] == '\r' || s[i] == '\0')
            z.bSauber = false;
    }
}

// Copies n bytes (at most 32) with a few fixed-size moves.
static inline void KurzKopieren(char* pZiel, const char* pQuelle, size_t n) {
    if (n >= 16) {
        std::memcpy(pZiel, pQuelle, 16);
        std::memcpy(pZiel + n - 16, pQuelle + n - 16, 16);
    } else if (n >= 8) {
        std::memcpy(pZiel, pQuelle, 8);
        std::memcpy(pZiel + n - 8, pQuelle + n - 8, 8);
    } else if (n >= 4) {
        std::memcpy(pZiel, pQuelle, 4);
        std::memcpy(pZiel + n - 4, pQuelle + n - 4, 4);
    } else {
        for (size_t i = 0; i < n; ++i) pZiel[i] = pQuelle[i];
    }
}

// FeldSetzen for a zeroed field, from a text that holds no field-ending byte
// when bSauber; otherwise FeldSetzen itself.
template <size_t N>
static inline void ZeilenFeld(char (&szFeld)[N], std::string_view sText, bool bSauber) {
    static_assert(N <= 33);
    if (bSauber)
        KurzKopieren(szFeld, sText.data(), sText.size() < N - 1 ? sText.size() : N - 1);
    else
        FeldSetzen(szFeld, sText);
}

bool MonitorEinstellungen::TextEinlesen(std::string_view sInhalt) {
    bool bAltesFormat = false;
    // The lines as ZeilenTeilen gives them, without a list of them.
    size_t nAnfang = 0;
    while (nAnfang < sInhalt.size()) {
        const void* pEnde = std::memchr(sInhalt.data() + nAnfang, '\n', sInhalt.size() - nAnfang);
        const size_t nEnde =
            pEnde ? size_t(static_cast<const char*>(pEnde) - sInhalt.data()) : sInhalt.size();
        std::string_view sZeile(sInhalt.data() + nAnfang, nEnde - nAnfang);
        nAnfang = pEnde ? nEnde + 1 : nEnde;
        if (pEnde && !sZeile.empty() && sZeile.back() == '\r') sZeile.remove_suffix(1);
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
            ZeilenStriche z;
            StricheFinden(sZeile, z);
            if (z.n == 0) continue;
            // The slots double while the file is read instead of growing by
            // their step of ten; the entry is filled in where it lies.
            const uint32_t nAnzahl = aVerzeichnis.GetCount();
            if (nAnzahl == aVerzeichnis.GetPointerArray().GetCapacity())
                aVerzeichnis.PlatzFuer(nAnzahl < 64 ? 64 : nAnzahl);
            VerzeichnisEintrag* pEintrag = aVerzeichnis.NeuerEintrag();
            if (!pEintrag) continue;
            VerzeichnisEintrag& e = *pEintrag;
            // The positions are inside the line: its parts need no checks.
            const char* p = sZeile.data();
            auto teil = [p](size_t nVon, size_t nBis) {
                return std::string_view(p + nVon, nBis - nVon);
            };
            ZeilenFeld(e.szNummer, teil(0, z.a[0]), z.bSauber);
            if (z.n >= 2) {
                ZeilenFeld(e.szName, teil(z.a[0] + 1, z.a[1]), z.bSauber);
                // The record is packed: its numbers are read through locals.
                int16_t nDienst = 0;
                uint16_t bAbweisen = 0;
                ZahlLesen(teil(z.a[1] + 1, sZeile.size()), nDienst);
                if (z.n == 3) ZahlLesen(teil(z.a[2] + 1, sZeile.size()), bAbweisen);
                e.nDienst = nDienst;
                e.bAbweisen = bAbweisen;
            } else {
                ZeilenFeld(e.szName, teil(z.a[0] + 1, sZeile.size()), z.bSauber);
                bAltesFormat = true;
            }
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
