// SPDX-License-Identifier: GPL-3.0-or-later
// The trace console window: a read-only plain-text window with a bounded
// number of lines.
#include "platform/qt/ztrace_console_window.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>

#include "platform/qt/zansi_text.h"
#include "platform/qt/zfont.h"

zTraceConsoleWindow::zTraceConsoleWindow() = default;

zTraceConsoleWindow::~zTraceConsoleWindow() {
    delete pWindow;
}

void zTraceConsoleWindow::Open(const char* pszTitle, int nLines, int nColumns) {
    nMaxLines = nLines > 0 ? nLines : 300;
    if (!qApp) return;
    if (!pWindow) {
        pWindow = new QPlainTextEdit;
        pWindow->setReadOnly(true);
        pWindow->setLineWrapMode(QPlainTextEdit::NoWrap);
        pWindow->setFont(zFont::SystemFixed().Font());
    }
    // The last line is the one being written: one block more than kept.
    pWindow->setMaximumBlockCount(nMaxLines + 1);
    pWindow->setWindowTitle(zAnsiText::ToUnicode(pszTitle ? pszTitle : ""));
    QFontMetrics fm(pWindow->font());
    pWindow->resize(fm.horizontalAdvance('M') * (nColumns > 0 ? nColumns : 80) + 40,
                    fm.lineSpacing() * 25);
    pWindow->show();
}

void zTraceConsoleWindow::Write(const char* pData, size_t nLen) {
    if (!pWindow) Open("", nMaxLines, 80);
    if (!pWindow) return;
    std::string strText;
    strText.reserve(nLen);
    for (size_t i = 0; i < nLen; ++i)
        if (pData[i] != '\r') strText.push_back(pData[i]);
    QTextCursor c(pWindow->document());
    c.movePosition(QTextCursor::End);
    c.insertText(zAnsiText::ToUnicode(strText));
    pWindow->verticalScrollBar()->setValue(pWindow->verticalScrollBar()->maximum());
}

int zTraceConsoleWindow::LineCount() const {
    if (!pWindow) return 0;
    int n = pWindow->document()->blockCount();
    // An empty last block after a final "\n" is no line yet.
    if (n > 0 && pWindow->document()->lastBlock().text().isEmpty()) --n;
    return n;
}

std::string zTraceConsoleWindow::Line(int nIndex) const {
    if (!pWindow) return std::string();
    QTextBlock b = pWindow->document()->findBlockByNumber(nIndex);
    return b.isValid() ? b.text().toUtf8().toStdString() : std::string();
}
