// SPDX-License-Identifier: GPL-3.0-or-later
// The registration: buffers in DOS or ordinary memory, the registration
// retry, the CAPI 2.0 registration, the failures and their boxes, request
// numbering, release at the end and the check of received areas.
#include "capi/capi_access.h"

#include <gtest/gtest.h>

#include "capi/capi_functions.h"
#include "testing/contract_recorder.h"
#include "testing/driver_world_test_support.h"

namespace capi {
namespace {

using testing::DriverWorld;

// The full life of a CAPI 1.1 registration with address mode 0. The inner block ends the
// registration while the world is still there, so that the release and the freed memory can be
// checked afterwards. The world has to outlive the registration in each of these tests, because
// CAPIAccess keeps a reference to its services.
TEST(CAPIAccess, RegistersInDosMemoryAndReleasesAtTheEnd) {
    DriverWorld w;
    {
        CAPIAccess access(3, 1, 2, 130, w.services);
        ASSERT_EQ(access.bValid, 1);
        EXPECT_EQ(access.wApplId, 1);
        EXPECT_EQ(access.IsLoaded(), 1);
        EXPECT_EQ(access.IsCAPI20(), 0);
        EXPECT_EQ(access.bAddressMode, 0);
        // Scratch, register buffer, message buffer and the trial data
        // buffer, which went back at once.
        EXPECT_EQ(w.dos.nAllocs, 4);
        EXPECT_EQ(w.dos.aLive.size(), 3u);
        EXPECT_EQ(w.mem.nAllocs, 0);
        // 2 blocks × 1 connection × 130 bytes are 260, and 3 messages × 180 bytes are 540,
        // together 800.
        EXPECT_EQ(access.nRegisterBufferSize, 800u);
        void* pBuffer;
        uint16_t anArgs[4];
        TD_LastRegister(&pBuffer, &anArgs[0], &anArgs[1], &anArgs[2], &anArgs[3]);
        // The driver must have been given the very buffer that IsReceivedArea later checks
        // against.
        EXPECT_EQ(pBuffer, access.pRegisterBuffer);
        EXPECT_EQ(std::vector<uint16_t>(anArgs, anArgs + 4), (std::vector<uint16_t>{3, 1, 2, 130}));
        void* pData = access.AllocDataBuffer();
        EXPECT_TRUE(w.dos.aLive.count(pData));
        access.FreeDataBuffer(pData);
        EXPECT_STREQ(access.GetManufacturerText(), "Testtreiber");
        EXPECT_STREQ(access.GetVersionText(), "1.1 Test");
        EXPECT_STREQ(access.GetSerialNoText(), "0000001");
        EXPECT_TRUE(w.box.aShown.empty());
    }
    // An ASSERT, because the next line reads the first entry of the release list.
    ASSERT_EQ(TD_ReleaseCount(), 1);
    EXPECT_EQ(TD_ReleasedId(0), 1);
    EXPECT_TRUE(w.dos.aLive.empty());
}

// With address mode 1 the same CAPI 1.1 driver gets its buffers from ordinary memory, and DOS
// memory is not touched even for the trial block.
TEST(CAPIAccess, AddressModeAllowsOrdinaryMemory) {
    DriverWorld w;
    TD_SetAddressMode(1);
    CAPIAccess access(3, 1, 2, 2048, w.services);
    ASSERT_EQ(access.bValid, 1);
    // 2 × 1 × 2048 = 4096 for the data blocks plus 3 × 180 = 540 for the messages.
    EXPECT_EQ(access.nRegisterBufferSize, 4636u);
    EXPECT_EQ(w.dos.nAllocs, 0);
    // The scratch, register and message buffers; the trial data block has already gone back.
    EXPECT_EQ(w.mem.aLive.size(), 3u);
    void* pData = access.AllocDataBuffer();
    EXPECT_TRUE(w.mem.aLive.count(pData));
    access.FreeDataBuffer(pData);
}

// Each case queues the ids the driver will answer and expects a number of calls, the final id and
// the boxes shown. A first answer of 7 needs no retry and so gives no notice even with bDebug set.
// 51 zeros use up the first call and the 50 retries; with 52 queued the last one is never fetched,
// and the debug notice reports id 0.
TEST(CAPIAccess, RegistrationRetry) {
    struct Case {
        std::vector<uint16_t> aResults;
        uint16_t bDebug;
        int nCalls;
        uint16_t wApplId, bValid;
        std::vector<std::string> aBoxes;
    } aCases[] = {
        {{0, 0, 5}, 1, 3, 5, 1, {"Retry API_REGISTER() - AppId = 5"}},
        {{0, 0, 5}, 0, 3, 5, 1, {}},
        {{7}, 1, 1, 7, 1, {}},
        {std::vector<uint16_t>(51, 0), 0, 51, 0, 0, {}},
        {std::vector<uint16_t>(52, 0), 1, 51, 0, 0, {"Retry API_REGISTER() - AppId = 0"}},
    };
    for (const Case& c : aCases) {
        DriverWorld w("CAPI.DLL", c.bDebug);
        for (uint16_t wId : c.aResults) TD_QueueRegisterResult(wId);
        {
            CAPIAccess access(3, 1, 2, 130, w.services);
            EXPECT_EQ(TD_RegisterCalls(), c.nCalls);
            EXPECT_EQ(access.wApplId, c.wApplId);
            EXPECT_EQ(access.bValid, c.bValid);
            std::vector<std::string> aBoxes;
            // Every box must be a debug notice: giving up after the last retry brings no fatal
            // error box, just bValid 0.
            for (const auto& shown : w.box.aShown) {
                aBoxes.push_back(shown.strText);
                EXPECT_EQ(shown.strCaption, "Debug-Meldung");
                EXPECT_EQ(shown.wStyle, MB_OK);
            }
            EXPECT_EQ(aBoxes, c.aBoxes);
        }
        // Checked after the inner block, since the destructor does the release. An id of 0 must
        // not be released.
        EXPECT_EQ(TD_ReleaseCount(), c.bValid ? 1 : 0);
        EXPECT_TRUE(w.dos.aLive.empty());
    }
}

TEST(CAPIAccess, DosMemoryExhausted) {
    // Covers the four allocations in turn: scratch, register buffer, message buffer and the trial
    // data block. With 4, all three lasting buffers exist and the trial alone stops the
    // construction.
    for (int nFailAt = 1; nFailAt <= 4; ++nFailAt) {
        DriverWorld w;
        w.dos.FailFrom(nFailAt);
        {
            CAPIAccess access(3, 1, 2, 130, w.services);
            EXPECT_EQ(access.bValid, 0);
            // The shortage has to be found before the driver is called, so that no id needs to be
            // given back.
            EXPECT_EQ(TD_RegisterCalls(), 0);
            ASSERT_EQ(w.box.aShown.size(), 1u) << nFailAt;
            EXPECT_EQ(w.box.aShown[0].strText,
                      "Nicht gen\xFCgend DOS-Speicher (<1MB-Addressbereich) vorhanden\n"
                      "Benutzen Sie bitte weniger UMB-Speicherbl\xF6"
                      "cke");
            EXPECT_EQ(w.box.aShown[0].strCaption, "Fataler Fehler");
            EXPECT_EQ(w.box.aShown[0].wStyle, MB_OK | MB_ICONEXCLAMATION);
        }
        // Whatever was allocated before the failure must have been returned by the destructor,
        // each block to the arena it came from.
        EXPECT_TRUE(w.dos.aLive.empty()) << nFailAt;
        EXPECT_EQ(TD_ReleaseCount(), 0);
    }
}

// The binding loads but the driver reports that it is not installed, so the construction stops
// before any buffer exists.
TEST(CAPIAccess, DriverNotInstalled) {
    DriverWorld w;
    TD_SetInstalled(0);
    {
        CAPIAccess access(3, 1, 2, 130, w.services);
        EXPECT_EQ(access.bValid, 0);
        EXPECT_EQ(access.IsLoaded(), 1);  // the binding is there
        EXPECT_EQ(access.GetWholeMsg(), nullptr);
        ASSERT_EQ(w.box.aShown.size(), 1u);
        EXPECT_EQ(w.box.aShown[0].strText, "Die ISDN-CAPI-Schnittstelle ist nicht installiert");
    }
    // The destructor must not release an id that was never given.
    EXPECT_EQ(TD_ReleaseCount(), 0);
}

// The binding itself fails and shows the one box; the constructor must not add a second. The
// destructor runs on this half-built object too.
TEST(CAPIAccess, NoLibrary) {
    DriverWorld w(nullptr);
    CAPIAccess access(3, 1, 2, 130, w.services);
    EXPECT_EQ(access.bValid, 0);
    EXPECT_EQ(access.IsLoaded(), 0);
    ASSERT_EQ(w.box.aShown.size(), 1u);
    EXPECT_EQ(w.box.aShown[0].strText,
              "CAPI20.DLL kann nicht geladen werden. Code 2: Datei nicht gefunden");
}

// Three parts: a successful CAPI 2.0 registration, errors returned by the driver, and a memory
// shortage after the id was given.
TEST(CAPIAccess, Capi20Registration) {
    {
        DriverWorld w("CAPI20.DLL", 1);
        CAPIAccess access(3, 1, 2, 130, w.services);
        ASSERT_EQ(access.bValid, 1);
        EXPECT_EQ(access.IsCAPI20(), 1);
        uint16_t anArgs[4];
        TD_LastRegister20(&anArgs[0], &anArgs[1], &anArgs[2], &anArgs[3]);
        // The first value is the message buffer size, 1024 × 1 + 1024 = 2048, where the 1.1 call
        // passes the message count 3.
        EXPECT_EQ(std::vector<uint16_t>(anArgs, anArgs + 4),
                  (std::vector<uint16_t>{2048, 1, 2, 130}));
        // Never asked for its address mode; ordinary memory.
        ASSERT_EQ(w.box.aShown.size(), 1u);
        EXPECT_EQ(w.box.aShown[0].strText, "Register() - AppId = 1");
        EXPECT_EQ(w.box.aShown[0].strCaption, "Debug-Meldung");
        EXPECT_EQ(w.box.aShown[0].wStyle, MB_OK);
        EXPECT_EQ(w.dos.nAllocs, 0);
        EXPECT_EQ(w.mem.aLive.size(), 3u);
    }
    // The error is a 16-bit value printed signed.
    struct Case {
        // 0x1001 is 4097 and stays positive as a signed 16-bit value, while 0xFFFF becomes -1.
        uint16_t wError;
        const char* pszText;
    } aCases[] = {
        {0x1001, "CAPI-Registrierung ist gescheitert (4097)\n"},
        {0xFFFF, "CAPI-Registrierung ist gescheitert (-1)\n"},
    };
    for (const Case& c : aCases) {
        DriverWorld w("CAPI20.DLL");
        TD_QueueRegister20Error(c.wError);
        CAPIAccess access(3, 1, 2, 130, w.services);
        EXPECT_EQ(access.bValid, 0);
        ASSERT_EQ(w.box.aShown.size(), 1u);
        EXPECT_EQ(w.box.aShown[0].strText, c.pszText);
        EXPECT_EQ(w.box.aShown[0].strCaption, "Fataler Fehler");
        EXPECT_EQ(w.box.aShown[0].wStyle, MB_OK | MB_ICONEXCLAMATION);
    }
    // Registered, but no memory for the buffers: the id goes back at once.
    {
        DriverWorld w("CAPI20.DLL");
        // The scratch buffer is still allocated and the register buffer fails. By then the driver
        // has already given out its id.
        w.mem.FailFrom(2);
        {
            CAPIAccess access(3, 1, 2, 130, w.services);
            EXPECT_EQ(access.bValid, 0);
            // Counted while the object still exists, which shows that the constructor gave the id
            // back and not the destructor.
            ASSERT_EQ(TD_ReleaseCount(), 1);
            EXPECT_EQ(TD_ReleasedId(0), 1);
        }
        // Still 1 after the destructor: bValid is 0, so the id is not released a second time.
        EXPECT_EQ(TD_ReleaseCount(), 1);
        EXPECT_TRUE(w.mem.aLive.empty());
    }
}

TEST(CAPIAccess, RequestNumbersWrap) {
    DriverWorld w;
    CAPIAccess access(3, 1, 2, 130, w.services);
    EXPECT_EQ(access.NextMessageNumber(), 0);
    EXPECT_EQ(access.NextMessageNumber(), 1);
    // Together with the two calls above, the loop brings the counter to 0x8000, whose lower 15
    // bits are 0.
    for (int i = 2; i < 0x8000; ++i) access.NextMessageNumber();
    EXPECT_EQ(access.NextMessageNumber(), 0);  // after 0x8000 calls
    // The highest counter value: masked it gives 0x7FFF, and the increment then wraps the 16-bit
    // counter to 0.
    access.wMsgCounter = 0xFFFF;
    EXPECT_EQ(access.NextMessageNumber(), 0x7FFF);
    EXPECT_EQ(access.NextMessageNumber(), 0);
    EXPECT_EQ(access.NextMessageNumber(), 1);
}

TEST(CAPIAccess, ReceivedAreaMustLieInTheRegisterBuffer) {
    DriverWorld w;
    CAPIAccess access(3, 1, 2, 130, w.services);
    const uint8_t* p = access.pRegisterBuffer;
    EXPECT_TRUE(access.IsReceivedArea(p, 800));
    // The last 20 bytes fit exactly, as 780 + 20 = 800; starting one byte later, the area would
    // end at 801.
    EXPECT_TRUE(access.IsReceivedArea(p + 780, 20));
    EXPECT_FALSE(access.IsReceivedArea(p + 781, 20));
    // An area that begins before the buffer is refused even though its second byte lies inside.
    EXPECT_FALSE(access.IsReceivedArea(p - 1, 2));
    EXPECT_FALSE(access.IsReceivedArea(nullptr, 0));
    uint8_t abElsewhere[20] = {};
    // Readable memory is not enough with a CAPI 1.1 driver: this array is refused because it lies
    // outside the register buffer.
    EXPECT_FALSE(access.IsReceivedArea(abElsewhere, 8));
}

// With a block length of 0 the trial allocation fails and the construction stops, but the two
// values were already set in the initializer list, so the getters can be called.
TEST(CAPIAccess, BlockValuesMustBePositive) {
    DriverWorld w;
    CAPIAccess access(3, 1, 0, 0, w.services);
    // Created after the registration, so it records the reports of the two getters; the second
    // getter still runs after the first one's report.
    ContractRecorder recorder;
    access.GetMaxLenB3Data();
    access.GetMaxCountB3Blocks();
    ASSERT_EQ(recorder.Reports().size(), 2u);
    EXPECT_EQ(recorder.Reports()[0].szCondition, "nMaxLenB3Data > 0");
    EXPECT_EQ(recorder.Reports()[0].szFile, "BSDEPEND");
    EXPECT_EQ(recorder.Reports()[1].szCondition, "nAnzahlB3Data > 0");
}

}  // namespace
}  // namespace capi
