// SPDX-License-Identifier: GPL-3.0-or-later
// Icons from PNG files or bytes, and the style's standard icons.
#include "platform/qt/zicon.h"

#include <QApplication>
#include <QIcon>
#include <QPixmap>
#include <QStyle>

// Holds a QIcon on the heap, created empty by each constructor and freed by the destructor. Only a
// picture that decodes fills it and sets bValid to 1, so after a failed load Icon() still returns
// a usable reference, to a null icon.
zIcon::zIcon() : pIcon(new QIcon) {}

zIcon::zIcon(const std::string& strPngFile) : pIcon(new QIcon) {
    QPixmap pm;
    if (pm.load(QString::fromLocal8Bit(strPngFile.c_str()), "PNG")) {
        *pIcon = QIcon(pm);
        bValid = 1;
    }
}

zIcon::zIcon(const unsigned char* pPng, size_t nLen) : pIcon(new QIcon) {
    QPixmap pm;
    if (pm.loadFromData(pPng, uint(nLen), "PNG")) {
        *pIcon = QIcon(pm);
        bValid = 1;
    }
}

zIcon::~zIcon() {
    delete pIcon;
}

zIcon* zIcon::Exclamation() {
    // Built by the first call and kept until the program ends. That call has to come after the
    // QApplication exists, since an empty result is kept too.
    static zIcon* p = [] {
        auto* pNew = new zIcon();
        if (qApp) *pNew->pIcon = QApplication::style()->standardIcon(QStyle::SP_MessageBoxWarning);
        pNew->bValid = pNew->pIcon->isNull() ? 0 : 1;
        return pNew;
    }();
    return p;
}

zIcon* zIcon::Information() {
    static zIcon* p = [] {
        auto* pNew = new zIcon();
        if (qApp)
            *pNew->pIcon = QApplication::style()->standardIcon(QStyle::SP_MessageBoxInformation);
        pNew->bValid = pNew->pIcon->isNull() ? 0 : 1;
        return pNew;
    }();
    return p;
}
