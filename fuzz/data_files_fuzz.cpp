// SPDX-License-Identifier: GPL-3.0-or-later
// Arbitrary bytes as the data file "Rufwacht.dat", as the action file
// "Rufwacht.Act" and as a poke on the DDE item: nothing may crash or hang,
// and what is written must read back to the same file.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "actions/action_verwaltung.h"
#include "dde/dde_anruf_service.h"
#include "monitor/monitor_einstellungen.h"
#include "platform/api/zdde_server.h"
#include "testing/fake_dde_transport.h"
#include "testing/fake_message_box.h"
#include "testing/fake_screen_metrics.h"

namespace {

// Runs each input through three checks in turn: as settings text, as action text, and as a DDE
// poke whose resulting settings then go through the settings check again. The two round trips
// parse the input, write it out, parse that text into a second object and abort unless the second
// writing equals the first. The input itself may differ from the first writing, because only the
// written form has to be stable.
const char szKeinVerzeichnis[] = "/nonexistent-rufwacht-fuzz/";

std::string EinstellungenHinUndZurueck(std::string_view sInhalt, ScreenMetrics& screen,
                                       MessageBoxService& box) {
    MonitorEinstellungen s(szKeinVerzeichnis, screen, box);
    s.NachLesen(s.TextEinlesen(sInhalt), screen, box);
    std::string strText = s.DateiText();
    MonitorEinstellungen t(szKeinVerzeichnis, screen, box);
    t.NachLesen(t.TextEinlesen(strText), screen, box);
    if (t.DateiText() != strText) std::abort();
    for (uint32_t i = 0; i < s.aVerzeichnis.GetCount(); ++i) {
        AnrufEintrag a{};
        // Searches for the number in the form NullVoranstellen gives it, so that prefixing and
        // search both run on numbers taken from the input.
        NullVoranstellen(s.aVerzeichnis.Eintrag(i)->szNummer, s.nNullAbLaenge, a.szRufNr);
        s.aVerzeichnis.Suche(a.szRufNr, 1);
    }
    return strText;
}

void AktionenHinUndZurueck(std::string_view sInhalt) {
    ActionVerwaltung v;
    // Both lists are emptied first, so that the texts compared come from the input alone and not
    // from entries a new object may hold.
    v.aActions.RemoveAll();
    v.TextEinlesen(sInhalt);
    std::string strText = v.DateiText();
    ActionVerwaltung w;
    w.aActions.RemoveAll();
    w.TextEinlesen(strText);
    if (w.DateiText() != strText) std::abort();
    AnrufEintrag a{};
    for (uint32_t i = 0; i < v.aActions.GetCount(); ++i) {
        NullVoranstellen(v.aActions.Eintrag(i)->szRufNr, 9, a.szRufNr);
        v.ActionWaehlen(a);
    }
}

void Poke(std::string_view sDaten, ScreenMetrics& screen, MessageBoxService& box) {
    MonitorEinstellungen s(szKeinVerzeichnis, screen, box);
    FakeDdeTransport transport;
    zDDEServer server(&transport, s.szDDEServer);
    // Declared after the server and the transport and so destroyed before them, while the pointers
    // handed over are still valid.
    DDEAnrufService service(&server, s.szDDETopic, s, nullptr, box, true);
    uint32_t dw = server.DdeConnect(s.szDDETopic);
    // The bytes go in exactly as given, with no terminating zero added.
    server.DdePoke(dw, szDDEItem, CF_TEXT, std::vector<uint8_t>(sDaten.begin(), sDaten.end()));
    EinstellungenHinUndZurueck(s.DateiText(), screen, box);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize) {
    std::string_view sInhalt(reinterpret_cast<const char*>(pData), nSize);
    FakeScreenMetrics screen;
    FakeMessageBox box;
    EinstellungenHinUndZurueck(sInhalt, screen, box);
    AktionenHinUndZurueck(sInhalt);
    Poke(sInhalt, screen, box);
    return 0;
}
