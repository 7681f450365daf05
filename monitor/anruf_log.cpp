// Appending to the call log and showing it.
#include "monitor/anruf_log.h"

#include <cstdio>

#include "monitor/monitor_window.h"
#include "monitor/text_datei.h"
#include "platform/api/text_editor.h"
#include "platform/api/win_constants.h"

// Only joins the path, without touching the file. The editor is held by reference and must outlive
// this object.
AnrufLog::AnrufLog(const std::string& strDatenDir, TextEditor& rEditorP)
    : strDatei(strDatenDir + szLogDatei), rEditor(rEditorP) {}

void AnrufLog::LogEintragen(const char* szZeile) {
    std::string strText;
    // Checked on every call, so a log deleted while the program runs gets its header again.
    if (!DateiExistiert(strDatei)) {
        char szKopf[96];
        std::snprintf(szKopf, sizeof szKopf, "%-24s %-24s %s\r\n", "Rufnummer", "Name",
                      "wann angerufen");
        strText = szKopf;
    }
    strText += szZeile;
    strText += "\r\n";
    DateiAnhaengen(strDatei, strText);
}

void AnrufLog::HistorieAnzeigen(MonitorWindow* pFenster) {
    // Without a window only the minimising is left out; the log is still opened.
    if (pFenster) pFenster->SysKommandoSenden(SC_MINIMIZE);
    rEditor.OpenTextFile(strDatei);
}
