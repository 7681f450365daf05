// SPDX-License-Identifier: GPL-3.0-or-later
// The program's own settings file "Rufwacht.ini" beside the data files:
// sections of keys as Qt's QSettings writes them in its INI format, so a
// user or a tool may edit it with either. The file is UTF-8; a missing file
// or key means its default; keys this program does not know are kept as
// they were read; saving replaces the file atomically with mode 0600
// (it can name hosts and users).
//
// Layout, line by line (LF or CR LF; written with LF, as QSettings does):
//   section  := "[" name "]"
//   entry    := key "=" value
//   value    := plain | '"' quoted '"'
//   escapes  := \\ \" \t \n \r \a \b \f \v \xHHHH (a code point), and a
//               leading "@@" for a value that begins with '@'
// Blank lines and lines starting with ';' or '#' are skipped. Entries
// before the first section belong to "General". Keys are compared as
// written (case matters).
#pragma once

#include <string>
#include <utility>
#include <vector>

class IniFile {
public:
    // Reads the file. A missing file leaves the settings empty and is no
    // failure; false when it exists but cannot be read.
    bool Read(const std::string& strPath);
    // Takes the content of a file as read (for tests and fuzzing).
    void Parse(const std::string& strContent);

    // The value of a key, unescaped; strDefault when the key is missing.
    std::string Value(const std::string& strSection, const std::string& strKey,
                      const std::string& strDefault = "") const;
    // The value read as a decimal number; nDefault when missing or not a
    // number in [nMin, nMax].
    long Number(const std::string& strSection, const std::string& strKey, long nDefault, long nMin,
                long nMax) const;
    bool Has(const std::string& strSection, const std::string& strKey) const;

    void Set(const std::string& strSection, const std::string& strKey, const std::string& strValue);
    void Remove(const std::string& strSection, const std::string& strKey);

    // The whole file as it is written: sections in the order they were read
    // or added, keys sorted within a section, values escaped.
    std::string Content() const;
    // Writes Content() atomically with mode 0600. False when it failed; the
    // old file is then whole.
    bool Write(const std::string& strPath) const;

    static std::string Escape(const std::string& strValue);
    static std::string Unescape(const std::string& strRaw);

private:
    struct Section {
        std::string strName;
        // Key as written in the file, value as written (escaped).
        std::vector<std::pair<std::string, std::string>> aEntries;
    };
    Section* Find(const std::string& strSection);
    const Section* Find(const std::string& strSection) const;

    std::vector<Section> aSections;
};
