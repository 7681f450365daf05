// SPDX-License-Identifier: GPL-3.0-or-later
// The driver binding: which file is loaded in which mode, the load error
// boxes, missing entry points, the guards of the operations, and the two
// static operations IsCAPIInstalled and ResetCAPI.
#include "capi/capi_functions.h"

#include <gtest/gtest.h>

#include "capi/capi_access.h"
#include "testing/driver_world_test_support.h"
#include "testing/fake_library_loader.h"

namespace capi {
namespace {

using testing::DriverWorld;

// Serves as the address of every entry in the fake libraries, where mostly it only matters that it
// is not null. It takes no arguments, so calling it through a type with parameters would be
// undefined behaviour.
uint16_t ReturnsOne() {
    return 1;
}

// The services point at the fakes inside this same object, so a copy would still refer to the
// original's members. Declare it before the binding under test: the binding's destructor still
// calls the loader.
struct FakeWorld {
    FakeWorld() {
        services.pMessageBox = &box;
        services.pLoader = &loader;
        services.pDosMemory = &dos;
        services.pMemory = &mem;
    }
    // A 1.1 library with every entry, one of them missing when asked.
    void AddLibrary(const char* pszFile, const char* pszPrefix, const char* pszMissing = "") {
        // The names lack their prefix, so one list serves both versions: "API_" gives
        // "API_RELEASE", "CAPI_" gives "CAPI_RELEASE". It holds the tenth entry of either version,
        // so each library has one entry more than its binding asks for.
        static const char* const aNames[] = {
            "REGISTER",   "RELEASE",          "PUT_MESSAGE", "GET_MESSAGE",
            "SET_SIGNAL", "GET_MANUFACTURER", "GET_VERSION", "GET_SERIAL_NUMBER",
            "INSTALLED",  "GET_ADDRESSMODE",  "GET_PROFILE"};
        FakeLibraryLoader::Library& lib = loader.aFiles[pszFile];
        for (const char* pszName : aNames) {
            std::string strName = std::string(pszPrefix) + pszName;
            // The comparison is with the full name, so a caller must pass "API_INSTALLED"; a bare
            // "INSTALLED" would leave nothing out.
            if (strName != pszMissing) lib.aEntries[strName] = reinterpret_cast<void*>(&ReturnsOne);
        }
    }

