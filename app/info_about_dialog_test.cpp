// SPDX-License-Identifier: GPL-3.0-or-later
// The info dialog under Qt's offscreen platform: the card lines without a
// driver and with the simulated line's, and the clipboard button.
#include "app/info_about_dialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QThread>
#include <QWidget>
#include <string>

#include "capi/capi_access.h"
#include "capi/capi_services.h"
#include "monitor/programm_werte.h"
#include "platform/api/win_constants.h"
#include "platform/qt/zapp.h"
#include "platform/qt/zclipboard.h"
#include "platform/qt/zstatic_text.h"
#include "testing/qt/beim_oeffnen.h"
#include "testing/qt/test_app.h"
#include "testing/test_exchange.h"
#include "ui/dialog_vorlagen.h"

namespace {

// The constructor runs the dialog until it closes, so the handler must be registered first; it
// reads the controls while they exist, and the checks follow afterwards.
TEST(InfoAboutDialog, WithoutDriverSaysSoAndCopiesTheContactOnce) {
    TestApp();
    pAppCAPIAccess = nullptr;
    std::string strZeile200;
    std::string strZeile201;
    std::string strTitel;
    BeimOeffnen<InfoAboutDialog> aktion([&](InfoAboutDialog& d) {
        strZeile200 = zStaticText(&d, 200).GetText();
        strZeile201 = zStaticText(&d, 201).GetText();
        strTitel = d.GetTitle();
        // A different text beforehand, so that the final comparison proves the button wrote to the
        // clipboard.
        zClipboard::SetText("vorher");
        d.Command(444);
        d.Command(444);
        d.Command(IDOK);
    });
    InfoAboutDialog dlg(nullptr);
    ASSERT_TRUE(aktion.bGetan);
    EXPECT_EQ(dlg.IsAccepted(), 1);
    // The literal is split because 'b' and 'e' are hex digits and would otherwise extend the \xDC
    // escape.
    EXPECT_EQ(strTitel,
              "\xDC"
              "ber Rufwacht...");
    EXPECT_EQ(strZeile201, "CAPI ist nicht installiert");
    // Without a driver the constructor writes control 201 only, so 200 still shows the template's
    // text.
    EXPECT_EQ(strZeile200, "Rufwacht - der ISDN-Anrufmonitor");
    EXPECT_EQ(zClipboard::GetText(), szKontaktText);
}

// With the simulated line's driver the three lines are the driver's texts
// after their labels.
TEST(InfoAboutDialog, ShowsTheCardLinesOfTheDriver) {
    TestApp();
    TestExchange sim;
    ASSERT_TRUE(sim.Bereit());
    capi::CAPIServices& dienste = capi::CAPIServices::Program();
    // Waits up to 100 x 50 ms, about five seconds, for the driver; a timeout shows in the IsLoaded
    // check below.
    for (int i = 0; i < 100 && !capi::CAPIAccess::IsCAPIInstalled(2, dienste); ++i)
        QThread::msleep(50);
    pAppCAPIAccess = new capi::CAPIAccess(3, 1, 2, 130, dienste);
    ASSERT_EQ(pAppCAPIAccess->IsLoaded(), 1);
    std::string strHersteller = pAppCAPIAccess->GetManufacturerText();
    std::string strVersion = pAppCAPIAccess->GetVersionText();
    std::string strSerie = pAppCAPIAccess->GetSerialNoText();
    // An empty text would let a bare label pass the comparison below.
    EXPECT_FALSE(strHersteller.empty());

    std::string aZeilen[3];
    BeimOeffnen<InfoAboutDialog> aktion([&](InfoAboutDialog& d) {
        for (int i = 0; i < 3; ++i) aZeilen[i] = zStaticText(&d, 200 + i).GetText();
        // Escape ends the dialog without acceptance, hence the 0 below, where IDOK gave 1 in the
        // test above.
        Taste(d, Qt::Key_Escape);
    });
    InfoAboutDialog dlg(nullptr);
    ASSERT_TRUE(aktion.bGetan);
    EXPECT_EQ(dlg.IsAccepted(), 0);
    EXPECT_EQ(aZeilen[0], "ISDN-Karte von: " + strHersteller);
    EXPECT_EQ(aZeilen[1], "Kartenversion: " + strVersion);
    EXPECT_EQ(aZeilen[2], "Seriennummer: " + strSerie);

    // The registration goes while the simulated exchange still lives, and the global is cleared so
    // that no later dialog reads a deleted object.
    delete pAppCAPIAccess;
    pAppCAPIAccess = nullptr;
}

}  // namespace
