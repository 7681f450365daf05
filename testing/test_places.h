// SPDX-License-Identifier: GPL-3.0-or-later
// The place table of the real helper rufwacht-orte for tests: one library
// per test program, its cache in the test world's cache folder, the table
// of the given country made (or read) before the test goes on.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "monitor/cached_place_library.h"
#include "testing/test_process.h"

inline CachedPlaceLibrary& TestPlaces(const char* szCountry = "49") {
    static CachedPlaceLibrary places(CachedPlaceLibrary::DefaultCacheDir(),
                                     TestBinDir() + szPlaceHelper);
    std::string strPlace;
    places.Place(szCountry, "", strPlace);
    // Making a table takes seconds in a sanitizer build.
    EXPECT_TRUE(places.WaitForTable(szCountry, 300000)) << "no place table of " << szCountry;
    return places;
}
