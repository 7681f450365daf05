// SPDX-License-Identifier: GPL-3.0-or-later
// The Windows-1252 code page against Qt's strings, by the one codec of
// util/windows_1252.h (every byte survives the round trip).
#include "platform/qt/zansi_text.h"

#include <QString>

#include "util/windows_1252.h"

namespace {

// The codec's code point (all of them lie in the BMP).
char16_t CharOf(unsigned char c) {
    return char16_t(Windows1252ToCodePoint(c));
}

int ByteOf(char16_t u) {
    return bInWindows1252(u) ? uint8_t(CodePointToWindows1252(u)) : -1;
}

}  // namespace

QString zAnsiText::ToUnicode(const char* szAnsi) {
    QString s;
    if (!szAnsi) return s;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(szAnsi); *p; ++p)
        s.append(QChar(CharOf(*p)));
    return s;
}

QString zAnsiText::ToUnicode(const std::string& strAnsi) {
    QString s;
    s.reserve(int(strAnsi.size()));
    for (unsigned char c : strAnsi) s.append(QChar(CharOf(c)));
    return s;
}

std::string zAnsiText::FromUnicode(const QString& str) {
    std::string s;
    s.reserve(size_t(str.size()));
    for (int i = 0; i < str.size(); ++i) {
        char16_t u = str.at(i).unicode();
        if (QChar::isHighSurrogate(u) && i + 1 < str.size()) ++i;  // one '?' per character
        int b = ByteOf(u);
        s.push_back(b < 0 ? '?' : char(b));
    }
    return s;
}

std::string zAnsiText::ToUtf8(const std::string& strAnsi) {
    return ToUnicode(strAnsi).toUtf8().toStdString();
}

std::string zAnsiText::FromUtf8(const std::string& strUtf8) {
    return FromUnicode(QString::fromUtf8(strUtf8.data(), qsizetype(strUtf8.size())));
}
