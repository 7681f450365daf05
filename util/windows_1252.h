// The two codings a call's texts pass between: UTF-8 on the wire, and
// Windows-1252 in the program's records and texts. Pure functions.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace wire {

// The Unicode code point of a Windows-1252 byte; 0 for the five bytes the
// code page leaves undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D).
char32_t Windows1252ToCodePoint(uint8_t c);
// The Windows-1252 byte of a code point; '?' for one the code page lacks.
char CodePointToWindows1252(char32_t c);

// UTF-8 as Windows-1252: '?' for a character the code page lacks and for
// each byte of a broken sequence.
std::string Utf8ToWindows1252(std::string_view s);
// Windows-1252 bytes as UTF-8; an undefined byte becomes '?'.
std::string Windows1252ToUtf8(std::string_view s);
// Appends the UTF-8 of one code point (at most U+10FFFF, no surrogate).
void AppendUtf8(std::string& str, char32_t c);

}  // namespace wire
