// SPDX-License-Identifier: GPL-3.0-or-later
// Menu 100 and accelerator table 199 of the main window, as data.
#include "app/monitor_menue.h"

#include "monitor/monitor_einstellungen.h"
#include "platform/qt/zmenu.h"

// Builds the main window's menu bar and the key table that goes with it. Both use the same CMD_
// ids, so a key and its menu item lead to the same command; a changed shortcut has to be changed
// in the item's text and in the table. The settings are only read, once, while the menu is built,
// so a later change of an option must be shown on the finished menu. The caller receives the bar
// as a raw pointer.
zMenu* MonitorMenueBauen(const MonitorEinstellungen& s) {
    zMenu* pBar = new zMenu;
    // Sits on the bar itself without a popup, so choosing it issues the command directly; the
    // exclamation mark tells the user so.
    pBar->AppendItem(CMD_BEENDEN, "Be&enden!");

    zMenu* pBearbeiten = new zMenu;
    // The 1 grays the item at start; the next item leaves it out and starts enabled.
    pBearbeiten->AppendItem(CMD_EINTRAG, "&Aktuellen Eintrag\tF2", 1);
    pBearbeiten->AppendItem(CMD_VERZEICHNIS, "&Gesamte Rufnummern-zu-Namen-Liste\tF3");
    pBearbeiten->AppendSeparator();
    pBearbeiten->AppendItem(CMD_ZEILE_LOESCHEN,
                            "Aktuelle Listbox-&Zeile l\xF6"
                            "schen\tEntf",
                            1);
    pBearbeiten->AppendItem(CMD_LISTE_LOESCHEN,
                            "&Listbox l\xF6"
                            "schen\tF8",
                            1);
    pBar->AppendPopup("Be&arbeiten", pBearbeiten);

    zMenu* pOptionen = new zMenu;
    // The 0 keeps the item enabled and the last argument sets its check mark: with bAnrufeLoggen
    // true the menu opens with this item ticked.
    pOptionen->AppendItem(CMD_ANRUFE_LOGGEN, "&Alle Anrufer in Datei 'Rufwacht.Tel' eintragen", 0,
                          s.bAnrufeLoggen);
    pOptionen->AppendItem(CMD_HISTORIE, "&Historie aller Anrufe anzeigen");
    pOptionen->AppendItem(CMD_GERUFENE_EAZ, "&Gerufene EAZ mit anzeigen", 0, s.bGerufeneEAZ);
    pOptionen->AppendItem(CMD_IMMER_OBEN, "&Monitor beim Start als 'Always on Top' Window/Icon", 0,
                          s.bImmerOben);
    pOptionen->AppendItem(CMD_DIENST_ANZEIGEN, "Dienste&kennung in ListBox mit anzeigen", 0,
                          s.bDienstAnzeigen);
    pOptionen->AppendItem(CMD_INIT_NACH_ANRUF, "&Init nach jedem Anruf (wegen neuem A1-Treiber)", 0,
                          s.bInitNachAnruf);
    pOptionen->AppendSeparator();
    // The literal is split because a hex escape takes in every hex digit after it: unsplit, the b
    // and e of "ber" would make it \xFCbe. NetworkDialogs::ShowLineFeatures later enables or grays
    // this item by its id.
    pOptionen->AppendItem(CMD_DATUM_UHRZEIT,
                          "&PC-Datum und -Uhrzeit \xFC"
                          "ber ISDN-Abfrage setzen...");
    pOptionen->AppendItem(CMD_EAZ,
                          "&Welche EAZ's \xFC"
                          "berwachen ?...");
    pOptionen->AppendItem(CMD_DDE, "&DDE-Einstellungen...");
    pOptionen->AppendItem(CMD_NULL_VORN, "&Rufnummer vorn mit Null...");
    pOptionen->AppendSeparator();
    pOptionen->AppendItem(CMD_ANSCHLUSS, "A&nschluss...");
    pOptionen->AppendItem(CMD_DESKTOP, "De&sktop...");
    pOptionen->AppendItem(CMD_NETZ, "Ne&tz (MQTT)...");
    pOptionen->AppendItem(CMD_NUMBERS, "N&ummern...");
    pBar->AppendPopup("&Optionen", pOptionen);

    zMenu* pActions = new zMenu;
    pActions->AppendItem(CMD_ACTION_ALLGEMEIN, "&Allgemein...\tF4");
    pActions->AppendItem(CMD_PROGRAMMSTART, "&Programmstart...\tF5");
    pBar->AppendPopup("A&ctions", pActions);

    pBar->AppendItem(CMD_RESET_CAPI, "&Reset CAPI!");

    zMenu* pInfo = new zMenu;
    // Split for the same reason: "ber" begins with hex digits.
    pInfo->AppendItem(CMD_INFO,
                      "&\xDC"
                      "ber...\tF10");
    pBar->AppendPopup("&Info", pInfo, 1);
    return pBar;
}

zAccelTable MonitorAccelTabelle() {
    // RufwachtMain keeps the returned table in a local and hands the kit its address, so it must
    // live until SetAccelerators is called with nullptr. F6 works for Reset CAPI although that
    // item's text names no key.
    return zAccelTable({
        {VK_F2, CMD_EINTRAG},
        {VK_F3, CMD_VERZEICHNIS},
        {VK_F4, CMD_ACTION_ALLGEMEIN},
        {VK_F5, CMD_PROGRAMMSTART},
        {VK_F6, CMD_RESET_CAPI},
        {VK_F8, CMD_LISTE_LOESCHEN},
        {VK_F10, CMD_INFO},
        {VK_DELETE, CMD_ZEILE_LOESCHEN},
    });
}
