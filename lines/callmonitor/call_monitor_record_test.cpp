// SPDX-License-Identifier: GPL-3.0-or-later
// Reading call monitor lines, and cutting a byte stream into them.
#include "lines/callmonitor/call_monitor_record.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lines/callmonitor/line_splitter.h"

namespace {

using lines::CallMonitorRecord;
using lines::ParseCallMonitorLine;
using Kind = CallMonitorRecord::Kind;

// A RING needs both number fields, but either may be empty, and whatever follows them may be
// missing, as in the row with id 3. For the other kinds strCaller and strCalled stay empty even
// when the line carries numbers.
TEST(CallMonitorRecord, ReadsTheFourLineTypesAndRefusesTheRest) {
    struct Case {
        std::string strLine;
        Kind kind;
        uint32_t nId;
        std::string strCaller;
        std::string strCalled;
    };
    // The id rows mark the range: 12345 is read, 123456 and x are refused. In the last row the
    // literal is split after \x7f because the hex escape would otherwise take in the 9.
    const std::vector<Case> aCases = {
        {"20.12.26 10:15:00;RING;0;0891234567;5551234;SIP0;", Kind::Ring, 0, "0891234567",
         "5551234"},
        {"20.12.26 10:15:00;RING;1;;5551234;POTS;", Kind::Ring, 1, "", "5551234"},
        {"20.12.26 10:15:00;RING;2;0891234567;;POTS;", Kind::Ring, 2, "0891234567", ""},
        {"20.12.26 10:15:00;RING;3;0891234567;5551234", Kind::Ring, 3, "0891234567", "5551234"},
        {"20.12.26 10:18:00;CALL;2;11;5551234;0301234567#;SIP1;", Kind::Call, 2, "", ""},
        {"20.12.26 10:15:04;CONNECT;0;10;0891234567;", Kind::Connect, 0, "", ""},
        {"20.12.26 10:16:09;DISCONNECT;12345;65;", Kind::Disconnect, 12345, "", ""},
        {"", Kind::Invalid, 0, "", ""},
        {"garbage", Kind::Invalid, 0, "", ""},
        {"20.12.26 10:15:00;RING;", Kind::Invalid, 0, "", ""},
        {"20.12.26 10:15:00;RING;0;", Kind::Invalid, 0, "", ""},
        {"20.12.26 10:15:00;RING;0;0891234567;", Kind::Invalid, 0, "", ""},
        {"20.12.26 10:15:00;HANGUP;0;", Kind::Invalid, 0, "", ""},
        {"20.12.26 10:15:00;DISCONNECT;x;0;", Kind::Invalid, 0, "", ""},
        {"20.12.26 10:15:00;DISCONNECT;123456;0;", Kind::Invalid, 0, "", ""},
        {"2012.26 10:15:00;RING;0;1;2;", Kind::Invalid, 0, "", ""},
        {std::string("20.12.26 10:15:00;RING;0;08\x01\x7f"
                     "9;5551234;ISDN;",
                     39),
         Kind::Ring, 0,
         "08\x01\x7f"
         "9",
         "5551234"},
    };
    for (const Case& c : aCases) {
        SCOPED_TRACE(c.strLine);
        CallMonitorRecord r = ParseCallMonitorLine(c.strLine);
        EXPECT_EQ(r.kind, c.kind);
        // A refused line only has to say why; its other fields are not compared.
        if (c.kind == Kind::Invalid) {
            EXPECT_FALSE(r.strWhy.empty());
            continue;
        }
        EXPECT_EQ(r.nId, c.nId);
        EXPECT_EQ(r.strCaller, c.strCaller);
        EXPECT_EQ(r.strCalled, c.strCalled);
    }
}

// The callbacks capture this, so a Split must not be copied or moved. Each line is copied into
// aLines because the view points into a buffer that Feed clears after the callback.
struct Split {
    std::vector<std::string> aLines;
    int nTooLong = 0;
    lines::LineSplitter splitter{[this](std::string_view s) { aLines.emplace_back(s); },
                                 [this] { ++nTooLong; }};
};

TEST(LineSplitter, GivesWholeLinesWhateverTheReadsAre) {
    const std::string strStream = "a;1;\r\nb;2;\nc;3;\r\n";
    const std::vector<std::string> aWant = {"a;1;", "b;2;", "c;3;"};
    // Every way of cutting the stream in two, and byte by byte.
    for (size_t n = 0; n <= strStream.size(); ++n) {
        Split s;
        // At n = 5 the first read ends between CR and LF, so "a;1;\r" is held until the second
        // read brings the LF. At n = 0 and n = 17 one read is empty.
        s.splitter.Feed(strStream.data(), n);
        s.splitter.Feed(strStream.data() + n, strStream.size() - n);
        EXPECT_EQ(s.aLines, aWant) << "cut at " << n;
    }
    Split s;
    for (char c : strStream) s.splitter.Feed(&c, 1);
    EXPECT_EQ(s.aLines, aWant);
    // A partial line waits for its end; Reset forgets it.
    s.splitter.Feed("d;4", 3);
    // Without this the next line would come out as "d;4e;5;".
    s.splitter.Reset();
    s.splitter.Feed("e;5;\n", 5);
    EXPECT_EQ(s.aLines.back(), "e;5;");
}

TEST(LineSplitter, DropsALineOverTheLimitWholeAndGoesOn) {
    Split s;
    const std::string strMax(lines::LineSplitter::kMaxLine, 'x');
    const std::string strOver(lines::LineSplitter::kMaxLine + 1, 'y');
    std::string strStream = strMax + "\r\n" + strOver + "\r\n" + std::string(100000, 'z');
    strStream += "\nok\n";
    // The z line spans many reads but counts once, so nTooLong ends at 2 with the y line of 1001
    // bytes. The x line, exactly 1000 before its CR, passes.
    for (size_t i = 0; i < strStream.size(); i += 4096)
        s.splitter.Feed(strStream.data() + i, std::min<size_t>(4096, strStream.size() - i));
    EXPECT_EQ(s.aLines, (std::vector<std::string>{strMax, "ok"}));
    EXPECT_EQ(s.nTooLong, 2);
}

}  // namespace
