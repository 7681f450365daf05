// SPDX-License-Identifier: GPL-3.0-or-later
// The data files on disk: read whole and split into lines (LF or CR LF,
// lines of any length, a last line without its end), replaced atomically
// (a new file beside the old one, flushed, then renamed over it), and
// appended to for the call log.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// Reads the whole file. False when it cannot be opened or read.
bool DateiLesen(const std::string& strPfad, std::string& strInhalt);

// Splits file content into lines without their LF and one CR before it.
// A last line without a line end is a line too; an empty content has none.
std::vector<std::string_view> ZeilenTeilen(std::string_view sInhalt);

// Writes strInhalt to a new file beside strPfad, flushes it to the disk and
// renames it over strPfad, so the old file stays whole until the new one is
// complete. The file is private unless nMode (0 to 07777) gives its bits:
// the old file's owner read and write bits, 0600 for a new file. False when
// anything failed; the old file is then untouched and the new one removed.
bool DateiErsetzen(const std::string& strPfad, std::string_view sInhalt, int nMode = -1);

// Whether a file (or anything else) exists at the path.
bool DateiExistiert(const std::string& strPfad);

// Appends sText at the end of the file, creating it when missing with mode
// 0600 (an existing file is narrowed to its owner's read and write bits); a
// file that ends inside a line gets CR LF first. False, and the errno in
// *pnFehler, when it cannot be opened or written whole: then the file is
// cut back to its length before (a file this call made is removed).
bool DateiAnhaengen(const std::string& strPfad, std::string_view sText, int* pnFehler = nullptr);
