// The open-file dialog over QFileDialog.
#include "platform/qt/zfile_open_dialog.h"

#include <QFileDialog>
#include <QStringList>

#include "platform/qt/zansi_text.h"
#include "platform/qt/zwindow.h"

namespace {
struct PresetAnswer {
    int bSet = 0;
    int bChosen = 0;
    std::string strPath;
};
PresetAnswer& Preset() {
    static PresetAnswer a;
    return a;
}
}  // namespace

zFileOpenDialog::zFileOpenDialog(zWindow* pOwnerWindow, const char* szTitle,
                                 std::vector<std::pair<std::string, std::string>> aFilterList)
    : pOwner(pOwnerWindow), strTitle(szTitle ? szTitle : ""), aFilters(std::move(aFilterList)) {}

void zFileOpenDialog::AnswerNextRun(const std::string& strAnswerPath, int bChosen) {
    Preset() = {1, bChosen, strAnswerPath};
}

int zFileOpenDialog::Run(int nMaxPath) {
    strPath.clear();
    std::string strChosen;
    if (Preset().bSet) {
        PresetAnswer a = Preset();
        Preset() = {};
        if (!a.bChosen) return 0;
        strChosen = a.strPath;
    } else {
        QStringList aNames;
        for (const auto& [strName, strPattern] : aFilters) {
            QString strPatterns = zAnsiText::ToUnicode(strPattern);
            strPatterns.replace(';', ' ');
            // "*.*" is every file, with or without a dot.
            if (strPatterns == "*.*") strPatterns = "*";
            aNames << zAnsiText::ToUnicode(strName) + " (" + strPatterns + ")";
        }
        QFileDialog dlg(pOwner && pOwner->Widget() ? pOwner->Widget()->window() : nullptr,
                        zAnsiText::ToUnicode(strTitle));
        dlg.setFileMode(QFileDialog::ExistingFile);
        dlg.setAcceptMode(QFileDialog::AcceptOpen);
        dlg.setOption(QFileDialog::ReadOnly, false);
        // The filters read as the program names them ("Programme (*.exe)"),
        // without Qt's pattern list after them.
        dlg.setOption(QFileDialog::HideNameFilterDetails, true);
        dlg.setNameFilters(aNames);
        if (!aNames.isEmpty()) dlg.selectNameFilter(aNames.first());
        if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return 0;
        QString strFile = dlg.selectedFiles().first();
        strChosen = zAnsiText::FromUnicode(strFile);
        // A path that Windows-1252 cannot spell would name another file.
        if (zAnsiText::ToUnicode(strChosen) != strFile) return 0;
    }
    if (int(strChosen.size()) > nMaxPath) return 0;
    strPath = strChosen;
    return 1;
}
