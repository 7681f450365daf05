// Windows-1252 to UTF-8, for the few places outside the kit that hand the
// program's texts to the system: a terminal (standard-error boxes, trace
// console) and the words of a program start; and back, for texts a library
// gives in UTF-8.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// For a terminal: the five positions the code page leaves undefined (0x81,
// 0x8D, 0x8F, 0x90, 0x9D) become U+FFFD, so no C1 control reaches it.
std::string Windows1252ToUtf8(const char* pData, size_t nLen);
inline std::string Windows1252ToUtf8(const std::string& str) {
    return Windows1252ToUtf8(str.data(), str.size());
}

// For file names and program arguments: the undefined positions become the
// C1 characters of the same number (0x81 -> U+0081), so that every byte stays
// a character of its own and two different names never become one.
std::string Windows1252NameToUtf8(std::string_view s);

// UTF-8 to Windows-1252: characters the code page lacks, and bytes that are
// no valid UTF-8, become '?'.
std::string Utf8ToWindows1252(std::string_view s);
