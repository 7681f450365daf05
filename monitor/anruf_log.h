// The call log "Rufwacht.tel": every recorded call's list line appended as
// it stands, a header line when the file is created; and the history, the
// log shown in the desktop's text editor.
#pragma once

#include <string>

class MonitorWindow;
class TextEditor;

inline constexpr const char szLogDatei[] = "Rufwacht.tel";

class AnrufLog {
public:
    // strDatenDir: the directory of the data files, with its trailing '/'.
    AnrufLog(const std::string& strDatenDir, TextEditor& rEditor);

    // Appends the line (written literally, CR LF after it); a log that does
    // not exist yet gets the header line first. A log that cannot be opened
    // is silently not written.
    void LogEintragen(const char* szZeile);

    // Makes the main window an icon and opens the log in the text editor
    // (the path as one argument; whether it starts is not examined).
    void HistorieAnzeigen(MonitorWindow* pFenster);

    const std::string strDatei;

private:
    TextEditor& rEditor;
};
