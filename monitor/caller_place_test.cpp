// SPDX-License-Identifier: GPL-3.0-or-later
// The place of an unknown caller by the real helper's place table, as the
// call's texts show it: Windows-1252, only for a caller no entry names.
#include "monitor/caller_place.h"

#include <gtest/gtest.h>

#include "monitor/number_form.h"
#include "testing/test_call.h"
#include "testing/test_places.h"

namespace {

TEST(CallerPlace, OnlyAnUnknownCallerWithAKnownPlaceHasOne) {
    ASSERT_FALSE(TestBinDir().empty()) << "RUFWACHT_BIN_DIR is not set";
    CachedPlaceLibrary& library = TestPlaces();
    const NumberForm form({"49", "89"}, &library);
    const struct {
        const char* szNumber;
        const char* szName;
        const char* szPlace;
    } aCases[] = {
        {"0891234567", "<Anrufer unbekannt>", "M\xFCnchen"},
        {"1234567", "<Anrufer unbekannt>", "M\xFCnchen"},
        {"004315055555", "<Anrufer unbekannt>", "\xD6sterreich"},  // the country only
        {"01701234567", "<Anrufer unbekannt>", "Mobilfunk"},
        {"0891234567", "Meier", ""},
        {"", "<Anrufer unbekannt>", ""},
        {"**611", "<Anrufer unbekannt>", ""},
    };
    for (const auto& c : aCases)
        EXPECT_EQ(PlaceOfUnknownCaller(TestCall(c.szNumber, c.szName), form), c.szPlace)
            << c.szNumber << ", " << c.szName;
    // Without a country code nothing is looked up.
    EXPECT_EQ(PlaceOfUnknownCaller(TestCall("0891234567", "<Anrufer unbekannt>"),
                                   NumberForm({"", "89"}, &library)),
              "");
}

}  // namespace
