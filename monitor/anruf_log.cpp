// SPDX-License-Identifier: GPL-3.0-or-later
// Appending to the call log and showing it.
#include "monitor/anruf_log.h"

#include <cerrno>
#include <cstdio>

#include "monitor/monitor_window.h"
#include "monitor/text_datei.h"
#include "platform/api/text_editor.h"
#include "platform/api/win_constants.h"

namespace {

// Why the log was not written, for the trace.
std::string FehlerText(int nFehler) {
    switch (nFehler) {
        case ENOSPC:
            return "Datentr\xE4ger voll";
        case EDQUOT:
            return "Kontingent ersch\xF6pft";
        case EROFS:
            return "Datentr\xE4ger schreibgesch\xFCtzt";
        case EACCES:
        case EPERM:
            return "keine Berechtigung";
        case ENOENT:
            return "Ordner fehlt";
        case EIO:
            return "Ein-/Ausgabefehler";
        default:
            return "Fehler " + std::to_string(nFehler);
    }
}

}  // namespace

// Only joins the path, without touching the file. The editor is held by reference and must outlive
// this object.
AnrufLog::AnrufLog(const std::string& strDatenDir, TextEditor& rEditorP)
    : strDatei(strDatenDir + szLogDatei), rEditor(rEditorP) {}

void AnrufLog::LogEintragen(const char* szZeile) {
    std::string strText;
    if (!DateiExistiert(strDatei)) {
        char szKopf[96];
        std::snprintf(szKopf, sizeof szKopf, "%-24s %-24s %s\r\n", "Rufnummer", "Name",
                      "wann angerufen");
        strText = szKopf;
    }
    strText += szZeile;
    strText += "\r\n";
    int nFehler = 0;
    if (DateiAnhaengen(strDatei, strText, &nFehler)) {
        aGemeldet.clear();
        return;
    }
    if (!aGemeldet.insert(nFehler).second || !fTrace) return;
    fTrace(std::string("\n\n==> Anruf nicht in ") + szLogDatei + " eingetragen (" +
           FehlerText(nFehler) + ")");
}

void AnrufLog::HistorieAnzeigen(MonitorWindow* pFenster) {
    // Without a window only the minimising is left out; the log is still opened.
    if (pFenster) pFenster->SysKommandoSenden(SC_MINIMIZE);
    rEditor.OpenTextFile(strDatei);
}
