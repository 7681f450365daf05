// SPDX-License-Identifier: GPL-3.0-or-later
// Command line to argument list.
#include "actions/befehls_zeile.h"

#include "util/windows_1252.h"

std::vector<std::string> WorteTeilen(std::string_view sZeile) {
    std::vector<std::string> aWorte;
    std::string strWort;
    bool bImWort = false;
    bool bInAnfuehrung = false;
    for (char c : sZeile) {
        if (c == '"') {
            bInAnfuehrung = !bInAnfuehrung;
            bImWort = true;
        } else if ((c == ' ' || c == '\t') && !bInAnfuehrung) {
            if (bImWort) aWorte.push_back(strWort);
            strWort.clear();
            bImWort = false;
        } else {
            strWort += c;
            bImWort = true;
        }
    }
    if (bImWort) aWorte.push_back(strWort);
    return aWorte;
}

std::vector<std::string> BefehlsArgumente(std::string_view sProgramm, std::string_view sRufNr) {
    size_t n = sProgramm.find(" $R");
    std::vector<std::string> aArgs = WorteTeilen(sProgramm.substr(0, n));
    // Without a program before it, the number would become the program.
    if (n != std::string_view::npos && !aArgs.empty()) aArgs.emplace_back(sRufNr);
    // The words are split on the file's Windows-1252 bytes; the system
    // names its files in UTF-8.
    for (std::string& strWort : aArgs) strWort = Windows1252ToUtf8(strWort);
    return aArgs;
}
