// The Windows-1252 code page against Unicode. Bytes 0x81, 0x8D, 0x8F, 0x90
// and 0x9D, which the code page leaves free, map to the control characters
// of the same number, so every byte survives the round trip.
#include "platform/qt/zansi_text.h"

#include <QString>

namespace {

const char16_t a80To9F[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                              0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                              0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                              0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

char16_t CharOf(unsigned char c) {
    return c >= 0x80 && c <= 0x9F ? a80To9F[c - 0x80] : c;
}

int ByteOf(char16_t u) {
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) return u;
    for (int i = 0; i < 32; ++i)
        if (a80To9F[i] == u) return 0x80 + i;
    return -1;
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
