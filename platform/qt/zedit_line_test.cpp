// SPDX-License-Identifier: GPL-3.0-or-later
// The edit's text limit under the offscreen platform: text the program sets
// stays whole, typing and pasting by key events are cut to the limit, in an
// edit that scrolls and in one that takes no more text than fits its width.
#include "platform/qt/zedit_line.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>
#include <string>
#include <vector>

#include "platform/api/win_constants.h"
#include "platform/qt/zclipboard.h"
#include "platform/qt/zdialog_frame.h"
#include "testing/qt/test_app.h"

namespace {

// A table of cases runs against two edits of one dialog: each case sets a limit and a text, plays
// user steps, and compares the text that is left. The edits differ in ES_AUTOHSCROLL and in width,
// so the same limit is tried with and without a bound from the edit's width. RunStep turns typing,
// pasting and Backspace into key events sent to the Qt widget, while a selection goes through the
// edit's own method. The dialog and its controls serve the whole table, so the loop resets limit
// and text before each case.
constexpr int nFixedId = 120;      // no automatic horizontal scrolling
constexpr int nScrollingId = 121;  // ES_AUTOHSCROLL

zDialogTemplate EditTemplate() {
    return {"Probe",
            "System",
            10,
            0,
            0,
            160,
            40,
            WS_CAPTION,
            {
                {nFixedId, zControlKind::Edit, "", 4, 4, 100, 12, WS_BORDER},
                {nScrollingId, zControlKind::Edit, "", 4, 20, 40, 12, WS_BORDER | ES_AUTOHSCROLL},
            }};
}

void SendKey(QWidget* w, int nKey, Qt::KeyboardModifiers eMods, const QString& strText = {}) {
    // sendEvent handles the event before it returns and takes no ownership, so both events can
    // live on the stack and the text can be read straight after the call.
    QKeyEvent press(QEvent::KeyPress, nKey, eMods, strText);
    QApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, nKey, eMods, strText);
    QApplication::sendEvent(w, &release);
}

// One user step: keys typed, text pasted with Ctrl+V, a selection, Backspace.
struct Step {
    enum Kind { Keys, Paste, Select, Backspace } eKind;
    std::string strText;
    // Read by Select steps alone; for the other kinds they stay 0.
    int nFrom = 0, nTo = 0;
};

Step Keys(std::string s) {
    return {Step::Keys, std::move(s)};
}
Step Paste(std::string s) {
    return {Step::Paste, std::move(s)};
}
Step Select(int nFrom, int nTo) {
    return {Step::Select, {}, nFrom, nTo};
}
Step Backspace() {
    return {Step::Backspace, {}};
}

void RunStep(zEditLine& edit, QWidget* w, const Step& step) {
    switch (step.eKind) {
        case Step::Keys:
            // Qt's codes for letter and digit keys equal the upper-case character, while the
            // event's text carries what is typed: "x" is sent as key 0x58 with the text "x".
            for (char c : step.strText)
                SendKey(w, QChar(c).toUpper().unicode(), Qt::NoModifier, QString(QChar(c)));
            break;
        case Step::Paste:
            // A failed ASSERT leaves RunStep only; the test itself goes on with the next step.
            ASSERT_EQ(zClipboard::SetText(step.strText.c_str()), 1);
            SendKey(w, Qt::Key_V, Qt::ControlModifier);
            break;
        case Step::Select:
            edit.SetSelection(step.nFrom, step.nTo);
            break;
        case Step::Backspace:
            SendKey(w, Qt::Key_Backspace, Qt::NoModifier);
            break;
    }
}

TEST(zEditLine, LimitCutsWhatTheUserAddsButNotWhatTheProgramSets) {
    TestApp();
    zDialogFrame dlg(nullptr, EditTemplate());
    struct Case {
        const char* szName;
        int nId;
        int nLimit;
        const char* szSet;
        std::vector<Step> aSteps;
        const char* szExpected;
    };
    // The room for new text is the limit less what remains once the selection is gone, and not
    // below zero. With limit 4, "1234" with 1 to 3 selected leaves two characters, so "ab" of the
    // paste fits: "1ab4". "123456" with 0 to 2 selected leaves four, so the selection goes and the
    // "a" is dropped: "3456". In the last case the wide paste is refused as a whole, and the text
    // to return to is the cut "abcd", not the pasted "abcdefgh".
    const Case aCases[] = {
        {"set longer than the limit stays whole", nScrollingId, 4, "12345", {}, "12345"},
        {"typing at a longer set text adds nothing",
         nScrollingId,
         4,
         "12345",
         {Keys("6")},
         "12345"},
        {"deleting works, then typing stops at the limit",
         nScrollingId,
         4,
         "12345",
         {Backspace(), Backspace(), Keys("xyz")},
         "123x"},
        {"replacing a selection of a longer text adds nothing",
         nScrollingId,
         4,
         "123456",
         {Select(0, 2), Keys("a")},
         "3456"},
        {"typing at the limit adds nothing", nScrollingId, 4, "", {Keys("12345")}, "1234"},
        {"paste is cut to the limit", nScrollingId, 4, "12", {Paste("abcdef")}, "12ab"},
        {"paste inside keeps the tail",
         nScrollingId,
         4,
         "12",
         {Select(1, 1), Paste("abcdef")},
         "1ab2"},
        {"paste over a selection gets its room",
         nScrollingId,
         4,
         "1234",
         {Select(1, 3), Paste("abcdef")},
         "1ab4"},
        {"pasted text that ends like the text is cut where it was pasted",
         nScrollingId,
         3,
         "ab",
         {Paste("Xab")},
         "abX"},
        {"set longer than the limit stays whole in a fixed edit",
         nFixedId,
         4,
         "123456",
         {Keys("7")},
         "123456"},
        {"a too wide paste after a cut paste goes back to the cut text",
         nFixedId,
         4,
         "",
         {Paste("abcdefgh"), Select(0, -1), Paste(std::string(60, 'W'))},
         "abcd"},
    };
    for (const Case& c : aCases) {
        SCOPED_TRACE(c.szName);
        zEditLine edit(&dlg, c.nId);
        QWidget* w = dlg.ControlWidget(c.nId);
        ASSERT_NE(w, nullptr);
        // The former case may have left a limit and a text in this control, so both are cleared
        // first.
        edit.LimitText(0);
        edit.SetText("");
        // The limit is in force before the text is set, so a longer szSet shows that the program's
        // text is not cut.
        edit.LimitText(c.nLimit);
        edit.SetText(c.szSet);
        edit.SetSelection(32767, -1);  // the cursor at the end
        for (const Step& step : c.aSteps) RunStep(edit, w, step);
        EXPECT_EQ(edit.GetText(), c.szExpected);
    }
}

}  // namespace