    FakeMessageBox box;
    FakeLibraryLoader loader;
    FakeLowArena dos;
    FakeLowArena mem;
    CAPIServices services;
};

TEST(CAPIFunctions, ModesChooseTheFiles) {
    // Each row gives the mode, the files present, the files expected to be tried in order, and the
    // two flags. Row two has CAPI20.DLL present, yet mode 0 never asks for it. In the last row
    // both loads fail and bCAPI20 is still 1, since it is set before the second attempt.
    struct Case {
        int nMode;
        bool bHas11, bHas20;
        std::vector<std::string> aTried;
        uint16_t bValid, bCAPI20;
    } aCases[] = {
        {0, true, true, {"CAPI.DLL"}, 1, 0},
        {0, false, true, {"CAPI.DLL"}, 0, 0},
        {1, true, true, {"CAPI20.DLL"}, 1, 1},
        {2, true, true, {"CAPI.DLL"}, 1, 0},
        {2, false, true, {"CAPI.DLL", "CAPI20.DLL"}, 1, 1},
        {2, false, false, {"CAPI.DLL", "CAPI20.DLL"}, 0, 1},
    };
    for (const Case& c : aCases) {
        FakeWorld w;
        if (c.bHas11) w.AddLibrary("CAPI.DLL", "API_");
        if (c.bHas20) w.AddLibrary("CAPI20.DLL", "CAPI_");
        {
            // The inner scope ends the binding before the loader's count is checked below. Reports
            // are off, so bValid here depends on the load alone and not on the entries.
            CAPIFunctions f(c.nMode, 0, w.services);
            // Comparing the whole list also proves that mode 2 stops after a first load that
            // succeeds.
            EXPECT_EQ(w.loader.aLoadCalls, c.aTried) << c.nMode;
            EXPECT_EQ(f.bValid, c.bValid) << c.nMode;
            EXPECT_EQ(f.bCAPI20, c.bCAPI20) << c.nMode;
        }
        EXPECT_EQ(w.loader.nLoaded, 0) << "unloaded by the destructor";
        EXPECT_TRUE(w.box.aShown.empty()) << "no reports asked for";
    }
}

TEST(CAPIFunctions, LoadErrorBoxNamesTheFileTriedLastAndDescribesTheCode) {
    struct Case {
        uint16_t wCode;
        const char* pszDescription;
    } aCases[] = {
        {11, "Kein Speicher mehr oder ung\xFCltige Datei"},
        {2, "Datei nicht gefunden"},
        {3, "Datei nicht gefunden"},
        {8, "Nicht genug Speicher vorhanden"},
        {10, "Ung\xFCltige Windows-Version"},
        {12, "Nicht f\xFCr dieses Betriebssystem"},
        {20, "Ung\xFCltige DLL-Datei"},
        {21, "32-bit Windows-Erweiterung ist erforderlich"},
        {5, "<keine n\xE4here Beschreibung>"},
    };
    for (const Case& c : aCases) {
        FakeWorld w;
        w.AddLibrary("CAPI.DLL", "API_");
        // The library has all its entries, so the code set here is the only reason for the
        // failure.
        w.loader.aFiles["CAPI.DLL"].wLoadError = c.wCode;
        // Mode 0 keeps to one file; mode 2 would go on to CAPI20.DLL and the box would name that
        // one.
        CAPIFunctions f(0, 1, w.services);
        EXPECT_EQ(f.bValid, 0);
        // An assertion and not an expectation, so the test stops before it indexes an empty list.
        ASSERT_EQ(w.box.aShown.size(), 1u);
        // The code is printed signed by the binding and unsigned here; the two agree because every
        // code in the table is small. Code 11 gives "CAPI.DLL kann nicht geladen werden. Code 11:
        // " and its description.
        EXPECT_EQ(w.box.aShown[0].strText, "CAPI.DLL kann nicht geladen werden. Code " +
                                               std::to_string(c.wCode) + ": " + c.pszDescription);
        EXPECT_EQ(w.box.aShown[0].strCaption, "Fataler Fehler");
        EXPECT_EQ(w.box.aShown[0].wStyle, MB_OK | MB_ICONEXCLAMATION);
        EXPECT_EQ(w.box.aShown[0].hWndOwner, nullptr);
    }
}

TEST(CAPIFunctions, MissingEntryPoints) {
    // With reports: "Dynalink-Fehler", not valid, the library stays loaded
    // until the destructor.
    for (const char* pszMissing : {"API_PUT_MESSAGE", "API_GET_ADDRESSMODE"}) {
        FakeWorld w;
        w.AddLibrary("CAPI.DLL", "API_", pszMissing);
        {
            // A library that loads but lacks an entry is final: mode 2 moves on to CAPI20.DLL only
            // when the handle is null.
            CAPIFunctions f(2, 1, w.services);
            EXPECT_EQ(f.bValid, 0) << pszMissing;
            EXPECT_EQ(w.loader.nLoaded, 1);
            ASSERT_EQ(w.box.aShown.size(), 1u);
            EXPECT_EQ(w.box.aShown[0].strText, "Dynalink-Fehler");
        }
        EXPECT_EQ(w.loader.nLoaded, 0);
    }
    // The 1.1 library needs no GET_PROFILE.
    FakeWorld w11;
    w11.AddLibrary("CAPI.DLL", "API_", "API_GET_PROFILE");
    EXPECT_EQ(CAPIFunctions(2, 1, w11.services).bValid, 1);
    // Without reports the binding is valid; a missing Installed means no driver.
    FakeWorld w;
    w.AddLibrary("CAPI.DLL", "API_", "API_INSTALLED");
    // Reports must be off here; with them on, the missing entry would leave bValid at 0 and show a
    // box.
    CAPIFunctions f(2, 0, w.services);
    EXPECT_EQ(f.bValid, 1);
    EXPECT_EQ(f.Installed(), 0);
    EXPECT_EQ(CAPIAccess::IsCAPIInstalled(2, w.services), 0);
    EXPECT_TRUE(w.box.aShown.empty());
    // A missing 2.0 registration entry fails rather than reporting success.
    FakeWorld w20;
    w20.AddLibrary("CAPI20.DLL", "CAPI_", "CAPI_REGISTER");
    CAPIFunctions f20(1, 0, w20.services);
    uint16_t wId = 0;
    EXPECT_EQ(f20.bValid, 1);
    // For a 2.0 registration 0 means registered, so the missing entry has to give some other
    // value; the binding returns 0x1001.
    EXPECT_NE(f20.Register(1024, 1, 2, 130, &wId), 0);
}

TEST(CAPIFunctions, GuardsOfAnUnboundBinding) {
    DriverWorld w(nullptr);
    // With no library at all, mode 2 ends with bValid 0 and bCAPI20 1. The 1.1 Register below
    // would therefore also fail the version guard, and the expected text shows that the bValid
    // guard comes first.
    CAPIFunctions f(2, 0, w.services);
    ASSERT_EQ(f.bValid, 0);
    char szBuf[180];
    void* pMsg = nullptr;
    uint16_t wId = 0;
    EXPECT_EQ(f.Register(szBuf, 3, 1, 2, 130), 0);
    EXPECT_EQ(f.Register(1024, 1, 2, 130, &wId), 0);
    // The one call here that adds no box, which is why nine calls leave eight texts.
    EXPECT_EQ(f.Release(1), 0);
    EXPECT_EQ(f.PutMessage(1, szBuf), 0);
    EXPECT_EQ(f.GetMessage(1, &pMsg), 0);
    EXPECT_EQ(f.SetSignal(1, nullptr), 0);
    EXPECT_EQ(f.GetManufacturer(szBuf), 0);
    EXPECT_EQ(f.GetVersion(szBuf), 0);
    EXPECT_EQ(f.GetSerialNo(szBuf), 0);
    // Gathers the texts in call order, so the single comparison below checks wording, order and
    // number together.
    std::vector<std::string> aTexts;
    for (const auto& shown : w.box.aShown) {
        aTexts.push_back(shown.strText);
        EXPECT_EQ(shown.strCaption, "Fataler Fehler");
        EXPECT_EQ(shown.wStyle, MB_OK | MB_ICONEXCLAMATION);
    }
    EXPECT_EQ(aTexts, (std::vector<std::string>{
                          "Register(): CAPIFunctions-Objekt ist nicht g\xFCltig!",
                          "Register(): CAPIFunctions-Objekt ist nicht g\xFCltig!",
                          "PutMessage(): CAPIFunctions-Objekt ist nicht g\xFCltig!",
                          "GetMessage(): CAPIFunctions-Objekt ist nicht g\xFCltig!",
                          "SetSignal(): CAPIFunctions-Objekt ist nicht g\xFCltig!",
                          "GetManufacturer(): CAPIFunctions-Objekt ist nicht g\xFCltig!",
                          "GetVersion(): CAPIFunctions-Objekt ist nicht g\xFCltig!",
                          "GetSerialNo(): CAPIFunctions-Objekt ist nicht g\xFCltig!",
                      }));
}

TEST(CAPIFunctions, VersionGuards) {
    char szBuf[180];
    uint16_t wId = 0;
    {
        // Each version gets its own scope, so the first binding and its world are gone before the
        // second driver is set up.
        DriverWorld w("CAPI.DLL");
        CAPIFunctions f(2, 1, w.services);
        ASSERT_EQ(f.bValid, 1);
        EXPECT_EQ(f.bCAPI20, 0);
        EXPECT_EQ(f.Register(1024, 1, 2, 130, &wId), 0);
        EXPECT_EQ(f.GetProfile(szBuf, 0), 0);
        ASSERT_EQ(w.box.aShown.size(), 2u);
        EXPECT_EQ(w.box.aShown[0].strText,
                  "Register f\xFCr CAPI2.0 aufgerufen - CAPI 1.1 ist aber geladen");
        EXPECT_EQ(w.box.aShown[1].strText,
                  "GetProfile f\xFCr CAPI2.0 aufgerufen - CAPI 1.1 ist aber geladen");
        // The driver's own count proves that the guard stopped the call, which the returned value
        // alone could not show.
        EXPECT_EQ(TD_RegisterCalls(), 0);
    }
    {
        DriverWorld w("CAPI20.DLL");
        // Mode 2 finds no CAPI.DLL in this world and falls back, so the binding is complete and of
        // version 2.0.
        CAPIFunctions f(2, 1, w.services);
        ASSERT_EQ(f.bValid, 1);
        EXPECT_EQ(f.bCAPI20, 1);
        EXPECT_EQ(f.Register(szBuf, 3, 1, 2, 130), 0);
        EXPECT_EQ(f.GetAddressMode(), 0);
        ASSERT_EQ(w.box.aShown.size(), 2u);
        EXPECT_EQ(w.box.aShown[0].strText,
                  "Register f\xFCr CAPI1.1 aufgerufen - CAPI 2.0 ist aber geladen");
        EXPECT_EQ(w.box.aShown[1].strText,
                  "GetAddressMode f\xFCr CAPI1.1 aufgerufen - CAPI 2.0 ist aber geladen");
        EXPECT_EQ(TD_RegisterCalls(), 0);
    }
}

TEST(CAPIFunctions, IsCAPIInstalledAndResetCAPIWithoutAnyLibrary) {
    DriverWorld w(nullptr);
    EXPECT_EQ(CAPIAccess::IsCAPIInstalled(2, w.services), 0);
    EXPECT_TRUE(w.box.aShown.empty());
    // Unlike the query above, the reset reports a failed load. Both files are tried but there is
    // one box, naming the second.
    CAPIAccess::ResetCAPI(2, w.services);
    ASSERT_EQ(w.box.aShown.size(), 1u);
    EXPECT_EQ(w.box.aShown[0].strText,
              "CAPI20.DLL kann nicht geladen werden. Code 2: Datei nicht gefunden");
}

// The driver is found in a directory of the world's own, not the working
// directory, and the directory goes with the world.
TEST(CAPIFunctions, DriverWorldKeepsItsDriverOutOfTheWorkingDirectory) {
    // Declared outside the scope so that the path is still known once the world is gone.
    std::filesystem::path dir;
    {
        DriverWorld w("CAPI20.DLL");
        dir = w.temp.Path();
        // The driver is a link inside a directory that bears the same name as the file.
        EXPECT_TRUE(std::filesystem::is_symlink(dir / "CAPI20.DLL/CAPI20.DLL"));
        EXPECT_FALSE(std::filesystem::exists(std::filesystem::current_path() / "CAPI20.DLL"));
        // Shows that the driver is really loaded and answers from there, not merely that the link
        // exists.
        EXPECT_EQ(CAPIAccess::IsCAPIInstalled(2, w.services), 1);
    }
    EXPECT_FALSE(std::filesystem::exists(dir));
}

TEST(CAPIFunctions, IsCAPIInstalledAsksTheDriver) {
    DriverWorld w;
    EXPECT_EQ(CAPIAccess::IsCAPIInstalled(2, w.services), 1);
    // Changes the driver's answer between two queries, so the second result proves that the first
    // was not remembered.
    TD_SetInstalled(0);
    EXPECT_EQ(CAPIAccess::IsCAPIInstalled(2, w.services), 0);
    EXPECT_TRUE(w.box.aShown.empty());
    // A missing 2.0 registration entry fails rather than reporting success.
    FakeWorld w20;
    w20.AddLibrary("CAPI20.DLL", "CAPI_", "CAPI_REGISTER");
    CAPIFunctions f20(1, 0, w20.services);
    uint16_t wId = 0;
    EXPECT_EQ(f20.bValid, 1);
    EXPECT_NE(f20.Register(1024, 1, 2, 130, &wId), 0);
}

TEST(CAPIFunctions, ResetCAPIReleasesIds0To32) {
    DriverWorld w;
    CAPIAccess::ResetCAPI(2, w.services);
    // Ids 0 to 32 inclusive make 33 releases. The test must stop here on another count, as the
    // loop reads one recorded id per release.
    ASSERT_EQ(TD_ReleaseCount(), 33);
    // The release at position i must be that of id i, so the order is checked as well as the set.
    for (int i = 0; i <= 32; ++i) EXPECT_EQ(TD_ReleasedId(i), i);
    EXPECT_TRUE(w.box.aShown.empty());
}

}  // namespace
}  // namespace capi
