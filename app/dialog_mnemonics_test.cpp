// SPDX-License-Identifier: GPL-3.0-or-later
// The dialogs of our own (the line, the numbers, the desktop, the network
// and the name dialog with its place line): every letter after an '&' of a
// template names one control only, so that Alt and the letter reaches it
// and does not only move the focus between two.
#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <string>

#include "app/desktop_dialog.h"
#include "desks/net_settings.h"
#include "desks/ui/netz_dialog.h"
#include "monitor/desktop_settings.h"
#include "monitor/ui/monitor_vorlagen.h"
#include "monitor/ui/number_dialog.h"
#include "platform/api/win_constants.h"
#include "platform/qt/zdialog_template.h"
#include "testing/qt/beim_oeffnen.h"
#include "testing/qt/test_app.h"
#include "ui/dialog_vorlagen.h"

namespace {

// The mnemonic of a text in lower case ("&&" is a plain '&'); 0 for none.
unsigned char Mnemonic(const char* szText) {
    if (szText == nullptr) return 0;
    for (const char* p = szText; *p != 0; ++p) {
        if (*p != '&') continue;
        if (p[1] == '&') {
            ++p;
            continue;
        }
        const auto c = static_cast<unsigned char>(p[1]);
        // Windows-1252 capitals with their small letters 0x20 above.
        if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return static_cast<unsigned char>(c + 0x20);
        return static_cast<unsigned char>(std::tolower(c));
    }
    return 0;
}

TEST(DialogMnemonics, MnemonicReadsTheLetterAfterASingleAmpersand) {
    EXPECT_EQ(Mnemonic("&OK"), 'o');
    EXPECT_EQ(Mnemonic("Pass&wort:"), 'w');
    EXPECT_EQ(Mnemonic("A && B &c"), 'c');
    EXPECT_EQ(Mnemonic("&\xC4ndern "), 0xE4);
    EXPECT_EQ(Mnemonic("Zustand:"), 0);
    EXPECT_EQ(Mnemonic(nullptr), 0);
}

TEST(DialogMnemonics, EachOfOurDialogsHasOneMnemonicPerLetter) {
    TestApp();
    // Opening a dialog enters its template; each is closed at once.
    {
        BeimOeffnen<DesktopDialog> close([](DesktopDialog& d) { d.Command(IDCANCEL); });
        DesktopSettings desktop;
        DesktopDialog dialog(nullptr, desktop);
    }
    {
        BeimOeffnen<NetzDialog> close([](NetzDialog& d) { d.Command(IDCANCEL); });
        desks::NetSettings net;
        std::string strPassword;
        NetzDialog dialog(nullptr, net, strPassword, false);
    }
    {
        BeimOeffnen<NumberDialog> close([](NumberDialog& d) { d.Command(IDCANCEL); });
        NumberDialog dialog(nullptr);
    }

    const int aOurs[] = {MonitorVorlage(IDD_ANSCHLUSS), MonitorVorlage(IDD_CALL_NAME_PLACE),
                         IDD_NUMBERS, IDD_DESKTOP, IDD_NETZ};
    for (int nId : aOurs) {
        const zDialogTemplate& t = DialogVorlage(nId);
        SCOPED_TRACE(t.szCaption != nullptr ? t.szCaption : "?");
        ASSERT_FALSE(t.aItems.empty());
        std::map<unsigned char, std::string> seen;
        for (const zDialogItem& item : t.aItems) {
            const unsigned char c = Mnemonic(item.szText);
            if (c == 0) continue;
            auto [it, bNew] = seen.emplace(c, item.szText);
            EXPECT_TRUE(bNew) << "'" << it->second << "' and '" << item.szText << "'";
        }
    }
}

}  // namespace
