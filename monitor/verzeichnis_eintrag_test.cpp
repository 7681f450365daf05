// SPDX-License-Identifier: GPL-3.0-or-later
// The directory's number rule: leading zeros, the '*' prefix, the service.
#include "monitor/verzeichnis_eintrag.h"

#include <gtest/gtest.h>

namespace {

struct PasstFall {
    const char* szNummer;
    int16_t nRufDienst;
    const char* szMuster;
    int16_t nEintragDienst;
    int nErwartet;
};

TEST(Passt, Table) {
    const PasstFall aFaelle[] = {
        {"0891234", 1, "089*", 0, 1},  // one zero dropped on each side
        {"891234", 1, "089*", 0, 1},
        {"089", 1, "089*", 0, 1},  // the prefix itself
        {"0089", 1, "089", 0, 0},  // only one zero is dropped
        {"0089", 1, "0089", 0, 1},
        {"", 1, "*", 0, 1},  // '*' fits every number, the empty one too
        {"4711", 7, "*", 0, 1},
        {"", 1, "0*", 0, 1},
        {"1299", 1, "12*34", 0, 1},  // text after the '*' is ignored
        {"1", 1, "12*", 0, 0},       // a number shorter than the prefix
        {"0891234", 1, "0891234", 0, 1},
        {"0891234", 1, "089123", 0, 0},
        {"0891234", 7, "0891234", 7, 1},  // the entry's service
        {"0891234", 1, "0891234", 7, 0},
        {"0891234", 1, "089*", 1, 1},
        {"", 1, "", 0, 1},
        {"0", 1, "", 0, 1},  // "0" loses its zero and equals the empty pattern
    };
    for (const PasstFall& f : aFaelle)
        EXPECT_EQ(Passt(f.szNummer, f.nRufDienst, f.szMuster, f.nEintragDienst), f.nErwartet)
            << f.szNummer << " ~ " << f.szMuster << " SI " << f.nRufDienst << "/"
            << f.nEintragDienst;
}

TEST(VerzeichnisEintrag, PlaceholderAfterTheStartOfTheName) {
    VerzeichnisEintrag e{};
    std::snprintf(e.szName, sizeof e.szName, "%s", szAnruferUnbekannt);
    EXPECT_TRUE(IstPlatzhalter(e));
    std::snprintf(e.szName, sizeof e.szName, "<Anrufbeantworter>");
    EXPECT_TRUE(IstPlatzhalter(e));
    std::snprintf(e.szName, sizeof e.szName, "<Anru");
    EXPECT_FALSE(IstPlatzhalter(e));
    std::snprintf(e.szName, sizeof e.szName, "Meier");
    EXPECT_FALSE(IstPlatzhalter(e));
}

}  // namespace
