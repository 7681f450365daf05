// SPDX-License-Identifier: GPL-3.0-or-later
// The dialog base and the message window under Qt's offscreen platform: OK
// and Escape, the printed message window of headless runs, the text and
// caption, the fixed size.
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
#include "testing/qt/beim_oeffnen.h"
#include "testing/qt/test_app.h"
#include "ui/dialog_vorlagen.h"
#include "ui/meldung_cls.h"

namespace {

// Real modal runs: message windows are shown instead of printed.
class EchteFenster {
public:
    // With RUFWACHT_MSGBOX set to "print" a message window is written to standard error instead,
    // so a callback waiting for it to open would have nothing to act on.
    EchteFenster() { unsetenv("RUFWACHT_MSGBOX"); }
    // Puts back the fixed value "print", not whatever was set before. The headless test asserts
    // exactly this value, so it must hold again once a test with real windows has ended.
    ~EchteFenster() { setenv("RUFWACHT_MSGBOX", "print", 1); }
};

class Zaehler : public StdDlg {
public:
    // The template only gives the base something to build from. The test calls Command directly
    // and never shows or runs the dialog.
    Zaehler(int bOkErlaubt) : StdDlg(nullptr, IDD_MELDUNG), bOk(bOkErlaubt) {}
    int OnOk() override { return bOk; }
    void OnOtherCommand(uint32_t nId) override { nAndere = int(nId); }
    int bOk;
    int nAndere = 0;
};

TEST(StdDlg, OkAcceptsCancelRefusesOtherCommandsPassOn) {
    TestApp();
    Zaehler dlg(0);
    // The result 1 means the command was handled, not that the dialog was accepted; it is 1 even
    // though OnOk refused.
    EXPECT_EQ(dlg.Command(IDOK), 1);
    EXPECT_EQ(dlg.IsAccepted(), 0) << "OnOk refused: the dialog stays open";
    EXPECT_EQ(dlg.Command(444), 1);
    EXPECT_EQ(dlg.nAndere, 444);
    dlg.bOk = 1;
    dlg.Command(IDOK);
    EXPECT_EQ(dlg.IsAccepted(), 1);
    // A later cancel clears the flag that OK had set, so IsAccepted reports the last command that
    // was let through.
    dlg.Command(IDCANCEL);
    EXPECT_EQ(dlg.IsAccepted(), 0);
}

TEST(MeldungCls, HeadlessRunPrintsCaptionAndText) {
    TestApp();
    ASSERT_STREQ(std::getenv("RUFWACHT_MSGBOX"), "print");
    testing::internal::CaptureStderr();
    ShowMeldung(nullptr,
                "\nUng\xFC"
                "ltige Dienstangabe !",
                "Eingabefehler");
    // A null caption leaves the template's own title in place, hence "Meldung: Kurz" in the
    // expected output. The umlaut goes in as the single byte FC and is expected back as UTF-8, C3
    // BC.
    ShowMeldung(nullptr, "Kurz", nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Eingabefehler: \nUng\xC3\xBCltige Dienstangabe !\nMeldung: Kurz\n");
}

TEST(MeldungCls, ShowsTextAndIconAndClosesWithOkOrEscapeWithoutGrowing) {
    TestApp();
    EchteFenster echt;
    zRect rcKurz;
    zRect rcLang;
    std::string strText;
    std::string strTitel;
    for (int nTaste : {int(Qt::Key_Escape), int(Qt::Key_Return)}) {
        // The action has to exist before ShowMeldung is called, since that call comes back only
        // after the window has closed. The key press inside the callback is what closes it.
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
        // In the second round the strings still hold the values of the first, so the comparisons
        // below would pass even if the callback had not run. This check rules that out.
        EXPECT_TRUE(aktion.bGetan);
        EXPECT_EQ(strText,
                  "\nUng\xFC"
                  "ltige Dienstangabe !");
        EXPECT_EQ(strTitel, "Eingabefehler");
    }
    std::string strLang;
    // Forty lines are far more than the seven rows of the template's text control, so a window
    // that fitted itself to its text would show a different size here.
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

}  // namespace
