// Windows-1252 to UTF-8, for the few places outside the kit that put the
// program's texts on a terminal (standard-error boxes and trace console).
#pragma once

#include <cstddef>
#include <string>

std::string Windows1252ToUtf8(const char* pData, size_t nLen);
inline std::string Windows1252ToUtf8(const std::string& str) {
    return Windows1252ToUtf8(str.data(), str.size());
}
