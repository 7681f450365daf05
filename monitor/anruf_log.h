// SPDX-License-Identifier: GPL-3.0-or-later
// The call log "Rufwacht.tel": every recorded call's list line appended as
// it stands, a header line when the file is created; and the history, the
// log shown in the desktop's text editor.
#pragma once

#include <functional>
#include <set>
#include <string>

class MonitorWindow;
class TextEditor;

inline constexpr const char szLogDatei[] = "Rufwacht.tel";

class AnrufLog {
public:
    // strDatenDir: the directory of the data files, with its trailing '/'.
    AnrufLog(const std::string& strDatenDir, TextEditor& rEditor);

    // A trace line (Windows-1252).
    using TraceSink = std::function<void(const std::string&)>;
    void SetTrace(TraceSink fSink) { fTrace = std::move(fSink); }

    // Appends the line (written literally, CR LF after it); a log that does
    // not exist yet gets the header line first. A line that cannot be
    // written whole is not written at all (the log stays as it was); the
    // failure is traced once for each kind of error until an append
    // succeeds again.
    void LogEintragen(const char* szZeile);

    // Makes the main window an icon and opens the log in the text editor
    // (the path as one argument; whether it starts is not examined).
    void HistorieAnzeigen(MonitorWindow* pFenster);

    const std::string strDatei;

private:
    TextEditor& rEditor;
    TraceSink fTrace;
    std::set<int> aGemeldet;  // the errors traced since the last success
};
