// SPDX-License-Identifier: GPL-3.0-or-later
// Message boxes over QMessageBox, or printed in headless runs.
#include "platform/qt/zmessage_box.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <cstdlib>
#include <cstring>

#include "platform/api/stderr_message_box.h"
#include "platform/qt/zansi_text.h"
#include "platform/qt/zapp.h"
#include "platform/qt/zapp_frame.h"
#include "platform/qt/zwindow.h"

// Shows a modal message box and turns the clicked button into a Windows answer code. MessageBox
// casts the untyped owner and hands over to Show, which asks PrintMode first: a printed box
// returns its default answer without waiting. Otherwise Show builds the box, keeps input from the
// owner, runs a nested loop and maps the clicked button back to its answer.
int zMessageBox::PrintMode() {
    const char* sz = std::getenv("RUFWACHT_MSGBOX");
    return sz && std::strcmp(sz, "print") == 0 ? 1 : 0;
}

int zMessageBox::MessageBox(void* hWndOwner, const char* pszText, const char* pszCaption,
                            unsigned wStyle) {
    return Show(static_cast<zWindow*>(hWndOwner), pszText, pszCaption, wStyle);
}

QWidget* zMessageBox::OwnerlessPlace() {
    auto bShown = [](const QWidget* w) { return w && w->isVisible() && !w->isMinimized(); };
    if (QWidget* pModal = QApplication::activeModalWidget(); bShown(pModal)) return pModal;
    zApp* pApp = zApp::Instance();
    zAppFrame* pMain = pApp ? pApp->GetMainWindow() : nullptr;
    QWidget* pMainWidget = pMain && !pMain->IsDestroyed() ? pMain->Widget() : nullptr;
    return bShown(pMainWidget) ? pMainWidget : nullptr;
}

int zMessageBox::Show(zWindow* pOwner, const char* szText, const char* szCaption, unsigned wStyle) {
    if (PrintMode() || !qApp) {
        PrintMessageBox(stderr, szCaption, szText);
        return DefaultMessageBoxAnswer(wStyle);
    }
    QWidget* pParent = pOwner && pOwner->Widget() ? pOwner->Widget()->window() : nullptr;
    // A box without owner lies over the program's window the user sees (an
    // open dialog, else the main window), placed over it and above it when
    // that is topmost; the window manager would otherwise give it to the
    // program as a whole, at the screen's centre and under a topmost window.
    QWidget* pPlace = pParent ? pParent : OwnerlessPlace();
    QMessageBox box(pPlace);
    // Above its owner, also when that is topmost; only the close button.
    box.setWindowFlags(
        Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
        Qt::WindowCloseButtonHint |
        (zWindow::OwnerStaysOnTop(pPlace) ? Qt::WindowStaysOnTopHint : Qt::WindowFlags()));
    box.setWindowModality(pParent ? Qt::WindowModal : Qt::ApplicationModal);
    box.setWindowTitle(zAnsiText::ToUnicode(szCaption ? szCaption : ""));
    box.setText(zAnsiText::ToUnicode(szText ? szText : ""));
    switch (wStyle & 0x00F0) {
        case MB_ICONEXCLAMATION:
            box.setIcon(QMessageBox::Warning);
            break;
        case MB_ICONINFORMATION:
            box.setIcon(QMessageBox::Information);
            break;
        case MB_ICONQUESTION:
            box.setIcon(QMessageBox::Question);
            break;
        case 0x0010:
            box.setIcon(QMessageBox::Critical);
            break;
        default:
            box.setIcon(QMessageBox::NoIcon);
            break;
    }
    // The buttons with the German texts of the program's Windows.
    struct Button {
        const char* szText;
        QMessageBox::ButtonRole eRole;
        int nAnswer;
    };
    std::vector<Button> aButtons;
    switch (wStyle & 0x000F) {
        case MB_YESNOCANCEL:
            aButtons = {{"&Ja", QMessageBox::YesRole, IDYES},
                        {"&Nein", QMessageBox::NoRole, IDNO},
                        {"Abbrechen", QMessageBox::RejectRole, IDCANCEL}};
            break;
        case MB_YESNO:
            aButtons = {{"&Ja", QMessageBox::YesRole, IDYES}, {"&Nein", QMessageBox::NoRole, IDNO}};
            break;
        case 0x0001:  // MB_OKCANCEL
            aButtons = {{"OK", QMessageBox::AcceptRole, IDOK},
                        {"Abbrechen", QMessageBox::RejectRole, IDCANCEL}};
            break;
        default:
            aButtons = {{"OK", QMessageBox::AcceptRole, IDOK}};
            break;
    }
    std::vector<QPushButton*> aQt;
    for (const Button& b : aButtons)
        aQt.push_back(box.addButton(QString::fromUtf8(b.szText), b.eRole));
    int nDefault = DefaultMessageBoxAnswer(wStyle);
    for (size_t i = 0; i < aButtons.size(); ++i)
        if (aButtons[i].nAnswer == nDefault) box.setDefaultButton(aQt[i]);
    if (aButtons.size() == 1) box.setEscapeButton(aQt[0]);
    for (size_t i = 0; i < aButtons.size(); ++i)
        if (aButtons[i].nAnswer == IDCANCEL) box.setEscapeButton(aQt[i]);
    // The owner takes no input meanwhile, as under a modal dialog.
    QPointer<QWidget> pDisabled;
    if (pParent && zWindow::IsTopLevelEnabled(pParent)) {
        pDisabled = pParent;
        zWindow::EnableTopLevel(pParent, 0);
    }
    box.exec();
    if (pDisabled) zWindow::EnableTopLevel(pDisabled, 1);
    for (size_t i = 0; i < aButtons.size(); ++i)
        if (box.clickedButton() == aQt[i]) return aButtons[i].nAnswer;
    return (wStyle & 0x000F) == MB_YESNO ? IDNO : IDCANCEL;
}
