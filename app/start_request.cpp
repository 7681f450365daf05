// SPDX-License-Identifier: GPL-3.0-or-later
// The answers to --help and --version.
#include "app/start_request.h"

#include <cstring>

StartRequest ReadStartRequest(int argc, const char* const* argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0) return StartRequest::Help;
        if (std::strcmp(argv[i], "--version") == 0) return StartRequest::Version;
    }
    return StartRequest::Monitor;
}

std::string UsageText() {
    return "Aufruf: rufwacht [-iconic] [DEBUG] [NOLARGE]\n"
           "        rufwacht --help | --version\n"
           "Zeigt jeden ankommenden Anruf einer Leitung als Zeile im Fenster.\n"
           "\n"
           "Schalter (DEBUG und NOLARGE irgendwo und in jeder Schreibweise):\n"
           "  -iconic    als Symbol starten (im unsichtbaren Modus verborgen)\n"
           "  DEBUG      Meldungen der Anmeldung zeigen, Ablauf in Rufwacht.trc\n"
           "  NOLARGE    die normale Gr\xF6\xDF"
           "e auch bei hoher Titelleiste\n"
           "  --help     diese Hilfe\n"
           "  --version  die Version\n"
           "\n"
           "Umgebung:\n"
           "  DISPLAY, WAYLAND_DISPLAY  der Desktop; ohne ihn endet rufwacht mit Status 1\n"
           "  QT_QPA_PLATFORM           die Oberfl\xE4"
           "che von Qt (offscreen: ohne Desktop)\n"
           "  RUFWACHT_HOME             der Ordner der Datendateien\n"
           "  RUFWACHT_LINE             die Leitung dieses Laufs: sim, callmonitor:HOST[:PORT],\n"
           "                            capi20[:HOST[:PORT]], mqtt:HOST[:PORT]/THEMA,\n"
           "                            sip:BENUTZER@HOST[:PORT]\n"
           "  RUFWACHT_DRIVER_PATH      weitere Ordner der Treiber (durch ':' getrennt)\n"
           "  RUFWACHT_MSGBOX=print     Meldungen auf die Standardfehlerausgabe\n"
           "  RUFWACHT_ECHO=1           jede neue Listenzeile auf die Standardausgabe\n"
           "  RUFWACHT_SCREENSHOT=DATEI am Ende ein Bild des Fensters (PNG)\n"
           "  ISDNSIM_SOCKET            der Socket der simulierten Vermittlung\n"
           "  RUFWACHT_LED_FILE, RUFWACHT_CLOCK_FILE, RUFWACHT_QUERY_SECONDS,\n"
           "  RUFWACHT_CALL_TIMEOUT_SECONDS  f\xFCr Tests\n"
           "\n"
           "Dateien: in $RUFWACHT_HOME; sonst im Ordner des Programms, wenn dort\n"
           "Rufwacht.dat liegt; sonst in $XDG_DATA_HOME/rufwacht (~/.local/share/rufwacht).\n"
           "  Rufwacht.dat  Einstellungen und Anruferverzeichnis\n"
           "  Rufwacht.Act  Signalisierung und Aktionen\n"
           "  Rufwacht.tel  Anrufprotokoll\n"
           "  Rufwacht.trc  Ablauf im Debug-Modus\n"
           "  Rufwacht.ini  Leitung, Desktop, MQTT und Nummern\n"
           "Der Start beim Anmelden: $XDG_CONFIG_HOME/autostart/org.rufwacht.Rufwacht.desktop\n"
           "\n"
           "Mehr in: man rufwacht\n";
}

std::string VersionText() {
    return "rufwacht (Rufwacht) " RUFWACHT_VERSION
           "\n"
           "Freie Software unter der GPL, Version 3 oder sp\xE4ter.\n";
}
