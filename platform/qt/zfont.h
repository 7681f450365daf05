// SPDX-License-Identifier: GPL-3.0-or-later
// Fonts by their Windows names, mapped to fonts a Debian desktop has
// (fonts-dejavu-core): "System" 10 is DejaVu Sans Bold at 10 px, "MS Sans
// Serif" 8 is DejaVu Sans at 8 pt, "Courier" and the system's fixed-pitch
// font are DejaVu Sans Mono.
#pragma once

class QFont;

class zFont {
public:
    // A template font: face name and point size as the dialog template gives.
    zFont(const char* szFace, int nPointSize);
    ~zFont();

    zFont(const zFont& o);
    zFont& operator=(const zFont&) = delete;

    // A font from logical-font values: height and width in pixels, weight
    // (400 normal, 700 bold). "Courier" and fixed pitch map to DejaVu Sans
    // Mono; for them a width above 0 is the exact width of every character.
    static zFont FromPixels(const char* szFace, int nHeight, int nWidth, int nWeight);
    // GetStockObject(SYSTEM_FIXED_FONT): DejaVu Sans Mono at 13 px.
    static zFont SystemFixed();

    // Dialog base units of the font: the average width of "A" to "Z" and "a"
    // to "z" divided by 52, rounded, and the line height.
    int AverageCharWidth() const;
    int CharHeight() const;

    const QFont& Font() const { return *pFont; }

private:
    zFont();
    QFont* pFont;
};
