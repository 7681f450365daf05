// SPDX-License-Identifier: GPL-3.0-or-later
// Windows-1252 bytes to Unicode and back: the screen, the clipboard and
// D-Bus strings are Unicode, the program's texts Windows-1252.
#pragma once

#include <string>

class QString;

class zAnsiText {
public:
    static QString ToUnicode(const char* szAnsi);
    static QString ToUnicode(const std::string& strAnsi);
    // Characters that Windows-1252 lacks become '?'.
    static std::string FromUnicode(const QString& str);
    // Windows-1252 to UTF-8 and back (for the command-line tools).
    static std::string ToUtf8(const std::string& strAnsi);
    static std::string FromUtf8(const std::string& strUtf8);
};
