// SPDX-License-Identifier: GPL-3.0-or-later
// Tests of capidump: the byte-exact messages of the ISDN layer decoded, the
// wire-log form, the code texts, party numbers, and bad input refused with
// status 2 and a named problem.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "tools/capidump_decoder.h"

namespace {

// Runs the whole command in memory and compares its exit status, standard output and standard
// error with exact expected texts. The tests hand argument lists, and where needed text for
// standard input, to one helper, which calls CapidumpMain on string streams and returns what came
// back in this struct. Most tests walk a local table of cases, so a new message or error is added
// as a row. No state passes from one run to the next. Only the last test leaves the process: it
// starts the installed program through a shell, and is skipped when the environment does not say
// where that program is.
struct DumpRun {
    int nStatus;
    std::string strOut;
    std::string strErr;
};

// Each call is one complete run with fresh streams. The arguments are taken by value because the
// program name is put in front of them; callers list only what a user would type after it. An
// empty list makes the program read strIn instead.
DumpRun Capidump(std::vector<std::string> args, const std::string& strIn = "") {
    // Takes the place of argv[0], so the first real argument is number 1. The positions in
    // messages such as "argument 17" count that way.
    args.insert(args.begin(), "capidump");
    std::vector<const char*> argv;
    // The pointers lead into the strings of args, so args must not change from here until
    // CapidumpMain has returned. The insertion above therefore has to come first. No null pointer
    // closes the list; argc alone gives its end.
    for (const std::string& s : args) argv.push_back(s.c_str());
    std::istringstream in(strIn);
    std::ostringstream out, err;
    int nStatus = CapidumpMain(int(argv.size()), argv.data(), in, out, err);
    return {nStatus, out.str(), err.str()};
}

// Default mode, without --capi20: identifiers such as the PLCI have 16 bits and the controller one
// byte. Output is compared whole, so a changed blank, field order or hex width fails here.
TEST(Capidump, DecodesTheMessagesOfTheProgram) {
    struct Case {
        std::vector<std::string> args;
        const char* szOut;
    };
    // Words are stored low byte first. In the first row 11 00 is the length 17, 01 00 the
    // application 1, 05 and 00 command and subcommand, 00 00 the message number. Then come the
    // controller 00, the infomask 3F 00 00 00, the EAZ mask 03 00 and the SI mask A2 00: 8 + 1 + 4
    // + 2 + 2 = 17 bytes. Party numbers are structures led by their own length: 05 21 31 32 33 34
    // means five bytes follow, the type byte 21 and the digits 1234. Where that length runs past
    // the message (1E announces 30, four follow), the line ends in "(cut short)" and the status
    // stays 0.
    const Case cases[] = {
        {{"11 00 01 00 05 00 00 00 00 3F 00 00 00 03 00 A2 00"},
         "CAPI_LISTEN CAPI_SUB_REQUEST len=17 appl=1 msgno=0 controller=0x00 "
         "infomask=0x0000003F EAZmask=0x0003 SImask=0x00A2\n"},
        // unquoted byte pairs are one message
        {{"11", "00", "01", "00", "05", "00", "00", "00", "00", "3F", "00", "00", "00", "03", "00",
          "A2", "00"},
         "CAPI_LISTEN CAPI_SUB_REQUEST len=17 appl=1 msgno=0 controller=0x00 "
         "infomask=0x0000003F EAZmask=0x0003 SImask=0x00A2\n"},
        {{"1400010002020500020100010133052131323334", "0b 00 01 00 02 03 05 00 02 01 00"},
         "CAPI_CONNECT CAPI_SUB_INDICATION len=20 appl=1 msgno=5 PLCI=0x0102 controller=0x00 "
         "SI=1 addSI=1 EAZ=\"3\" number=\"1234\" type=\" nationale Nr ISDN Nr\"\n"
         "CAPI_CONNECT CAPI_SUB_RESPONSE len=11 appl=1 msgno=5 PLCI=0x0102 reject=0x00\n"},
        {{"16 00 01 00 02 00 07 00 00 83 3D 00 00 00 01 00 32 04 81 31 32 33"},
         "CAPI_CONNECT CAPI_SUB_REQUEST len=22 appl=1 msgno=7 controller=0x00 Bchannel=0x83 "
         "infomask=0x0000003D SI=1 addSI=0 EAZ=\"2\" number=\"123\" type=\" unbek. Nr ISDN "
         "Nr\"\n"},
        {{"0C 00 01 00 04 02 09 00 02 01 02 33"},
         "CAPI_DISCONNECT CAPI_SUB_INDICATION len=12 appl=1 msgno=9 PLCI=0x0102 info=0x3302 "
         "\"Fehler beim Aufbau D-Kanal Ebene 2\"\n"},
        {{"0C 00 01 00 02 01 00 00 02 01 89 34"},
         "CAPI_CONNECT CAPI_SUB_CONFIRM len=12 appl=1 msgno=0 PLCI=0x0102 info=0x3489 \"Kein "
         "Kanal verfügbar\"\n"},
        {{"13 00 01 00 40 00 05 00 02 01 01 07 82 00 03 01 08 02 00"},
         "CAPI_SELECT_B2_PROTOCOL CAPI_SUB_REQUEST len=19 appl=1 msgno=5 PLCI=0x0102 B2=0x01 "
         "DLPD=0782000301080200\n"},
        {{"0C 00 01 00 80 00 00 00 02 01 04 00"},
         "CAPI_SELECT_B3_PROTOCOL CAPI_SUB_REQUEST len=12 appl=1 msgno=0 PLCI=0x0102 B3=0x04 "
         "NCPD=00\n"},
        {{"13 00 01 00 86 00 05 00 01 02 0C 00 00 10 40 00 FF 00 00"},
         "CAPI_DATA_B3 CAPI_SUB_REQUEST len=19 appl=1 msgno=5 NCCI=0x0201 datalength=12 "
         "data=0x00401000 blocknumber=255 flags=0x0000\n"},
        {{"0D 00 01 00 86 01 03 00 01 02 07 00 00"},
         "CAPI_DATA_B3 CAPI_SUB_CONFIRM len=13 appl=1 msgno=3 NCCI=0x0201 blocknumber=7 "
         "info=0x0000 \"Kein Fehler\"\n"},
        // bytes from the message quoted and escaped
        {{"11 00 01 00 07 02 03 00 02 01 24 00 04 41 22 5C 0A"},
         "CAPI_INFO CAPI_SUB_INDICATION len=17 appl=1 msgno=3 PLCI=0x0102 infonumber=0x0024 "
         "element=\"A\\\"\\\\\\x0A\"\n"},
        {{"12 00 01 00 02 02 05 00 02 01 00 07 00 00 03 21 FC 22"},
         "CAPI_CONNECT CAPI_SUB_INDICATION len=18 appl=1 msgno=5 PLCI=0x0102 controller=0x00 "
         "SI=7 addSI=0 EAZ=\"\\x00\" number=\"\\xFC\\\"\" type=\" nationale Nr ISDN Nr\"\n"},
        {{"0F 00 01 00 02 02 05 00 02 01 00 01 00 33 00"},
         "CAPI_CONNECT CAPI_SUB_INDICATION len=15 appl=1 msgno=5 PLCI=0x0102 controller=0x00 "
         "SI=1 addSI=0 EAZ=\"3\" number=\"<unbekannt>\" type=\" --\"\n"},
        // cut short: a structure running past the end, a missing field
        {{"13 00 01 00 02 02 05 00 02 01 00 01 00 33 1E 21 31 32 33"},
         "CAPI_CONNECT CAPI_SUB_INDICATION len=19 appl=1 msgno=5 PLCI=0x0102 controller=0x00 "
         "SI=1 addSI=0 EAZ=\"3\" number=\"123\" type=\" nationale Nr ISDN Nr\" (cut short)\n"},
        {{"0B 00 01 00 04 01 00 00 02 01 00"},
         "CAPI_DISCONNECT CAPI_SUB_CONFIRM len=11 appl=1 msgno=0 PLCI=0x0102 (cut short)\n"},
        // neither sent nor read by the program
        {{"0A 00 01 00 41 07 00 00 AB CD"},
         "unbekannter CommandCode: 41 unbekannter SubCommandCode: 7 len=10 appl=1 msgno=0 "
         "params=ABCD\n"},
    };
    for (const Case& c : cases) {
        DumpRun r = Capidump(c.args);
        // EXPECT rather than ASSERT lets the remaining rows run after a failure. The row is named
        // by its first argument, which is just "11" for the message given as separate byte pairs.
        EXPECT_EQ(r.nStatus, 0) << c.args[0];
        EXPECT_EQ(r.strOut, c.szOut) << c.args[0];
        // A message that is cut short or has an unknown command is still decoded, so nothing may
        // appear on standard error for it.
        EXPECT_EQ(r.strErr, "") << c.args[0];
    }
}

// The same decoder with --capi20, where the field widths differ: the controller and a whole PLCI
// take 32 bits, and confirmations and indications may carry 81 and 82 as subcommand.
TEST(Capidump, Capi20Layouts) {
    struct Case {
        const char* szHex;
        const char* szOut;
    };
    // In the CONNECT indication 02 01 03 00 is the PLCI 0x00030102, and the CIP value 3 is shown
    // together with the SI 7 derived from it. The structure 02 80 35 is passed over; in 05 21 80
    // 31 32 33 the byte 80 does not count as a digit, which leaves 123. For one-value messages the
    // length decides the width: two bytes after the header give PLCI=0x0102, four give 0x00030102,
    // and a single byte is too little and gives "(cut short)".
    const Case cases[] = {
        {"1A 00 01 00 05 00 04 00 00 00 00 00 3F 00 00 00 16 00 00 00 00 00 00 00 00 00",
         "CAPI_LISTEN CAPI_SUB_REQUEST len=26 appl=1 msgno=4 controller=0x00000000 "
         "infomask=0x0000003F CIPmask=0x00000016\n"},
        {"17 00 01 00 02 82 09 00 02 01 03 00 03 00 02 80 35 05 21 80 31 32 33",
         "CAPI_CONNECT CAPI_SUB_INDICATION len=23 appl=1 msgno=9 PLCI=0x00030102 CIP=0x0003 "
         "SI=7 number=\"123\" type=\" --\"\n"},
        {"0E 00 01 00 05 81 00 00 00 00 00 00 02 32",
         "CAPI_LISTEN CAPI_SUB_CONFIRM len=14 appl=1 msgno=0 controller=0x00000000 info=0x3202 "
         "\"Konflikt zwischen LISTEN-Anmeldungen\"\n"},
        {"13 00 01 00 02 03 05 00 02 01 03 00 03 00 00 00 00 00 00",
         "CAPI_CONNECT CAPI_SUB_RESPONSE len=19 appl=1 msgno=5 PLCI=0x00030102 reject=0x0003\n"},
        // INFO of a 2.0 driver is command 0x08
        {"0E 00 01 00 08 82 03 00 02 01 24 00 01 41",
         "CAPI_INFO CAPI_SUB_INDICATION len=14 appl=1 msgno=3 PLCI=0x0102 infonumber=0x0024 "
         "element=\"A\"\n"},
        // the program's one-value messages keep their 1.1 length: the
        // identifier is the low word inside it; whole, it has 32 bits
        {"0A 00 01 00 81 00 03 00 02 01",
         "CAPI_LISTEN_B3 CAPI_SUB_REQUEST len=10 appl=1 msgno=3 PLCI=0x0102\n"},
        {"0A 00 01 00 03 03 05 00 02 01",
         "CAPI_CONNECT_ACTIVE CAPI_SUB_RESPONSE len=10 appl=1 msgno=5 PLCI=0x0102\n"},
        {"0C 00 01 00 03 03 05 00 02 01 03 00",
         "CAPI_CONNECT_ACTIVE CAPI_SUB_RESPONSE len=12 appl=1 msgno=5 PLCI=0x00030102\n"},
        {"0A 00 01 00 83 03 05 00 01 02",
         "CAPI_CONNECT_B3_ACTIVE CAPI_SUB_RESPONSE len=10 appl=1 msgno=5 NCCI=0x0201\n"},
        {"09 00 01 00 83 03 05 00 01",
         "CAPI_CONNECT_B3_ACTIVE CAPI_SUB_RESPONSE len=9 appl=1 msgno=5 (cut short)\n"},
    };
    for (const Case& c : cases) {
        // The option goes before the message and holds for the whole run. Without it the same
        // bytes would be read with the narrower layouts.
        DumpRun r = Capidump({"--capi20", c.szHex});
        EXPECT_EQ(r.nStatus, 0) << c.szHex;
        EXPECT_EQ(r.strOut, c.szOut) << c.szHex;
    }
}

// One line for each layout not shown above: every message the program sends
// or reads has its fields named in order.
TEST(Capidump, EveryLayoutHasItsLine) {
    // The rows mix both modes, so each says for itself whether it needs --capi20.
    struct Case {
        bool bCAPI20;
        const char* szHex;
        const char* szOut;
    };
    // The order of the identifiers depends on the subcommand. A CONNECT_B3 confirmation has the
    // PLCI first (02 01, then 01 02), the indication has the NCCI first (01 02, then 02 01), and
    // the line follows the order of the bytes. DATA has no named fields after its PLCI, so the
    // rest appears as raw hex in params. The last row ends before the CIP value; neither CIP nor
    // SI may then be printed.
    const Case cases[] = {
        {false, "0B 00 01 00 04 00 04 00 02 01 10",
         "CAPI_DISCONNECT CAPI_SUB_REQUEST len=11 appl=1 msgno=4 PLCI=0x0102 cause=0x10"},
        {false, "0E 00 01 00 07 00 06 00 02 01 3F 00 00 00",
         "CAPI_INFO CAPI_SUB_REQUEST len=14 appl=1 msgno=6 PLCI=0x0102 infomask=0x0000003F"},
        {false, "0A 00 01 00 04 03 09 00 02 01",
         "CAPI_DISCONNECT CAPI_SUB_RESPONSE len=10 appl=1 msgno=9 PLCI=0x0102"},
        {false, "0A 00 01 00 07 03 0A 00 02 01",
         "CAPI_INFO CAPI_SUB_RESPONSE len=10 appl=1 msgno=10 PLCI=0x0102"},
        {false, "0B 00 01 00 82 00 0B 00 02 01 00",
         "CAPI_CONNECT_B3 CAPI_SUB_REQUEST len=11 appl=1 msgno=11 PLCI=0x0102 NCPI=00"},
        {false, "0C 00 01 00 82 03 0C 00 01 02 00 00",
         "CAPI_CONNECT_B3 CAPI_SUB_RESPONSE len=12 appl=1 msgno=12 NCCI=0x0201 reject=0x00 "
         "NCPI=00"},
        {false, "0B 00 01 00 84 00 0D 00 01 02 00",
         "CAPI_DISCONNECT_B3 CAPI_SUB_REQUEST len=11 appl=1 msgno=13 NCCI=0x0201 NCPI=00"},
        {false, "0A 00 01 00 84 03 0E 00 01 02",
         "CAPI_DISCONNECT_B3 CAPI_SUB_RESPONSE len=10 appl=1 msgno=14 NCCI=0x0201"},
        {false, "0A 00 01 00 01 03 0F 00 01 02",
         "CAPI_RESET_B3 CAPI_SUB_RESPONSE len=10 appl=1 msgno=15 NCCI=0x0201"},
        {false, "0B 00 01 00 86 03 10 00 01 02 07",
         "CAPI_DATA_B3 CAPI_SUB_RESPONSE len=11 appl=1 msgno=16 NCCI=0x0201 blocknumber=7"},
        {false, "0F 00 01 00 03 02 11 00 02 01 04 21 35 36 37",
         "CAPI_CONNECT_ACTIVE CAPI_SUB_INDICATION len=15 appl=1 msgno=17 PLCI=0x0102 "
         "number=\"567\" type=\" nationale Nr ISDN Nr\""},
        {false, "0C 00 01 00 07 01 12 00 02 01 00 00",
         "CAPI_INFO CAPI_SUB_CONFIRM len=12 appl=1 msgno=18 PLCI=0x0102 info=0x0000 "
         "\"Kein Fehler\""},
        {false, "0C 00 01 00 40 01 13 00 02 01 00 00",
         "CAPI_SELECT_B2_PROTOCOL CAPI_SUB_CONFIRM len=12 appl=1 msgno=19 PLCI=0x0102 "
         "info=0x0000 \"Kein Fehler\""},
        {false, "0C 00 01 00 80 01 14 00 02 01 00 00",
         "CAPI_SELECT_B3_PROTOCOL CAPI_SUB_CONFIRM len=12 appl=1 msgno=20 PLCI=0x0102 "
         "info=0x0000 \"Kein Fehler\""},
        {false, "0C 00 01 00 81 01 15 00 02 01 00 00",
         "CAPI_LISTEN_B3 CAPI_SUB_CONFIRM len=12 appl=1 msgno=21 PLCI=0x0102 info=0x0000 "
         "\"Kein Fehler\""},
        {false, "0C 00 01 00 84 01 16 00 01 02 00 00",
         "CAPI_DISCONNECT_B3 CAPI_SUB_CONFIRM len=12 appl=1 msgno=22 NCCI=0x0201 info=0x0000 "
         "\"Kein Fehler\""},
        {false, "0C 00 01 00 84 02 17 00 01 02 01 33",
         "CAPI_DISCONNECT_B3 CAPI_SUB_INDICATION len=12 appl=1 msgno=23 NCCI=0x0201 "
         "info=0x3301 \"Fehler beim Aufbau D-Kanal Ebene 1\""},
        {false, "0E 00 01 00 08 02 18 00 02 01 AA BB CC DD",
         "CAPI_DATA CAPI_SUB_INDICATION len=14 appl=1 msgno=24 PLCI=0x0102 params=AABBCCDD"},
        {false, "0E 00 01 00 82 01 19 00 02 01 01 02 00 00",
         "CAPI_CONNECT_B3 CAPI_SUB_CONFIRM len=14 appl=1 msgno=25 PLCI=0x0102 NCCI=0x0201 "
         "info=0x0000 \"Kein Fehler\""},
        {false, "0C 00 01 00 82 02 1A 00 01 02 02 01",
         "CAPI_CONNECT_B3 CAPI_SUB_INDICATION len=12 appl=1 msgno=26 NCCI=0x0201 PLCI=0x0102"},
        {false, "0B 00 01 00 83 02 1B 00 01 02 00",
         "CAPI_CONNECT_B3_ACTIVE CAPI_SUB_INDICATION len=11 appl=1 msgno=27 NCCI=0x0201"},
        {false, "0A 00 01 00 01 02 1C 00 01 02",
         "CAPI_RESET_B3 CAPI_SUB_INDICATION len=10 appl=1 msgno=28 NCCI=0x0201"},
        {false, "11 00 01 00 86 02 1D 00 01 02 03 00 00 20 40 00 05",
         "CAPI_DATA_B3 CAPI_SUB_INDICATION len=17 appl=1 msgno=29 NCCI=0x0201 datalength=3 "
         "data=0x00402000 blocknumber=5"},
        // a 2.0 driver's one-value message with its whole 32-bit PLCI
        {true, "0E 00 01 00 04 03 09 00 02 01 03 00 00 00",
         "CAPI_DISCONNECT CAPI_SUB_RESPONSE len=14 appl=1 msgno=9 PLCI=0x00030102"},
        // a 2.0 CONNECT IND that ends before its CIP value: no SI derived
        {true, "0C 00 01 00 02 82 09 00 02 01 03 00",
         "CAPI_CONNECT CAPI_SUB_INDICATION len=12 appl=1 msgno=9 PLCI=0x00030102 (cut short)"},
    };
    for (const Case& c : cases) {
        DumpRun r = c.bCAPI20 ? Capidump({"--capi20", c.szHex}) : Capidump({c.szHex});
        EXPECT_EQ(r.nStatus, 0) << c.szHex;
        // The rows leave out the closing newline, and it is added here. Without it each comparison
        // would fail, as the program ends every decoded line with one.
        EXPECT_EQ(r.strOut, std::string(c.szOut) + "\n") << c.szHex;
    }
}

// Covers input by lines instead of arguments, and the direction word in front of a message. The
// application id after put or get is repeated as it stands and is independent of the appl field:
// "get 12" stands before a message whose own header says appl=1.
TEST(Capidump, WireLogLinesFromStandardInput) {
    // Four lines give three results. The carriage return of the first is dropped, the blank second
    // one yields neither output nor an error, and the last has no direction word, so its result
    // has no prefix either.
    DumpRun r = Capidump({},
                         "put 1 11 00 01 00 05 00 00 00 00 3f 00 00 00 03 00 a2 00\r\n"
                         "\n"
                         "get 12 0b 00 01 00 05 01 00 00 00 00 00\n"
                         "0a 00 01 00 03 03 00 00 02 01\n");
    EXPECT_EQ(r.nStatus, 0);
    EXPECT_EQ(r.strOut,
              "put 1 CAPI_LISTEN CAPI_SUB_REQUEST len=17 appl=1 msgno=0 controller=0x00 "
              "infomask=0x0000003F EAZmask=0x0003 SImask=0x00A2\n"
              "get 12 CAPI_LISTEN CAPI_SUB_CONFIRM len=11 appl=1 msgno=0 controller=0x00 "
              "info=0x0000 \"Kein Fehler\"\n"
              "CAPI_CONNECT_ACTIVE CAPI_SUB_RESPONSE len=10 appl=1 msgno=0 PLCI=0x0102\n");
    // A wire-log line given as separate words.
    r = Capidump({"get", "12", "0b", "00", "01", "00", "05", "01", "00", "00", "00", "00", "00"});
    // The words were joined to one wire-log line, so the result equals the one from standard
    // input. Taken singly, "12" would pass for a hex byte; after get it is the application id.
    EXPECT_EQ(r.strOut,
              "get 12 CAPI_LISTEN CAPI_SUB_CONFIRM len=11 appl=1 msgno=0 controller=0x00 "
              "info=0x0000 \"Kein Fehler\"\n");
    EXPECT_EQ(r.strErr, "");
    // A 2.0 wire log: only what the program fetched counts as received.
    r = Capidump({"--capi20"},
                 "put 1 0a 00 01 00 08 03 00 00 02 01\n"
                 "get 1 0e 00 01 00 08 82 03 00 02 01 24 00 01 41\n");
    // Command 08 has two meanings in this mode. Sent with put it stays CAPI_DATA, while fetched
    // with get and subcommand 82 it is CAPI_INFO with its number and element. Losing the direction
    // on the way to the decoder would show here.
    EXPECT_EQ(r.strOut,
              "put 1 CAPI_DATA CAPI_SUB_RESPONSE len=10 appl=1 msgno=0 PLCI=0x0102\n"
              "get 1 CAPI_INFO CAPI_SUB_INDICATION len=14 appl=1 msgno=3 PLCI=0x0102 "
              "infonumber=0x0024 element=\"A\"\n");
}

// Each kind of bad input has its own wording, and scripts can rely on status 2. The place is named
// only where it helps: "line N" for standard input, "argument N" among several arguments, nothing
// for a single one.
TEST(Capidump, BadInputIsNamedWithStatus2) {
    struct Case {
        std::vector<std::string> args;
        std::string strIn;
        const char* szErr;
    };
    // The order of the checks matters. 08 00 with seven bytes is reported as too short and not as
    // a wrong length, because the minimum of 8 is tested before the length word. In the row
    // starting with put, 0G is argument 12, since put and the id count too. For --party, 03 with
    // four bytes behind it is refused, whereas too few bytes would only be marked as cut short.
    // Blank or malformed neighbours add no second message.
    const Case cases[] = {
        {{"0A 00 01 00 03 03 00 00 02 0"}, "", "capidump: odd number of hex digits\n"},
        {{"0A 00 01 00 03 03 00 00 02 0G"}, "", "capidump: not a hex digit: 'G'\n"},
        {{"0C 00 01 00 03 03 00 00 02 01"}, "", "capidump: length word says 12 bytes, 10 given\n"},
        {{"08 00 01 00 03 03 00"},
         "",
         "capidump: message too short: 7 bytes, a CAPI message has at least 8\n"},
        {{""}, "", "capidump: message too short: 0 bytes, a CAPI message has at least 8\n"},
        {{},
         "0a 00 01 00 03 03 00 00 02 01\nput x 0a\n0a00\n",
         "capidump: line 2: wire-log line without an application id\n"
         "capidump: line 3: message too short: 2 bytes, a CAPI message has at least 8\n"},
        {{"--text", "info", "12345"}, "", "capidump: not a 16-bit hex code: '12345'\n"},
        {{"--text", "cause", "100"}, "", "capidump: not a byte hex code: '100'\n"},
        {{"--text", "reason", "1"},
         "",
         "capidump: unknown table 'reason' (info, command, subcommand or cause)\n"},
        {{"--party", "03 21 31 32 33"}, "", "capidump: structure length says 3 bytes, 4 given\n"},
        // one malformed pair among separate ones is named, once
        {{"11", "00", "01", "00", "05", "00", "00", "00", "00", "3F", "00", "00", "00", "03", "00",
          "A2", "0"},
         "",
         "capidump: argument 17: not a hex byte pair: \"0\"\n"},
        {{"put", "1", "0a", "00", "01", "00", "03", "03", "00", "00", "02", "0G"},
         "",
         "capidump: argument 12: not a hex byte pair: \"0G\"\n"},
        // a direction word without its message
        {{"put"}, "", "capidump: wire-log line without a message after 'put'\n"},
        {{"put", "1"}, "", "capidump: wire-log line without a message after 'put 1'\n"},
        {{},
         "get\nget 3 \r\n",
         "capidump: line 1: wire-log line without a message after 'get'\n"
         "capidump: line 2: wire-log line without a message after 'get 3'\n"},
    };
    for (const Case& c : cases) {
        DumpRun r = Capidump(c.args, c.strIn);
        EXPECT_EQ(r.nStatus, 2) << c.szErr;
        // Standard output is left unchecked here, because a row can hold good lines as well: the
        // first line of the three-line input decodes properly.
        EXPECT_EQ(r.strErr, c.szErr);
    }
    // A message longer than 180 bytes.
    std::string strBig = "B5 00";
    // B5 is 181, and the loop adds 179 bytes to the two of the length word. The length is thus
    // consistent, and only the upper limit of 180 can be the reason for the refusal.
    for (int i = 2; i < 181; ++i) strBig += " 00";
    DumpRun r = Capidump({strBig});
    EXPECT_EQ(r.nStatus, 2);
    EXPECT_EQ(r.strErr, "capidump: message of 181 bytes exceeds the 180-byte maximum\n");
    // Good lines are still decoded around a bad one.
    r = Capidump({"0A 00 01 00 03 03 00 00 02 01", "0A"});
    // One bad argument decides the status of the whole run, even though the other was decoded and
    // printed.
    EXPECT_EQ(r.nStatus, 2);
    EXPECT_EQ(r.strOut,
              "CAPI_CONNECT_ACTIVE CAPI_SUB_RESPONSE len=10 appl=1 msgno=0 PLCI=0x0102\n");
    // With two arguments the position is named, and numbering starts at 1. The lone byte 0A is too
    // short to hold even its length word.
    EXPECT_EQ(r.strErr,
              "capidump: argument 2: message too short: 1 bytes, a CAPI message has at least 8\n");
}

// These lookups need no complete message. An unknown code is an answer and not an error: the text
// repeats the code and the status is 0, unlike the malformed codes among the bad input.
TEST(Capidump, CodeTextsAndPartyNumbers) {
    struct Case {
        std::vector<std::string> args;
        const char* szOut;
    };
    // Codes are accepted with or without 0x and in either letter case. Different codes may share a
    // text, as 3489 and 348a do. In 05 11 34 39 five bytes are announced and three follow, so the
    // number 49 is shown with "(cut short)". With --capi20 the byte 80 after 21 is left out of the
    // number.
    const Case cases[] = {
        {{"--text", "info", "3489"}, "Kein Kanal verfügbar\n"},
        {{"--text", "info", "0x348a"}, "Kein Kanal verfügbar\n"},
        {{"--text", "info", "3482"}, "unbekannter Code: 3482\n"},
        {{"--text", "command", "41"}, "unbekannter CommandCode: 41\n"},
        {{"--text", "subcommand", "0x02"}, "CAPI_SUB_INDICATION\n"},
        {{"--text", "cause", "A1"}, "B-Teilnehmeranschluß belegt\n"},
        {{"--party", "05 21 31 32 33 34"}, "number=\"1234\" type=\" nationale Nr ISDN Nr\"\n"},
        {{"--party", "00"}, "number=\"<unbekannt>\" type=\" --\"\n"},
        {{"--party", "02 40 39"}, "number=\"9\" type=\" ?? unbek. Nr\"\n"},
        {{"--party", "05 11 34 39"}, "number=\"49\" type=\" internat. Nr ISDN Nr\" (cut short)\n"},
        {{"--capi20", "--party", "05 21 80 31 32 33"}, "number=\"123\" type=\" --\"\n"},
    };
    for (const Case& c : cases) {
        DumpRun r = Capidump(c.args);
        EXPECT_EQ(r.nStatus, 0) << c.args.back();
        EXPECT_EQ(r.strOut, c.szOut) << c.args.back();
    }
}

// The installed program itself: status and streams as a shell sees them.
TEST(Capidump, TheProgram) {
    const char* szBin = std::getenv("RUFWACHT_BIN_DIR");
    // The skip also leaves the test function, so the null pointer never reaches the std::string
    // below.
    if (!szBin) GTEST_SKIP() << "RUFWACHT_BIN_DIR not set";
    // Both runs share one shell command. 2>&1 joins error text to the output because popen gives a
    // single pipe, and each echo rc=$? directly follows its run so that it prints that status. In
    // the first run capidump is the last part of the pipeline, so $? is its status and not that of
    // echo. Its message ends in 02 32, the info 0x3202.
    std::string strCmd = "echo 'get 1 0b 00 01 00 05 01 00 00 00 02 32' | " + std::string(szBin) +
                         "/capidump 2>&1; echo rc=$?; " + szBin + "/capidump 0a 2>&1; echo rc=$?";
    FILE* p = popen(strCmd.c_str(), "r");
    // ASSERT ends the test at once, since fread and pclose must not get a null stream.
    ASSERT_NE(p, nullptr);
    std::string strOut;
    char buf[512];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) strOut.append(buf, n);
    // The result can be ignored: the shell's last command is an echo, so its status says nothing
    // about capidump. Both statuses are already in the text as rc lines.
    pclose(p);
    EXPECT_EQ(strOut,
              "get 1 CAPI_LISTEN CAPI_SUB_CONFIRM len=11 appl=1 msgno=0 controller=0x00 "
              "info=0x3202 \"Konflikt zwischen LISTEN-Anmeldungen\"\nrc=0\n"
              "capidump: message too short: 1 bytes, a CAPI message has at least 8\nrc=2\n");
}

}  // namespace
