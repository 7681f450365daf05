// SPDX-License-Identifier: GPL-3.0-or-later
// Reading one call monitor line into its fields.
#include "lines/callmonitor/call_monitor_record.h"

#include <vector>

namespace lines {

namespace {

// Splits a line at its semicolons and checks the parts in a fixed order: date, number of fields,
// id, type. The first check that fails decides the reason in the Invalid record. The fields are
// views into the caller's line; the numbers of a RING are copied into the record, which may
// therefore outlive the line.
bool bDigit(char c) {
    return c >= '0' && c <= '9';
}

// "dd.mm.yy HH:MM:SS"
bool bDate(std::string_view s) {
    // '0' stands for any digit and every other character for itself. Only the form is checked, so
    // 99.99.99 99:99:99 passes.
    static constexpr std::string_view kForm = "00.00.00 00:00:00";
    if (s.size() != kForm.size()) return false;
    for (size_t i = 0; i < s.size(); ++i)
        if (kForm[i] == '0' ? !bDigit(s[i]) : s[i] != kForm[i]) return false;
    return true;
}

// Five digits at most keep the value within 99999, so it cannot overflow. *pn is written only on
// success.
bool bId(std::string_view s, uint32_t* pn) {
    if (s.empty() || s.size() > 5) return false;
    uint32_t n = 0;
    for (char c : s) {
        if (!bDigit(c)) return false;
        n = n * 10 + uint32_t(c - '0');
    }
    *pn = n;
    return true;
}

// The kind is left at its default, which is Invalid.
CallMonitorRecord Invalid(std::string strWhy) {
    CallMonitorRecord r;
    r.strWhy = std::move(strWhy);
    return r;
}

}  // namespace

CallMonitorRecord ParseCallMonitorLine(std::string_view strLine) {
    std::vector<std::string_view> aFields;
    size_t nStart = 0;
    for (;;) {
        size_t n = strLine.find(';', nStart);
        if (n == std::string_view::npos) {
            aFields.push_back(strLine.substr(nStart));
            break;
        }
        aFields.push_back(strLine.substr(nStart, n - nStart));
        nStart = n + 1;
    }
    // Every record ends with ';': the field behind it is empty.
    if (aFields.size() > 1 && aFields.back().empty()) aFields.pop_back();
    // Splitting yields at least one field even for an empty line, so aFields[0] exists.
    if (!bDate(aFields[0])) return Invalid("Datum fehlt oder ist ung\xFCltig");
    if (aFields.size() < 3) return Invalid("Typ oder Verbindungsnummer fehlt");
    CallMonitorRecord r;
    if (!bId(aFields[2], &r.nId)) return Invalid("Verbindungsnummer fehlt oder ist ung\xFCltig");
    const std::string_view strType = aFields[1];
    if (strType == "RING") {
        // Counts the fields without asking for content: "RING;0;;123;" after the date makes five,
        // with an empty caller for a withheld number.
        if (aFields.size() < 5) return Invalid("RING ohne Anrufer und gerufene Nummer");
        r.kind = CallMonitorRecord::Kind::Ring;
        r.strCaller = aFields[3];
        r.strCalled = aFields[4];
    } else if (strType == "CALL") {
        r.kind = CallMonitorRecord::Kind::Call;
    } else if (strType == "CONNECT") {
        r.kind = CallMonitorRecord::Kind::Connect;
    } else if (strType == "DISCONNECT") {
        r.kind = CallMonitorRecord::Kind::Disconnect;
    } else {
        return Invalid("unbekannter Zeilentyp");
    }
    return r;
}

}  // namespace lines
