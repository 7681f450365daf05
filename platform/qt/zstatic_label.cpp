// SPDX-License-Identifier: GPL-3.0-or-later
// Static texts wrapped and painted as Windows does it.
#include "platform/qt/zstatic_label.h"

#include <QFontMetrics>
#include <QPainter>

namespace {

// The width of a row as shown: mnemonic marks take no room.
int RowWidth(const QFontMetrics& fm, const QString& s, bool bMnemonic) {
    // Measures what is drawn: "&Ja" counts as "Ja" and "A&&B" as "A&B"; a single '&' at the end
    // adds nothing.
    if (!bMnemonic || !s.contains('&')) return fm.horizontalAdvance(s);
    QString shown;
    for (int i = 0; i < s.size(); ++i) {
        if (s[i] == '&') {
            if (i + 1 < s.size() && s[i + 1] == '&') shown += '&';
            ++i;
            if (i < s.size() && s[i] != '&') shown += s[i];
            continue;
        }
        shown += s[i];
    }
    return fm.horizontalAdvance(shown);
}

}  // namespace

zStaticLabel::zStaticLabel(QWidget* pParent) : QLabel(pParent) {}

QStringList zStaticLabel::WrapRows(const QFontMetrics& fm, const QString& sText, int nWidth,
                                   bool bMnemonic) {
    QStringList aRows;
    QString sAll = sText;
    sAll.remove('\r');
    for (const QString& sPara : sAll.split('\n')) {
        QString sRow;
        int i = 0;
        const int n = int(sPara.size());
        // An empty paragraph still yields a row, so blank lines keep their height.
        if (n == 0) aRows << QString();
        while (i < n) {
            // The next word with the blanks before it.
            int j = i;
            while (j < n && sPara[j] == ' ') ++j;
            while (j < n && sPara[j] != ' ') ++j;
            QString sWord = sPara.mid(i, j - i);
            // An empty row accepts a word of any width; this guarantees progress, as a refused
            // word is measured again on the next row.
            if (RowWidth(fm, sRow + sWord, bMnemonic) <= nWidth || sRow.isEmpty()) {
                sRow += sWord;
                i = j;
                // A row of blanks alone is never split, however wide.
                if (!sRow.trimmed().isEmpty() && RowWidth(fm, sRow, bMnemonic) > nWidth) {
                    // One word wider than the row: as many characters as fit.
                    int k = 1;
                    // k starts at 1, so even a width below one character uses up text and the loop
                    // ends. With room for four equal characters, "abcdefghij" gives "abcd" and
                    // "efgh", while "ij" stays in sRow for the next word to join.
                    while (k < sRow.size() && RowWidth(fm, sRow.left(k + 1), bMnemonic) <= nWidth)
                        ++k;
                    aRows << sRow.left(k);
                    sRow = sRow.mid(k);
                    while (!sRow.isEmpty() && RowWidth(fm, sRow, bMnemonic) > nWidth) {
                        k = 1;
                        while (k < sRow.size() &&
                               RowWidth(fm, sRow.left(k + 1), bMnemonic) <= nWidth)
                            ++k;
                        aRows << sRow.left(k);
                        sRow = sRow.mid(k);
                    }
                }
                continue;
            }
            // The word starts the next row; the blanks at the break vanish.
            aRows << sRow;
            while (i < n && sPara[i] == ' ') ++i;
            sRow.clear();
        }
        if (!sRow.isEmpty()) aRows << sRow;
    }
    return aRows;
}

// Rows are worked out at each paint from the current text, font and width, so a resized label
// wraps anew without stored rows to update.
void zStaticLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setPen(
        palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
    painter.setFont(font());
    const QFontMetrics fm(font());
    // Only a label with a buddy treats '&' as a mark. Wrapping and drawing must share this flag,
    // or the measured widths would not match the painted ones.
    const bool bMnemonic = buddy() != nullptr;
    // The rows are already broken, so drawText must keep each on a single line.
    const int nFlags = (bMnemonic ? Qt::TextShowMnemonic : 0) | Qt::TextSingleLine |
                       ((alignment() & Qt::AlignHCenter) ? Qt::AlignHCenter : Qt::AlignLeft) |
                       Qt::AlignTop;
    int y = 0;
    for (const QString& sRow : WrapRows(fm, text(), width(), bMnemonic)) {
        painter.drawText(QRect(0, y, width(), fm.height()), nFlags, sRow);
        y += fm.height();
    }
}
