// The dialog base, the message window and the info dialog under Qt's
// offscreen platform: OK and Escape, the printed message window of headless
// runs, the text and caption, the fixed size, the card lines without a
// driver and the clipboard button.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>
#include <cstdlib>
#include <functional>
#include <string>

#include "platform/api/win_constants.h"
#include "platform/qt/zapp.h"
#include "platform/qt/zclipboard.h"
#include "platform/qt/zstatic_text.h"
#include "ui/beim_oeffnen.h"
#include "ui/dialog_vorlagen.h"
#include "ui/info_about_dialog.h"
#include "ui/meldung_cls.h"
#include "ui/programm_werte.h"

namespace {

zApp& App() {
    static int argc = 1;
    static char szName[] = "ui_dialog_tests";
    static char* argv[] = {szName, nullptr};
    static zApp* pApp = new zApp(argc, argv);
    return *pApp;
}

// Real modal runs: message windows are shown instead of printed.
class EchteFenster {
public:
    EchteFenster() { unsetenv("RUFWACHT_MSGBOX"); }
    ~EchteFenster() { setenv("RUFWACHT_MSGBOX", "print", 1); }
};

void Taste(zWindow& fenster, int nTaste) {
    QKeyEvent ev(QEvent::KeyPress, nTaste, Qt::NoModifier);
    QApplication::sendEvent(fenster.Widget(), &ev);
}

class Zaehler : public StdDlg {
public:
    Zaehler(int bOkErlaubt) : StdDlg(nullptr, IDD_MELDUNG), bOk(bOkErlaubt) {}
    int OnOk() override { return bOk; }
    void OnOtherCommand(uint32_t nId) override { nAndere = int(nId); }
    int bOk;
    int nAndere = 0;
};

TEST(StdDlg, OkAcceptsCancelRefusesOtherCommandsPassOn) {
    App();
    Zaehler dlg(0);
    EXPECT_EQ(dlg.Command(IDOK), 1);
    EXPECT_EQ(dlg.IsAccepted(), 0) << "OnOk refused: the dialog stays open";
    EXPECT_EQ(dlg.Command(444), 1);
    EXPECT_EQ(dlg.nAndere, 444);
    dlg.bOk = 1;
    dlg.Command(IDOK);
    EXPECT_EQ(dlg.IsAccepted(), 1);
    dlg.Command(IDCANCEL);
    EXPECT_EQ(dlg.IsAccepted(), 0);
}

TEST(MeldungCls, HeadlessRunPrintsCaptionAndText) {
    App();
    ASSERT_STREQ(std::getenv("RUFWACHT_MSGBOX"), "print");
    testing::internal::CaptureStderr();
    ShowMeldung(nullptr,
                "\nUng\xFC"
                "ltige Dienstangabe !",
                "Eingabefehler");
    ShowMeldung(nullptr, "Kurz", nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Eingabefehler: \nUng\xC3\xBCltige Dienstangabe !\nMeldung: Kurz\n");
}

TEST(MeldungCls, ShowsTextAndIconAndClosesWithOkOrEscapeWithoutGrowing) {
    App();
    EchteFenster echt;
    zRect rcKurz;
    zRect rcLang;
    std::string strText;
    std::string strTitel;
    for (int nTaste : {int(Qt::Key_Escape), int(Qt::Key_Return)}) {
        BeimOeffnen<MeldungCls> aktion([&](MeldungCls& m) {
            strText = zStaticText(&m, 101).GetText();
            strTitel = m.GetTitle();
            EXPECT_NE(m.hIcon, nullptr);
            m.GetWindowRect(rcKurz);
            Taste(m, nTaste);
        });
        ShowMeldung(nullptr,
                    "\nUng\xFC"
                    "ltige Dienstangabe !",
                    "Eingabefehler");
        EXPECT_TRUE(aktion.bGetan);
        EXPECT_EQ(strText,
                  "\nUng\xFC"
                  "ltige Dienstangabe !");
        EXPECT_EQ(strTitel, "Eingabefehler");
    }
    std::string strLang;
    for (int i = 0; i < 40; ++i) strLang += "Eine sehr lange Zeile der Meldung\n";
    BeimOeffnen<MeldungCls> lang([&](MeldungCls& m) {
        m.GetWindowRect(rcLang);
        m.Command(IDOK);
    });
    ShowMeldung(nullptr, strLang.c_str(), nullptr);
    EXPECT_TRUE(lang.bGetan);
    EXPECT_EQ(rcLang.Width(), rcKurz.Width());
    EXPECT_EQ(rcLang.Height(), rcKurz.Height());
}

TEST(InfoAboutDialog, WithoutDriverSaysSoAndCopiesTheContactOnce) {
    App();
    pAppCAPIAccess = nullptr;
    std::string strZeile200;
    std::string strZeile201;
    std::string strTitel;
    BeimOeffnen<InfoAboutDialog> aktion([&](InfoAboutDialog& d) {
        strZeile200 = zStaticText(&d, 200).GetText();
        strZeile201 = zStaticText(&d, 201).GetText();
        strTitel = d.GetTitle();
        zClipboard::SetText("vorher");
        d.Command(444);
        d.Command(444);
        d.Command(IDOK);
    });
    InfoAboutDialog dlg(nullptr);
    ASSERT_TRUE(aktion.bGetan);
    EXPECT_EQ(dlg.IsAccepted(), 1);
    EXPECT_EQ(strTitel,
              "\xDC"
              "ber Rufwacht...");
    EXPECT_EQ(strZeile201, "CAPI ist nicht installiert");
    EXPECT_EQ(strZeile200, "Rufwacht - der ISDN-Anrufmonitor");
    EXPECT_EQ(zClipboard::GetText(), szKontaktText);
}

}  // namespace

#include <QThread>

#include "capi/capi_access.h"
#include "capi/capi_services.h"
#include "platform/api/test_isdnsim_amt.h"

namespace {

// With the simulated line's driver the three lines are the driver's texts
// after their labels.
TEST(InfoAboutDialog, ShowsTheCardLinesOfTheDriver) {
    App();
    TestIsdnsimAmt sim;
    ASSERT_TRUE(sim.Bereit());
    capi::CAPIServices& dienste = capi::CAPIServices::Program();
    for (int i = 0; i < 100 && !capi::CAPIAccess::IsCAPIInstalled(2, dienste); ++i)
        QThread::msleep(50);
    pAppCAPIAccess = new capi::CAPIAccess(3, 1, 2, 130, dienste);
    ASSERT_EQ(pAppCAPIAccess->IsLoaded(), 1);
    std::string strHersteller = pAppCAPIAccess->GetManufacturerText();
    std::string strVersion = pAppCAPIAccess->GetVersionText();
    std::string strSerie = pAppCAPIAccess->GetSerialNoText();
    EXPECT_FALSE(strHersteller.empty());

    std::string aZeilen[3];
    BeimOeffnen<InfoAboutDialog> aktion([&](InfoAboutDialog& d) {
        for (int i = 0; i < 3; ++i) aZeilen[i] = zStaticText(&d, 200 + i).GetText();
        Taste(d, Qt::Key_Escape);
    });
    InfoAboutDialog dlg(nullptr);
    ASSERT_TRUE(aktion.bGetan);
    EXPECT_EQ(dlg.IsAccepted(), 0);
    EXPECT_EQ(aZeilen[0], "ISDN-Karte von: " + strHersteller);
    EXPECT_EQ(aZeilen[1], "Kartenversion: " + strVersion);
    EXPECT_EQ(aZeilen[2], "Seriennummer: " + strSerie);

    delete pAppCAPIAccess;
    pAppCAPIAccess = nullptr;
}

}  // namespace
