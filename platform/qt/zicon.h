// SPDX-License-Identifier: GPL-3.0-or-later
// An icon resource (the telephone and its ringing frames), loaded from a PNG
// file or from PNG bytes, and the system's exclamation icon.
#pragma once

#include <cstddef>
#include <string>

class QIcon;

class zIcon {
public:
    explicit zIcon(const std::string& strPngFile);
    zIcon(const unsigned char* pPng, size_t nLen);
    ~zIcon();

    zIcon(const zIcon&) = delete;
    zIcon& operator=(const zIcon&) = delete;

    // LoadIcon(NULL, IDI_EXCLAMATION) and IDI_INFORMATION: the style's icons.
    static zIcon* Exclamation();
    static zIcon* Information();

    int bValid = 0;
    const QIcon& Icon() const { return *pIcon; }

private:
    zIcon();
    QIcon* pIcon;
};
