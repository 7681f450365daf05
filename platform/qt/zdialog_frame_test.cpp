// SPDX-License-Identifier: GPL-3.0-or-later
// Dialogs from templates under the offscreen platform: control geometry in
// pixels, clicks, Enter and Escape, the modal run with its timer, and the
// centring rule.
#include "platform/qt/zdialog_frame.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTimer>
#include <QWidget>

#include "platform/api/win_constants.h"
#include "platform/qt/zapp_frame.h"
#include "platform/qt/zbutton.h"
#include "platform/qt/zcheck_box.h"
#include "platform/qt/zcombo_box.h"
#include "platform/qt/zedit_line.h"
#include "platform/qt/zfont.h"
#include "platform/qt/zlist_box.h"
#include "platform/qt/zpane.h"
#include "platform/qt/zstatic_label.h"
#include "platform/qt/zstatic_text.h"
#include "platform/qt/ztimer.h"
#include "testing/qt/test_app.h"

namespace {

// One control of each kind, in the program's template style.
zDialogTemplate SampleTemplate() {
    // The items hold bare pointers to their texts; string literals outlive the call, so the
    // returned copy stays usable. Controls that a test looks up need an id of their own, while the
    // label and the black frame share -1 because nothing reaches for them.
    return {"Probe \xfc",
            "System",
            10,
            0,
            0,
            210,
            120,
            WS_CAPTION | WS_SYSMENU,
            {
                {-1, zControlKind::StaticText, "&Name:", 4, 10, 45, 8, SS_LEFT},
                {120, zControlKind::Edit, "", 52, 8, 100, 12, WS_BORDER},
                {121, zControlKind::Edit, "", 52, 24, 40, 12, WS_BORDER | ES_AUTOHSCROLL},
                {130, zControlKind::AutoCheckBox, "&Gerufene EAZ", 4, 40, 117, 12},
                {140, zControlKind::StaticText, "Mitte", 4, 54, 100, 8, SS_CENTER},
                {-1, zControlKind::BlackFrame, nullptr, 2, 2, 206, 66},
                {150, zControlKind::ListBox, nullptr, 4, 70, 100, 30,
                 WS_VSCROLL | WS_BORDER | LBS_NOTIFY},
                {830, zControlKind::DropDownList, nullptr, 110, 70, 26, 39},
                {1, zControlKind::DefPushButton, "&OK", 52, 102, 40, 14},
                {2, zControlKind::PushButton, "&Abbruch", 112, 102, 40, 14},
                {444, zControlKind::PushButton, "&Mehr", 160, 102, 40, 14},
            }};
}

// Logs command ids in arrival order and then lets the base act on them, so a test can check the
// sequence while 1 and 2 still end the dialog.
class RecordingDialog : public zDialogFrame {
public:
    using zDialogFrame::zDialogFrame;
    int Command(uint32_t nId) override {
        // Recorded before the base call, so the id is in the list whatever the default handling
        // does.
        aCommands.push_back(nId);
        return zDialogFrame::Command(nId);
    }
    std::vector<uint32_t> aCommands;
};

// Delivers the key press straight to w and returns after it was handled, so a check can follow at
// once. The event lives on the stack, which sendEvent allows because it does not take ownership.
// No key release follows.
void Key(QWidget* w, int nKey) {
    QKeyEvent press(QEvent::KeyPress, nKey, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
}

TEST(zDialogFrame, PlacesEveryControlInDialogUnitsOfItsFont) {
    // Qt needs its application object before the first widget is made, so this call comes ahead of
    // the dialog.
    TestApp();
    RecordingDialog dlg(nullptr, SampleTemplate());
    // DejaVu Sans Bold at 10 px: "A".."z" average 7 px, line height 11 px;
    // a unit is 7/4 px across and 11/8 px down, rounded (16.5 gives 17).
    zFont font("System", 10);
    // The pixel values below are derived from 7 and 11. With other font metrics they would mean
    // nothing, so the test stops here instead of reporting a row of geometry mismatches.
    ASSERT_EQ(font.AverageCharWidth(), 7);
    ASSERT_EQ(font.CharHeight(), 11);
    struct Case {
        int nId;
        QRect r;
    };
    // Worked for id 130: x 4 * 7/4 = 7, y 40 * 11/8 = 55, width 117 * 7/4 = 204.75, so 205, height
    // 12 * 11/8 = 16.5, so 17. For id 150 the height 30 * 11/8 = 41.25 rounds down to 41.
    for (Case c : {Case{120, QRect(91, 11, 175, 17)}, Case{121, QRect(91, 33, 70, 17)},
                   Case{130, QRect(7, 55, 205, 17)}, Case{140, QRect(7, 74, 175, 11)},
                   Case{150, QRect(7, 96, 175, 41)}, Case{1, QRect(91, 140, 70, 19)}}) {
        QWidget* w = dlg.ControlWidget(c.nId);
        ASSERT_NE(w, nullptr) << c.nId;
        EXPECT_EQ(w->geometry(), c.r) << c.nId;
    }
    // 210 units across are 367.5 px, rounded to 368; 120 units down are exactly 165.
    EXPECT_EQ(dlg.Widget()->size(), QSize(368, 165));
    EXPECT_EQ(dlg.GetTitle(), "Probe \xfc");
    // The drop-down list's height in the template includes its open list.
    QWidget* pCombo = dlg.ControlWidget(830);
    EXPECT_EQ(pCombo->x(), 193);
    EXPECT_EQ(pCombo->width(), 46);
    // 39 units are 53.6 px, rounded to 54. The closed box must be lower than that, as the rest
    // belongs to the open list.
    EXPECT_LT(pCombo->height(), 54);
}

TEST(zDialogFrame, TypingStopsAtTheWidthOfAnEditThatDoesNotScroll) {
    TestApp();
    RecordingDialog dlg(nullptr, SampleTemplate());
    zEditLine fixed(&dlg, 120);
    zEditLine scrolling(&dlg, 121);
    // Edit 120 has no ES_AUTOHSCROLL and is 175 px wide, so typing ends when the text fills it.
    // How many letters fit depends on the font, hence the loose bounds of 3 and 20. Edit 121 is
    // narrower at 70 px but scrolls, so it takes all 80.
    fixed.Type(std::string(80, 'W').c_str());
    scrolling.Type(std::string(80, 'W').c_str());
    EXPECT_GT(fixed.GetText().size(), 3u);
    EXPECT_LT(fixed.GetText().size(), 20u);
    EXPECT_EQ(scrolling.GetText().size(), 80u);

    scrolling.SetText("");
    scrolling.LimitText(5);
    // Type inserts one character at a time. At the sixth, the five kept characters use up the
    // limit, the room is 5 - 5 = 0, and the new character is cut again.
    scrolling.Type("123456789");
    EXPECT_EQ(scrolling.GetText(), "12345");
    // An end beyond the text is pulled back to its length, so 99 becomes 5.
    scrolling.SetSelection(0, 99);
    EXPECT_EQ(scrolling.GetSelectionStart(), 0);
    EXPECT_EQ(scrolling.GetSelectionEnd(), 5);
}

TEST(zDialogFrame, ClicksEnterAndEscapeReachTheCommandEvent) {
    TestApp();
    RecordingDialog dlg(nullptr, SampleTemplate());
    dlg.Show(SW_SHOWNORMAL);
    zButton more(&dlg, 444);
    more.Click();
    zCheckBox check(&dlg, 130);
    // One click does two things: the box toggles itself and its id goes to the command event.
    check.Click();
    EXPECT_EQ(check.IsChecked(), 1);
    zEditLine edit(&dlg, 120);
    // An edit has no command of its own for Enter, so Return from here gives 1. The default
    // handling ends the dialog for 1 and 2, yet later commands still arrive, as the list at the
    // end shows.
    edit.SetFocus();
    Key(dlg.ControlWidget(120), Qt::Key_Return);
    Key(dlg.ControlWidget(120), Qt::Key_Escape);
    dlg.ControlWidget(444)->setFocus();
    Key(dlg.ControlWidget(444), Qt::Key_Return);  // a focused button gives its own id
    EXPECT_EQ(dlg.aCommands, (std::vector<uint32_t>{444, 130, 1, 2, 444}));
}

TEST(zDialogFrame, ModalRunKeepsTimersAndDisablesTheOwner) {
    zApp& app = TestApp();
    zAppFrame frame(nullptr, zRect::FromSize(0, 0, 300, 200), WS_CAPTION, "Rufwacht");
    app.SetMainWindow(&frame);
    frame.Show(SW_SHOWNORMAL);
    RecordingDialog dlg(&frame, SampleTemplate());
    int nTicks = 0;
    // Starts at -1 so that a timer callback that did not run cannot pass for a disabled owner,
    // which reads 0.
    int bOwnerEnabled = -1;
    zTimer timer(20, [&] {
        // Compares with == so that OK is clicked once, even if the timer fires again before the
        // modal run has returned.
        if (++nTicks == 5) {
            bOwnerEnabled = frame.IsEnabled();
            zButton ok(&dlg, 1);
            ok.Click();
        }
    });
    // Blocks until the fifth tick clicks OK. If timers stood still in the nested loop, this call
    // would not return and the test would hang here.
    int nResult = dlg.RunModal();
    EXPECT_EQ(nResult, IDOK);
    EXPECT_GE(nTicks, 5);
    EXPECT_EQ(bOwnerEnabled, 0);
    EXPECT_EQ(frame.IsEnabled(), 1);
    EXPECT_EQ(dlg.IsVisible(), 0);
    // The frame is a local of this test, so the application is told to let go of it before it is
    // destroyed.
    app.SetMainWindow(nullptr);
}

TEST(zDialogFrame, CentresByTheAbsoluteDifferences) {
    TestApp();
    zAppFrame frame(nullptr, zRect::FromSize(100, 80, 200, 150), WS_CAPTION, "Rufwacht");
    frame.Show(SW_SHOWNORMAL);
    RecordingDialog dlg(&frame, SampleTemplate());
    zRect rcParent, rcDlg;
    ASSERT_TRUE(frame.GetWindowRect(rcParent));
    dlg.CenterWindow();
    ASSERT_TRUE(dlg.GetWindowRect(rcDlg));
    EXPECT_EQ(rcDlg.Width(), 368);
    // Larger than its parent: right of and below the parent's centre.
    EXPECT_EQ(rcDlg.left, rcParent.left + std::abs(rcParent.Width() - 368) / 2);
    EXPECT_EQ(rcDlg.top, rcParent.top + std::abs(rcParent.Height() - 165) / 2);
    EXPECT_EQ(rcParent.left, 100);
    // 100 + |200 - 368| / 2 = 100 + 84 = 184. A signed difference would put the dialog at 16
    // instead, left of its parent.
    EXPECT_EQ(rcDlg.left, 184);
}

TEST(zListBox, NotificationsGoToTheirHandlersFromUserActionsOnly) {
    TestApp();
    RecordingDialog dlg(nullptr, SampleTemplate());
    zListBox list(&dlg, 150);
    int nSelChanges = 0, nDoubleClicks = 0;
    list.SetNotifyHandler(LBN_SELCHANGE, [&] { ++nSelChanges; });
    list.SetNotifyHandler(LBN_DBLCLK, [&] { ++nDoubleClicks; });
    list.AddString("eins");
    list.AddString("zwei");
    // Inserting at 1 pushes "zwei" to index 2, the line selected next.
    list.InsertString(1, "anderthalb");
    list.SetCurSel(2);
    // Adding lines and SetCurSel are the program's own doing and must not notify; otherwise a
    // handler that sets the selection could call itself.
    EXPECT_EQ(nSelChanges, 0);
    EXPECT_EQ(list.GetCurSel(), 2);
    EXPECT_EQ(list.GetString(1), "anderthalb");
    list.UserSelect(0);
    EXPECT_EQ(nSelChanges, 1);
    list.UserDoubleClick(1);
    EXPECT_EQ(nDoubleClicks, 1);
    list.SetCurSel(-1);
    EXPECT_EQ(list.GetCurSel(), LB_ERR);
    // DeleteString returns the number of lines left, 3 - 1 = 2. Index 5 is past the end and gives
    // LB_ERR.
    EXPECT_EQ(list.DeleteString(0), 2);
    EXPECT_EQ(list.DeleteString(5), LB_ERR);
    EXPECT_TRUE(dlg.aCommands.empty());  // never the command event
    // A null handler takes the earlier one off, so the next double click leaves the count at 1.
    list.SetNotifyHandler(LBN_DBLCLK, nullptr);
    list.UserDoubleClick(0);
    EXPECT_EQ(nDoubleClicks, 1);
}

// Lines of one size: their pitch follows the list's font, also when the font
// changes under lines already there, and the selected last line of a long
// list is scrolled into view.
TEST(zListBox, LinesOfTheFontsHeightAndTheSelectionInView) {
    TestApp();
    zAppFrame frame(nullptr, zRect::FromSize(0, 0, 576, 235), WS_CAPTION, "Rufwacht");
    zPane pane(&frame);
    zListBox list(&pane, 150, zRect::FromSize(12, 30, 550, 160), WS_VSCROLL | WS_BORDER);
    frame.Show(SW_SHOWNORMAL);
    auto* l = static_cast<QListWidget*>(list.Widget());
    // Measured from top to top of the first two lines, so any gap between them counts too. Needs
    // at least two lines in the list.
    auto pitch = [&] {
        return l->visualItemRect(l->item(1)).top() - l->visualItemRect(l->item(0)).top();
    };
    for (int i = 0; i < 10000; ++i)
        list.AddString(i == 3 ? "\xc4rger \xfc\xdf" : "0891234567->1 @1");
    // Lets Qt carry out pending layout work first; row rectangles read earlier could still be
    // those of the old layout or font.
    QCoreApplication::processEvents();
    int nSmall = pitch();
    EXPECT_GE(nSmall, QFontMetrics(l->font()).height());
    list.SetFont(zFont::FromPixels("Courier", 24, 0, 400));
    QCoreApplication::processEvents();
    EXPECT_GE(pitch(), QFontMetrics(l->font()).height());
    EXPECT_GT(pitch(), nSmall);
    list.SetCurSel(9999);
    QCoreApplication::processEvents();
    // The whole row rectangle must lie inside the viewport, so a last line that is partly cut off
    // fails.
    EXPECT_TRUE(l->viewport()->rect().contains(l->visualItemRect(l->item(9999))));
    EXPECT_EQ(list.GetCurSel(), 9999);
    EXPECT_EQ(list.GetString(3), "\xc4rger \xfc\xdf");
    list.ResetContent();
    EXPECT_EQ(list.GetCount(), 0);
    EXPECT_EQ(list.GetCurSel(), LB_ERR);
}

TEST(zComboBox, DropDownListSelection) {
    TestApp();
    RecordingDialog dlg(nullptr, SampleTemplate());
    zComboBox combo(&dlg, 830);
    for (int n = 6; n <= 12; ++n) combo.AddString((" " + std::to_string(n)).c_str());
    // A plain QComboBox makes the first item added to it current. Here nothing may be selected
    // until the program says so.
    EXPECT_EQ(combo.GetCurSel(), -1);
    combo.SetCurSel(3);
    // The entries 6 to 12 have the indexes 0 to 6, so index 3 is " 9", with its leading blank
    // kept.
    EXPECT_EQ(combo.GetString(combo.GetCurSel()), " 9");
    // An index past the last entry clears the selection; it does not leave the previous one
    // standing.
    combo.SetCurSel(20);
    EXPECT_EQ(combo.GetCurSel(), -1);
}

TEST(zDialogFrame, MessageWindowPrintsAndTakesOkInHeadlessRuns) {
    TestApp();
    // The variable has to be set in the environment of the test run. Without it RunModal would
    // wait for a user, so the test stops before getting there.
    ASSERT_STREQ(getenv("RUFWACHT_MSGBOX"), "print");
    RecordingDialog dlg(nullptr, SampleTemplate());
    dlg.SetTitle("Eingabefehler");
    dlg.MarkMessageWindow("\nUng\xfcltige Dienstangabe !");
    testing::internal::CaptureStderr();
    EXPECT_EQ(dlg.RunModal(), IDOK);
    // The output is title, colon, blank, text and a line end. The text goes in as Windows-1252 and
    // comes out as UTF-8, which is why the umlaut is written differently on the two sides.
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Eingabefehler: \nUngültige Dienstangabe !\n");
    EXPECT_EQ(dlg.aCommands, std::vector<uint32_t>{1});
}

TEST(zStaticText, LongTextsFitTheirTemplateRectanglesWholly) {
    TestApp();
    // Positions and sizes are dialog units. The literals are split after an escape such as \xfc
    // because a following "b" would be read as another hex digit.
    struct Case {
        const char* szText;
        int x, y, cx, cy;
        uint32_t dwStyle;
    } aCases[] = {
        {"Hier k\xf6nnen Sie festlegen, welche Endziffern (EAZ's) \xfc"
         "berwacht werden sollen.\nSie brauchen nur etwas einstellen, falls ein zweites "
         "ISDN-Programm eine EAZ \xfc"
         "berwacht (z.B. als Server) und es sonst zu einem Konflikt kommt.",
         12, 10, 148, 49, SS_LEFT},
        {"Um Datum und Uhrzeit aus dem ISDN-Netz zu ermitteln, mu\xdf Ihre ISDN-Karte sich "
         "selbst anrufen, oder Sie lassen es einfach klingeln.\nBeachten Sie bei "
         "Euro-ISDN-Anschl\xfcssen, da\xdf Ihre Karte die EAZ (letzte Ziffer der Rufnummer) "
         "richtig umsetzt.\n\nFUNKTIONIERT BEI SEHR VIELEN EURO-ISDN ANSCHL\xdc"
         "SSEN \xdc"
         "BERHAUPT NICHT - SORRY\n(Oder wei\xdf jemand wie?)!",
         10, 10, 187, 75, SS_CENTER},
    };
    for (const Case& c : aCases) {
        zDialogTemplate t{
            "Probe",
            "System",
            10,
            0,
            0,
            210,
            140,
            WS_CAPTION,
            {{101, zControlKind::StaticText, c.szText, c.x, c.y, c.cx, c.cy, c.dwStyle}}};
        zDialogFrame dlg(nullptr, t);
        auto* pLabel = static_cast<zStaticLabel*>(dlg.ControlWidget(101));
        QFontMetrics fm(pLabel->font());
        // Wraps with the label's own font, text and pixel width. The first case is 148 * 7/4 = 259
        // px wide and 49 * 11/8 = 67 px high, room for six rows of 11 px.
        QStringList aRows = zStaticLabel::WrapRows(fm, pLabel->text(), pLabel->width(), false);
        EXPECT_LE(aRows.size() * fm.height(), pLabel->height()) << aRows.join('|').toStdString();
        // Every word is shown, each row within the width.
        EXPECT_EQ(aRows.join(' ').simplified(), pLabel->text().simplified());
        // Blanks at the end of a wrapped row may hang over the edge unseen, so the row is trimmed
        // before it is measured.
        for (const QString& r : aRows)
            EXPECT_LE(fm.horizontalAdvance(r.trimmed()), pLabel->width());
    }
}

TEST(zComboBox, OpenListHasTheTemplatesHeightWithAScrollBar) {
    TestApp();
    RecordingDialog dlg(nullptr, SampleTemplate());
    dlg.Show(SW_SHOWNORMAL);
    zComboBox combo(&dlg, 830);
    for (int n = 1; n <= 30; ++n) combo.AddString(std::to_string(n).c_str());
    auto* pBox = static_cast<QComboBox*>(dlg.ControlWidget(830));
    pBox->showPopup();
    QAbstractItemView* pView = pBox->view();
    // The popup need not be visible when showPopup returns, so the event loop runs until it is.
    ASSERT_TRUE(RunLoopUntil([&] { return pView->isVisible(); }));
    const int nRow = pView->sizeHintForRow(0);
    const int nListHeight = dlg.UnitsToPixelsY(39) - pBox->height();
    // The open list gets what the closed box leaves of the 54 px. The bounds allow one row more
    // and two rows less, for frames and rounding to whole rows.
    EXPECT_LE(pView->height(), nListHeight + nRow);
    EXPECT_GE(pView->height(), nListHeight - 2 * nRow);
    EXPECT_TRUE(pView->verticalScrollBar()->isVisible());
    pBox->hidePopup();
}

TEST(zDialogFrame, DialogsAreOwnedModalWindowsThatStayAboveATopmostOwner) {
    zApp& app = TestApp();
    zAppFrame frame(nullptr, zRect::FromSize(0, 0, 300, 200), WS_CAPTION | WS_SYSMENU, "Rufwacht");
    app.SetMainWindow(&frame);
    frame.Show(SW_SHOWNORMAL);
    RecordingDialog dlg(&frame, SampleTemplate());
    QWidget* w = dlg.Widget();
    EXPECT_EQ(w->parentWidget(), frame.Widget());
    EXPECT_EQ(w->windowModality(), Qt::WindowModal);
    EXPECT_FALSE(w->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    EXPECT_TRUE(w->windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(w->windowFlags() & Qt::WindowStaysOnTopHint);
    // The owner becomes topmost while the dialog is open: the dialog goes
    // with it and stays the same window.
    dlg.Show(SW_SHOWNORMAL);
    // Changing window flags in Qt normally hides a widget and can give it a new native window.
    // Keeping the id lets the checks below show that neither happened.
    const WId id = w->winId();
    frame.SetTopmost(1);
    EXPECT_TRUE(w->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(w->winId(), id);
    EXPECT_TRUE(w->isVisible());
    // A dialog opened over a topmost owner is topmost from the start.
    RecordingDialog later(&frame, SampleTemplate());
    EXPECT_TRUE(later.Widget()->windowFlags() & Qt::WindowStaysOnTopHint);
    app.SetMainWindow(nullptr);
}

// Notes whether a mouse press reached the widget it watches.
struct ClickSeen : QObject {
    bool bSeen = false;
    // Returns false so that the event goes on to the widget; the filter watches and does not
    // swallow.
    bool eventFilter(QObject*, QEvent* pEv) override {
        if (pEv->type() == QEvent::MouseButtonPress) bSeen = true;
        return false;
    }
};

TEST(zDialogFrame, TheDisabledOwnerKeepsItsLookAndTakesNoInput) {
    zApp& app = TestApp();
    zAppFrame frame(nullptr, zRect::FromSize(0, 0, 300, 200), WS_CAPTION, "Rufwacht");
    app.SetMainWindow(&frame);
    zPane pane(&frame);
    zStaticText heading(&pane, -1, "&Rufnummer", zRect::FromSize(12, 9, 100, 19));
    zStaticText grey(&pane, -1, "grau", zRect::FromSize(12, 40, 100, 19));
    grey.Enable(0);
    frame.Show(SW_SHOWNORMAL);
    RecordingDialog dlg(&frame, SampleTemplate());
    // Each start value is the opposite of the expected one, or -1, so the checks fail if the
    // callback below does not run.
    int bOwner = -1;
    bool bHeading = false, bGrey = true, bClickTaken = true;
    // Queued before the modal run and carried out by its nested loop, while the owner is disabled.
    // The references it captures stay valid because RunModal returns before the locals go.
    QTimer::singleShot(0, [&] {
        bOwner = frame.IsEnabled();
        bHeading = heading.Widget()->isEnabled();
        bGrey = grey.Widget()->isEnabled();
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        ClickSeen seen;
        // Qt calls an object's filters newest first, so this one runs ahead of others on the
        // heading. It misses the press only if that is stopped before it reaches the widget's
        // filters.
        heading.Widget()->installEventFilter(&seen);
        QApplication::sendEvent(heading.Widget(), &press);
        bClickTaken = seen.bSeen;
        // Ends the run from inside its own loop; without it RunModal below would not return.
        dlg.EndDialog(IDOK);
    });
    dlg.RunModal();
    EXPECT_EQ(bOwner, 0);
    EXPECT_TRUE(bHeading);  // painted as before, not greyed
    EXPECT_FALSE(bGrey);    // a control disabled on its own stays grey
    EXPECT_FALSE(bClickTaken);
    EXPECT_EQ(frame.IsEnabled(), 1);
    app.SetMainWindow(nullptr);
}

}  // namespace
