// SPDX-License-Identifier: GPL-3.0-or-later
// Reading and writing "Rufwacht.ini" in the INI form of QSettings.
#include "monitor/ini_file.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>

#include "monitor/text_datei.h"

namespace {

// Strips blanks and tabs at both ends only. A carriage return is left alone, so Parse depends on
// ZeilenTeilen having taken the line end off. The result points into the caller's text, which must
// outlive it.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

// Takes code points up to 0xFFFF, the most the four hex digits of Unescape can give, so three
// bytes are enough. For 0xF6 the second branch gives 0xC0 | 3 and 0x80 | 0x36, the bytes C3 B6.
void AppendUtf8(std::string& str, unsigned long nCode) {
    if (nCode < 0x80) {
        str += static_cast<char>(nCode);
    } else if (nCode < 0x800) {
        str += static_cast<char>(0xC0 | (nCode >> 6));
        str += static_cast<char>(0x80 | (nCode & 0x3F));
    } else {
        str += static_cast<char>(0xE0 | (nCode >> 12));
        str += static_cast<char>(0x80 | ((nCode >> 6) & 0x3F));
        str += static_cast<char>(0x80 | (nCode & 0x3F));
    }
}

}  // namespace

// The sections are cleared before the file is touched, so after a failed read no settings of an
// earlier file remain. When DateiLesen fails, the existence check decides between a missing file
// (true) and an unreadable one (false).
bool IniFile::Read(const std::string& strPath) {
    aSections.clear();
    std::string strContent;
    if (!DateiLesen(strPath, strContent)) return !DateiExistiert(strPath);
    Parse(strContent);
    return true;
}

void IniFile::Parse(const std::string& strContent) {
    aSections.clear();
    // Points into aSections, whose elements may move when it grows. Each emplace_back below
    // therefore sets the pointer anew, and nothing else may add a section while it is in use.
    Section* pSection = nullptr;
    for (std::string_view sLine : ZeilenTeilen(strContent)) {
        sLine = Trim(sLine);
        // Only a sign at the start of the line makes a comment; a later ';' belongs to the value.
        // Skipped lines are not stored, so a save drops them.
        if (sLine.empty() || sLine.front() == ';' || sLine.front() == '#') continue;
        if (sLine.front() == '[') {
            // For "[MQTT]" nEnd is 5 and the name is the 4 characters from index 1. Without a
            // closing bracket the rest of the line is the name.
            size_t nEnd = sLine.find(']');
            std::string strName(
                sLine.substr(1, nEnd == std::string_view::npos ? sLine.size() - 1 : nEnd - 1));
            // A section that appears twice is continued, so its later entries join the first
            // block.
            pSection = Find(strName);
            if (!pSection) pSection = &aSections.emplace_back(Section{strName, {}});
            continue;
        }
        size_t nEq = sLine.find('=');
        // A line without '=' or with nothing before it is no entry and is dropped. Only the first
        // '=' splits, so a value may hold more of them.
        if (nEq == std::string_view::npos || nEq == 0) continue;
        if (!pSection) {
            pSection = Find("General");
            if (!pSection) pSection = &aSections.emplace_back(Section{"General", {}});
        }
        std::string strKey(Trim(sLine.substr(0, nEq)));
        // The value stays escaped as read and Value undoes that on each call, which lets a save
        // write unknown entries back unchanged. Trimming happens outside the quotes, so the blank
        // in "\" lead\"" survives.
        std::string strRaw(Trim(sLine.substr(nEq + 1)));
        auto it = std::find_if(pSection->aEntries.begin(), pSection->aEntries.end(),
                               [&](const auto& e) { return e.first == strKey; });
        if (it != pSection->aEntries.end())
            it->second = std::move(strRaw);  // the last one counts, as in QSettings
        else
            pSection->aEntries.emplace_back(std::move(strKey), std::move(strRaw));
    }
}

IniFile::Section* IniFile::Find(const std::string& strSection) {
    for (Section& s : aSections)
        if (s.strName == strSection) return &s;
    return nullptr;
}

const IniFile::Section* IniFile::Find(const std::string& strSection) const {
    for (const Section& s : aSections)
        if (s.strName == strSection) return &s;
    return nullptr;
}

bool IniFile::Has(const std::string& strSection, const std::string& strKey) const {
    const Section* p = Find(strSection);
    if (!p) return false;
    for (const auto& e : p->aEntries)
        if (e.first == strKey) return true;
    return false;
}

// Only a missing section or key gives strDefault, and it is returned as passed, not unescaped. A
// key that is present with nothing after '=' gives an empty string.
std::string IniFile::Value(const std::string& strSection, const std::string& strKey,
                           const std::string& strDefault) const {
    const Section* p = Find(strSection);
    if (!p) return strDefault;
    for (const auto& e : p->aEntries)
        if (e.first == strKey) return Unescape(e.second);
    return strDefault;
}

long IniFile::Number(const std::string& strSection, const std::string& strKey, long nDefault,
                     long nMin, long nMax) const {
    std::string str = Value(strSection, strKey);
    // A missing key and an empty value both arrive here as an empty string and both mean the
    // default.
    if (str.empty()) return nDefault;
    errno = 0;
    char* pEnd = nullptr;
    long n = std::strtol(str.c_str(), &pEnd, 10);
    // errno catches a number too large for long, *pEnd catches text after the digits such as "12x"
    // or no digits at all. A number out of range is not clamped: 70000 with nMax 65535 gives
    // nDefault.
    if (errno != 0 || *pEnd != 0 || n < nMin || n > nMax) return nDefault;
    return n;
}

