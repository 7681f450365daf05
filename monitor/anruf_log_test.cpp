// The call log: header once per file, lines written literally, the history.
#include "monitor/anruf_log.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "platform/api/win_constants.h"
#include "testing/fake_monitor_window.h"
#include "testing/fake_text_editor.h"
#include "testing/test_verzeichnis.h"

namespace {

// Both headings are padded to 24 characters, with one space after each, as LogEintragen formats
// them. A change to the column widths there must be repeated here.
const char szKopf[] = "Rufnummer                Name                     wann angerufen\r\n";

TEST(AnrufLog, HeaderOnlyWhenCreated) {
    TestTempDir temp;
    const std::string strDir = TestVerzeichnis(temp);
    FakeTextEditor editor;
    AnrufLog log(strDir, editor);
    EXPECT_EQ(log.strDatei, strDir + "Rufwacht.tel");
    EXPECT_FALSE(DateiExistiert(log.strDatei));
    // The %s and %d show that the line is never used as a format string, and the byte FC in the
    // next call that it is not converted.
    log.LogEintragen("0891234->5 Meier %s %d 14:05  24.12.95");
    log.LogEintragen("0441 \xFC");
    EXPECT_EQ(DateiInhalt(log.strDatei), std::string(szKopf) +
                                             "0891234->5 Meier %s %d 14:05  24.12.95\r\n"
                                             "0441 \xFC\r\n");
    ASSERT_EQ(unlink(log.strDatei.c_str()), 0);  // deleted while the program runs
    // The same object must write the header again, which fails if it remembers that the file once
    // existed.
    log.LogEintragen("030");
    EXPECT_EQ(DateiInhalt(log.strDatei), std::string(szKopf) + "030\r\n");
}

TEST(AnrufLog, CannotOpenIsNoError) {
    FakeTextEditor editor;
    TestTempDir temp;
    // The directory "fehlt/" is never created, so the log cannot be opened; the call must simply
    // return and leave no file.
    AnrufLog log(TestVerzeichnis(temp) + "fehlt/", editor);
    log.LogEintragen("0441");
    EXPECT_FALSE(DateiExistiert(log.strDatei));
}

TEST(AnrufLog, HistoryIconisesTheWindowAndOpensTheLog) {
    TestTempDir temp;
    const std::string strDir = TestVerzeichnis(temp);
    FakeTextEditor editor;
    FakeMonitorWindow fenster;
    AnrufLog log(strDir, editor);
    // Nothing was logged before this, so the path must reach the editor even though the log does
    // not exist.
    log.HistorieAnzeigen(&fenster);
    ASSERT_EQ(fenster.aSysKommandos.size(), 1u);
    EXPECT_EQ(fenster.aSysKommandos[0], SC_MINIMIZE);
    // The data directory is the system's own name (UTF-8): it reaches the
    // editor unconverted.
    AnrufLog logUmlaut(strDir + "B\xC3\xBCro/", editor);
    logUmlaut.HistorieAnzeigen(&fenster);
    ASSERT_EQ(editor.aOpened.size(), 2u);
    EXPECT_EQ(editor.aOpened[0], strDir + "Rufwacht.tel");
    EXPECT_EQ(editor.aOpened[1], strDir + "B\xC3\xBCro/Rufwacht.tel");
}

}  // namespace
