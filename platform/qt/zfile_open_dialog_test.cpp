// The open-file dialog as the user meets it: its title and filter texts, and
// the full path it hands back, driven from inside its modal run.
#include "platform/qt/zfile_open_dialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QTimer>

#include "platform/qt/kit_test_app.h"

namespace {

struct Seen {
    QString strTitle;
    QStringList aFilterTexts;
};

// While the dialog runs: note what it shows, then pick strFile (empty: cancel).
void PickDuringRun(const QString& strFile, Seen& seen) {
    QTimer::singleShot(0, [strFile, &seen] {
        auto* pDlg = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(pDlg, nullptr);
        seen.strTitle = pDlg->windowTitle();
        if (auto* pTypes = pDlg->findChild<QComboBox*>("fileTypeCombo"))
            for (int i = 0; i < pTypes->count(); ++i) seen.aFilterTexts << pTypes->itemText(i);
        if (strFile.isEmpty()) {
            pDlg->reject();
            return;
        }
        pDlg->selectFile(strFile);
        QMetaObject::invokeMethod(pDlg, "accept");  // the Open button
    });
}

TEST(zFileOpenDialog, ShowsTheProgramsTextsAndHandsBackTheFullPath) {
    KitTestApp();
    const QString strDir = QDir::currentPath();  // ASCII: the test world's folder
    const std::string strAnsiDir = strDir.toStdString();
    struct Case {
        QString strFile;  // created in the test's folder; empty: cancel
        int bChosen;
        std::string strPath;  // Windows-1252
    } aCases[] = {
        {"ruf.exe", 1, strAnsiDir + "/ruf.exe"},
        {QString::fromUtf8("Jäger.exe"), 1, strAnsiDir + "/J\xe4ger.exe"},
        {QString::fromUtf8("Ωmega.exe"), 0, ""},  // not to be spelled in Windows-1252
        {"", 0, ""},
    };
    for (const Case& c : aCases) {
        if (!c.strFile.isEmpty()) {
            QFile f(c.strFile);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        }
        zFileOpenDialog dlg(nullptr, "Programm, da\xdf bei Anruf gestartet wird ausw\xe4hlen",
                            {{"Programme (*.exe)", "*.exe"}, {"Alle Dateien (*.*)", "*.*"}});
        Seen seen;
        PickDuringRun(c.strFile.isEmpty() ? QString() : strDir + "/" + c.strFile, seen);
        EXPECT_EQ(dlg.Run(), c.bChosen) << c.strFile.toStdString();
        EXPECT_EQ(dlg.GetPath(), c.strPath);
        EXPECT_EQ(seen.strTitle,
                  QString::fromUtf8("Programm, daß bei Anruf gestartet wird auswählen"));
        EXPECT_EQ(seen.aFilterTexts, QStringList({"Programme (*.exe)", "Alle Dateien (*.*)"}));
    }
}

}  // namespace
