// SPDX-License-Identifier: GPL-3.0-or-later
// Message boxes: default answers of the button sets and the printed form.
#include "platform/api/message_box.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "platform/api/stderr_message_box.h"
#include "testing/fake_message_box.h"

// The low four style bits pick the button set and 0x0F00 the default button, counted from 0:
// MB_YESNO | 0x0100 means the second button, IDNO.
TEST(MessageBox, DefaultAnswers) {
    struct Case {
        unsigned wStyle;
        int nAnswer;
    } aCases[] = {
        {MB_OK | MB_ICONEXCLAMATION, IDOK},
        {MB_YESNO, IDYES},
        {MB_YESNO | 0x0100, IDNO},
        {MB_YESNOCANCEL | 0x0200, IDCANCEL},
        {0x0001 | 0x0100, IDCANCEL},  // OK/Cancel, second button
        {0x000F, IDOK},               // unknown set
    };
    for (const Case& c : aCases)
        EXPECT_EQ(DefaultMessageBoxAnswer(c.wStyle), c.nAnswer) << c.wStyle;
}

// One answer is queued for two boxes: the first takes IDNO, the second finds the script empty and
// gets IDYES, the default of MB_YESNO. Both boxes are recorded in the order shown.
TEST(MessageBox, FakeRecordsAndAnswersFromItsScript) {
    FakeMessageBox box;
    box.QueueAnswer(IDNO);
    EXPECT_EQ(box.MessageBox(nullptr, "Text", "Caption", MB_YESNO), IDNO);
    EXPECT_EQ(box.MessageBox(nullptr, "Noch", "Caption", MB_YESNO), IDYES);
    ASSERT_EQ(box.aShown.size(), 2u);
    EXPECT_EQ(box.aShown[0].strText, "Text");
    EXPECT_EQ(box.aShown[1].wStyle, MB_YESNO);
}

TEST(MessageBox, PrintedAsCaptionAndTextInUtf8) {
    std::FILE* pFile = std::tmpfile();
    ASSERT_NE(pFile, nullptr);
    PrintMessageBox(pFile, "Fataler Fehler", "Nicht gen\xFCgend DOS-Speicher\n\x80");
    // Needed between writing and reading the same stream; it also returns to the start of the
    // text.
    std::rewind(pFile);
    char szBuf[128] = {};
    size_t n = std::fread(szBuf, 1, sizeof szBuf - 1, pFile);
    std::fclose(pFile);
    // 0xFC becomes two bytes and 0x80, the euro sign, three. The line break inside the text stays,
    // and one more ends the output.
    EXPECT_EQ(std::string(szBuf, n),
              "Fataler Fehler: Nicht gen\xC3\xBCgend DOS-Speicher\n\xE2\x82\xAC\n");
}
