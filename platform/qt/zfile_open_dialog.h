// SPDX-License-Identifier: GPL-3.0-or-later
// The open-file dialog (COMMDLG GetOpenFileName): title, filters, the first
// filter selected, no preset name; the chosen file's full path.
#pragma once

#include <string>
#include <utility>
#include <vector>

class zWindow;

class zFileOpenDialog {
public:
    // Filters as (description, pattern) pairs: ("Programme (*.exe)", "*.exe").
    zFileOpenDialog(zWindow* pOwner, const char* szTitle,
                    std::vector<std::pair<std::string, std::string>> aFilters);

    // Runs modally; 1 when a file was chosen, its path in GetPath
    // (Windows-1252, at most nMaxPath characters; a path longer, or with a
    // character Windows-1252 lacks, gives 0).
    int Run(int nMaxPath = 255);
    const std::string& GetPath() const { return strPath; }

    // For tests: the next Run answers with this path (empty: cancelled)
    // instead of showing the dialog.
    static void AnswerNextRun(const std::string& strAnswerPath, int bChosen);

private:
    zWindow* pOwner;
    std::string strTitle;
    std::vector<std::pair<std::string, std::string>> aFilters;
    std::string strPath;
};
