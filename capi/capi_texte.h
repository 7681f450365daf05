// SPDX-License-Identifier: GPL-3.0-or-later
// The CAPI code texts: info words, command bytes, subcommand bytes and the
// cause bytes of the cause information element, as Windows-1252 texts. A
// code outside its table gives the fallback text with the code in hex.
#pragma once

#include <cstddef>
#include <cstdint>

namespace capi {

inline constexpr size_t kInfoTextSize = 120;
inline constexpr size_t kCommandTextSize = 60;
inline constexpr size_t kSubCommandTextSize = 60;
inline constexpr size_t kCauseTextSize = 120;

// The table entries themselves; null when the code is not in the table.
const char* FindInfoText(uint16_t wInfo);
const char* FindCommandText(uint8_t cCommand);
const char* FindSubCommandText(uint8_t cSubCommand);
const char* FindCauseText(uint8_t cCause);

// The text for the code, or its fallback ("unbekannter Code: %0X", ...),
// copied into pDest (of the size above) and returned.
char* FormatInfoText(char* pDest, uint16_t wInfo);
char* FormatCommandText(char* pDest, uint8_t cCommand);
char* FormatSubCommandText(char* pDest, uint8_t cSubCommand);
char* FormatCauseText(char* pDest, uint8_t cCause);

}  // namespace capi
