// SPDX-License-Identifier: GPL-3.0-or-later
// The label behind a static text: it breaks its text into rows the way the
// Windows dialog manager does (at blanks, "\n" starts a row, rows one font
// height apart) and paints them in its rectangle.
#pragma once

#include <QLabel>
#include <QStringList>

class QFontMetrics;

class zStaticLabel : public QLabel {
public:
    explicit zStaticLabel(QWidget* pParent = nullptr);

    // The rows of sText in nWidth pixels: as many words as fit on a row; a
    // word wider than the row is broken between characters. '&' marks a
    // mnemonic when bMnemonic ("&&" is one '&') and takes no room.
    static QStringList WrapRows(const QFontMetrics& fm, const QString& sText, int nWidth,
                                bool bMnemonic);

protected:
    void paintEvent(QPaintEvent* pEv) override;
};