// Stores the value escaped, the same form Parse keeps, so Value and Content need not know where an
// entry came from. The key is stored as passed, without escaping. A new section goes to the end.
void IniFile::Set(const std::string& strSection, const std::string& strKey,
                  const std::string& strValue) {
    Section* p = Find(strSection);
    if (!p) p = &aSections.emplace_back(Section{strSection, {}});
    for (auto& e : p->aEntries)
        if (e.first == strKey) {
            e.second = Escape(strValue);
            return;
        }
    p->aEntries.emplace_back(strKey, Escape(strValue));
}

// A section that loses its last key stays in aSections, but Content leaves it out.
void IniFile::Remove(const std::string& strSection, const std::string& strKey) {
    Section* p = Find(strSection);
    if (!p) return;
    std::erase_if(p->aEntries, [&](const auto& e) { return e.first == strKey; });
}

std::string IniFile::Content() const {
    std::string str;
    // QSettings writes the keys without a section first, as "General".
    std::vector<const Section*> aOrder;
    for (const Section& s : aSections)
        if (s.strName == "General") aOrder.push_back(&s);
    for (const Section& s : aSections)
        if (s.strName != "General") aOrder.push_back(&s);
    for (const Section* p : aOrder) {
        if (p->aEntries.empty()) continue;
        if (!str.empty()) str += '\n';
        str += '[' + p->strName + "]\n";
        // Sorts a copy, because the method is const and the entries keep the order they were read
        // in. The order is by bytes, so capitals come before small letters.
        auto aEntries = p->aEntries;
        std::sort(aEntries.begin(), aEntries.end(),
                  [](const auto& a, const auto& b) { return a.first < b.first; });
        for (const auto& e : aEntries) str += e.first + '=' + e.second + '\n';
    }
    return str;
}

bool IniFile::Write(const std::string& strPath) const {
    return DateiErsetzen(strPath, Content(), 0600);
}

std::string IniFile::Escape(const std::string& strValue) {
    std::string str;
    // Parse trims blanks around a value, so one at either end needs quotes to survive. A tab at
    // the end needs none, since it is written as \t.
    bool bQuote = !strValue.empty() && (strValue.front() == ' ' || strValue.back() == ' ');
    if (!strValue.empty() && strValue.front() == '@') str += '@';
    // The unsigned type matters: bytes from 0x80 up must not compare as below 0x20, so UTF-8 text
    // passes through unescaped.
    for (unsigned char c : strValue) {
        switch (c) {
            case '\\':
                str += "\\\\";
                break;
            case '"':
                str += "\\\"";
                break;
            case '\t':
                str += "\\t";
                break;
            case '\n':
                str += "\\n";
                break;
            case '\r':
                str += "\\r";
                break;
            case '\a':
                str += "\\a";
                break;
            case '\b':
                str += "\\b";
                break;
            case '\f':
                str += "\\f";
                break;
            case '\v':
                str += "\\v";
                break;
            // These stay as they are but force quotes around the whole value, because QSettings
            // would take a bare comma as a list separator and a bare ';' as the start of a
            // comment.
            case ';':
            case ',':
            case '=':
                bQuote = true;
                str += static_cast<char>(c);
                break;
            default:
                if (c < 0x20 || c == 0x7F) {
                    static const char kHex[] = "0123456789abcdef";
                    str += "\\x";
                    str += kHex[c >> 4];
                    str += kHex[c & 15];
                } else {
                    str += static_cast<char>(c);
                }
        }
    }
    return bQuote ? '"' + str + '"' : str;
}

std::string IniFile::Unescape(const std::string& strRaw) {
    std::string str;
    size_t i = 0;
    // Raw "@@at" starts at index 1 and gives "@at"; a single '@' is kept.
    if (strRaw.size() >= 2 && strRaw[0] == '@' && strRaw[1] == '@') i = 1;
    for (; i < strRaw.size(); ++i) {
        char c = strRaw[i];
        if (c == '"') continue;  // quotes only group; an escaped one is \\"
        // A backslash that is the last character has nothing to escape and stands for itself.
        if (c != '\\' || i + 1 >= strRaw.size()) {
            str += c;
            continue;
        }
        char e = strRaw[++i];
        switch (e) {
            case 't':
                str += '\t';
                break;
            case 'n':
                str += '\n';
                break;
            case 'r':
                str += '\r';
                break;
            case 'a':
                str += '\a';
                break;
            case 'b':
                str += '\b';
                break;
            case 'f':
                str += '\f';
                break;
            case 'v':
                str += '\v';
                break;
            case 'x': {
                unsigned long nCode = 0;
                size_t n = 0;
                // Stops after four digits or at the first character that is no hex digit. Each
                // step leaves i on the digit just used, so the for loop goes on behind it.
                while (n < 4 && i + 1 < strRaw.size() &&
                       std::isxdigit(static_cast<unsigned char>(strRaw[i + 1]))) {
                    char h = strRaw[++i];
                    // h | 0x20 folds capitals to small letters, so 'F' and 'f' both give 15. For
                    // \xf6 the result is 15 * 16 + 6 = 246, which is 0xF6.
                    nCode = nCode * 16 + (h <= '9' ? h - '0' : (h | 0x20) - 'a' + 10);
                    ++n;
                }
                AppendUtf8(str, nCode);
                break;
            }
            default:
                str += e;  // \\ \" \; and the like stand for themselves
        }
    }
    return str;
}
