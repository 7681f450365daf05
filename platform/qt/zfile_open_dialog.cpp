// SPDX-License-Identifier: GPL-3.0-or-later
// The open-file dialog over QFileDialog.
#include "platform/qt/zfile_open_dialog.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QSortFilterProxyModel>
#include <QStringList>

#include "platform/qt/zansi_text.h"
#include "platform/qt/zwindow.h"

namespace {

// The dialog's own filter over its file model: with the program filter
// ("*.exe") it shows folders, executable files and .exe files, since a
// Linux program seldom ends in .exe.
class ProgramFilter : public QSortFilterProxyModel {
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;

    void SetPrograms(bool bOn) {
        bPrograms = bOn;
        invalidateFilter();
    }

protected:
    bool filterAcceptsRow(int nRow, const QModelIndex& parent) const override {
        auto* pFiles = qobject_cast<QFileSystemModel*>(sourceModel());
        if (!bPrograms || !pFiles) return true;
        QFileInfo fi = pFiles->fileInfo(pFiles->index(nRow, 0, parent));
        return fi.isDir() || fi.suffix().compare("exe", Qt::CaseInsensitive) == 0 ||
               (fi.isFile() && fi.isExecutable());
    }

private:
    bool bPrograms = false;
};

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
        // The filters read as the program names them ("Programme (*.exe)").
        QStringList aNames;
        std::vector<QStringList> aPatterns;
        for (const auto& [strName, strPattern] : aFilters) {
            QString strText = zAnsiText::ToUnicode(strName);
            QStringList aList = zAnsiText::ToUnicode(strPattern).split(';', Qt::SkipEmptyParts);
            if (!strText.endsWith(')')) strText += " (" + aList.join(' ') + ")";
            aNames << strText;
            aPatterns.push_back(aList);
        }
        QFileDialog dlg(pOwner && pOwner->Widget() ? pOwner->Widget()->window() : nullptr,
                        zAnsiText::ToUnicode(strTitle));
        dlg.setOption(QFileDialog::DontUseNativeDialog, true);
        dlg.setFileMode(QFileDialog::ExistingFile);
        dlg.setAcceptMode(QFileDialog::AcceptOpen);
        dlg.setOption(QFileDialog::ReadOnly, false);
        if (zWindow::OwnerStaysOnTop(dlg.parentWidget()))
            dlg.setWindowFlag(Qt::WindowStaysOnTopHint, true);
        auto* pFilter = new ProgramFilter(&dlg);
        dlg.setProxyModel(pFilter);
        dlg.setNameFilters(aNames);
        // Qt takes the patterns from the filter's text; the file model gets
        // ours: "*.*" is every file, with or without a dot, and "*.exe" every
        // file through the program filter.
        auto useFilter = [&aNames, &aPatterns, pFilter](const QString& strText) {
            qsizetype i = aNames.indexOf(strText);
            auto* pFiles = qobject_cast<QFileSystemModel*>(pFilter->sourceModel());
            if (i < 0 || !pFiles) return;
            QStringList aList = aPatterns[size_t(i)];
            bool bPrograms =
                aList.size() == 1 && aList[0].compare("*.exe", Qt::CaseInsensitive) == 0;
            if (bPrograms || aList.contains("*.*")) aList = QStringList{"*"};
            pFiles->setNameFilters(aList);
            pFilter->SetPrograms(bPrograms);
        };
        QObject::connect(&dlg, &QFileDialog::filterSelected, &dlg, useFilter);
        if (!aNames.isEmpty()) {
            dlg.selectNameFilter(aNames.first());
            useFilter(aNames.first());
        }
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
