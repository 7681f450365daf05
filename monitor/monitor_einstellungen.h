// SPDX-License-Identifier: GPL-3.0-or-later
// The monitor's settings and the caller directory, read from and written to
// the data file "Rufwacht.dat" (a header with the legacy window position,
// eight setting lines, one line per directory entry).
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <thread>

#include "monitor/anrufer_namen_ptr_dyna_array.h"
#include "monitor/monitor_window.h"
#include "monitor/number_form.h"

class MessageBoxService;
class ScreenMetrics;
struct ZeilenStriche;  // a file line's '|' positions, as the reader finds them

inline constexpr const char szDatenDatei[] = "Rufwacht.dat";
inline constexpr const char szDDEServerStandard[] = "Rufwacht";
inline constexpr const char szDDETopicStandard[] = "Rufnummer";

class MonitorEinstellungen {
public:
    // Sets the defaults and reads strDatenDir + "Rufwacht.dat" (the directory
    // with its trailing '/'). Never fails: a missing or unreadable file
    // leaves the defaults and an empty directory. The screen size clamps the
    // icon position; the message box tells about an old-format directory.
    MonitorEinstellungen(const std::string& strDatenDir, ScreenMetrics& rScreen,
                         MessageBoxService& rMessageBox);
    // The same, except that the directory lines of a file with more than
    // nLaterBytes of them are kept to be read on a thread of their own
    // (StartReadingDirectory): the settings are there at once, the
    // directory stays empty until TakeDirectory, and the old-format message
    // comes then. The program starts so, so that its window need not wait
    // for a large directory.
    struct DirectoryLater {
        size_t nLaterBytes = size_t(1) << 20;
        // Reads the whole file for the thread (DateiLesen when empty); a
        // test passes a slow one.
        std::function<bool(const std::string& strPfad, std::string& strInhalt)> fnRead;
    };
    MonitorEinstellungen(const std::string& strDatenDir, ScreenMetrics& rScreen,
                         MessageBoxService& rMessageBox, DirectoryLater later);
    ~MonitorEinstellungen();
    MonitorEinstellungen(const MonitorEinstellungen&) = delete;
    MonitorEinstellungen& operator=(const MonitorEinstellungen&) = delete;

    // The own country and area code the directory compares numbers by, and
    // the library that reads international numbers (null: the plain rule;
    // it must outlive the settings). Until called: country 49, no area code.
    void SetNumberSettings(const NumberSettings& settings, NumberLibrary* pLibrary);
    const NumberForm& GetNumberForm() const { return numberForm; }

    // Starts reading the kept directory lines on a thread of their own;
    // fnDone is called on that thread when they are read. Nothing when no
    // lines were kept.
    void StartReadingDirectory(std::function<void()> fnDone);
    // Whether kept directory lines are not yet taken in.
    bool DirectoryPending() const { return pLater != nullptr; }
    // When the thread has read them: the entries read come first, and the
    // names set and the callers registered meanwhile are set and registered
    // again on the whole directory, in their order, as they would have been
    // on it (a name set for a number of the file renames that entry).
    // Setting lines among the kept lines count as in a small file, except
    // for a setting changed meanwhile, which stays. Then the old-format
    // message when they were of the old format. True when the directory is
    // in (also when nothing was kept).
    bool TakeDirectory(MessageBoxService& rMessageBox);
    // Whether setting lines among the kept lines changed a setting since
    // the last ask.
    bool TakeSettingsChanged() {
        const bool b = bLaterSettingsChanged;
        bLaterSettingsChanged = false;
        return b;
    }

    // Writes the data file, taking the main window's position first when a
    // window is given (and the directory still being read, once it is in).
    // Non-zero when the file was written; a failed write
    // leaves the old file whole and returns 0 without a report.
    int Save(const MonitorWindow* pWindow);

    // The file content as Save writes it, CR LF line ends, placeholders left out.
    std::string DateiText() const;

    // Reads file content into the fields and the directory, as the
    // constructor does after the defaults (lines the format does not know
    // are skipped). True when a directory line of the old format was read.
    bool TextEinlesen(std::string_view sInhalt);

    // The steps after reading: the old-format message (when bAltesFormat and
    // the directory is not empty), empty DDE names, the legacy header
    // position, the icon position clamped to the screen.
    void NachLesen(bool bAltesFormat, ScreenMetrics& rScreen, MessageBoxService& rMessageBox);

    std::string strDatei;
    AnruferNamenPtrDynaArray aVerzeichnis;
    uint16_t bGerufeneEAZ = 1;
    uint16_t bAnrufeLoggen = 1;
    uint16_t wLauschEAZ = 0x03FF;
    uint16_t bDienstAnzeigen = 0;
    uint16_t bImmerOben = 1;
    char szDDEServer[32] = "Rufwacht";
    char szDDETopic[32] = "Rufnummer";
    uint16_t bDDEGerufeneEAZ = 0;
    uint16_t bDDEAdviseName = 0;
    uint16_t bInitNachAnruf = 0;
    int16_t nIconX = -1;
    int16_t nIconY = -1;
    int16_t nFensterX = 0;
    int16_t nFensterY = 0;
    int16_t nNullAbLaenge = 9;

private:
    struct Empty {};
    explicit MonitorEinstellungen(Empty) {}
    // Waits for the kept directory lines and takes them in (the old-format
    // message is left for TakeDirectory).
    void FinishReadingDirectory();

    // TextEinlesen's readers: the header line "#", a setting line "$n" (the
    // table of fields in the source), and a directory line with its '|'
    // positions z; the directory reader grows the slots by the lines still
    // to come (from nHere to nEnd, judged by those since nFirstLine) and
    // returns true for a line of the old format.
    void ReadHeaderLine(std::string_view sLine);
    void ReadSettingLine(std::string_view sLine);
    bool ReadDirectoryLine(std::string_view sLine, const ZeilenStriche& z, size_t nFirstLine,
                           size_t nHere, size_t nEnd);

    // Which setting lines TextEinlesen read: bit n for "$n", bit 8 for the
    // header line.
    uint16_t wSettingLines = 0;
    // The settings of this object as they stood before the kept lines.
    void CopySettings(const MonitorEinstellungen& from);
    // The settings the kept lines set and that were not changed since
    // pAtSplit, taken from pLater.
    void TakeLaterSettings();

    NumberForm numberForm;
    std::function<bool(const std::string&, std::string&)> fnLaterRead;
    std::unique_ptr<MonitorEinstellungen> pAtSplit;
    bool bLaterSettingsChanged = false;
    // Kept directory lines, read on their own thread into their own
    // settings object; bLaterRead once that thread is done.
    std::unique_ptr<MonitorEinstellungen> pLater;
    size_t nLaterStart = 0;  // where the kept lines begin in the file
    bool bLaterOldFormat = false;
    bool bOldFormatMessage = false;
    std::atomic<bool> bLaterRead{false};
    std::thread laterThread;
    // The header's three legacy numbers: a window position and whether it
    // belonged to the icon; -1 while the header did not name them.
    int16_t nAltX = -1;
    int16_t nAltY = -1;
    int16_t nAltFlag = -1;
};
