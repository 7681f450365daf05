// SPDX-License-Identifier: GPL-3.0-or-later
// Windows-1252, the coding of the program's records and texts, against
// Unicode and UTF-8: the one codec every layer uses. 0x80..0x9F map to the
// code page's extra characters; the five bytes it leaves undefined (0x81,
// 0x8D, 0x8F, 0x90, 0x9D) map to the C1 control of the same number and back,
// so every byte survives the round trip and two different texts never
// become one.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The Unicode code point of a Windows-1252 byte.
char32_t Windows1252ToCodePoint(uint8_t c);
// The five bytes the code page leaves undefined.
bool bWindows1252Undefined(uint8_t c);
// The Windows-1252 byte of a code point; '?' for one the code page lacks.
char CodePointToWindows1252(char32_t c);
// True when the code point has a Windows-1252 byte.
bool bInWindows1252(char32_t c);

// Windows-1252 bytes as UTF-8.
std::string Windows1252ToUtf8(std::string_view s);
// UTF-8 as Windows-1252: '?' for a character the code page lacks and for
// each byte of a broken sequence (overlong forms and surrogates included).
std::string Utf8ToWindows1252(std::string_view s);

// For a terminal: the UTF-8 of the bytes, with each C1 control (which only
// the undefined bytes give) shown as U+FFFD, so that none reaches it.
std::string Windows1252ForTerminal(std::string_view s);

// Appends the UTF-8 of one code point (at most U+10FFFF, no surrogate).
void AppendUtf8(std::string& str, char32_t c);
