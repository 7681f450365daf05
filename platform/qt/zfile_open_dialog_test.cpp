// SPDX-License-Identifier: GPL-3.0-or-later
// The open-file dialog as the user meets it: its title and filter texts, and
// the full path it hands back, driven from inside its modal run.
#include "platform/qt/zfile_open_dialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QListView>
#include <QPushButton>
#include <QTimer>

#include "testing/qt/test_app.h"

namespace {

// A zero timer armed before Run fires inside the dialog's own modal loop, finds the QFileDialog as
// the active modal widget, reads what it shows and then accepts or rejects it. The findings come
// back through references to the test's locals, which works because Run returns only after the
// dialog has closed. One test checks title, filter texts and returned path, for names that
// Windows-1252 can and cannot spell; the other compares the file list under both filters and looks
// at the default button's text. The files they pick from are created on disk first, below the
// current directory.
struct Seen {
    QString strTitle;
    QStringList aFilterTexts;
};

// While the dialog runs: note what it shows, then pick strFile (empty: cancel).
void PickDuringRun(const QString& strFile, Seen& seen) {
    // Has to be called before Run, which blocks. The path is captured by value since the call
    // comes after this function has returned; seen is a reference and must live until Run is over.
    QTimer::singleShot(0, [strFile, &seen] {
        auto* pDlg = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(pDlg, nullptr);
        seen.strTitle = pDlg->windowTitle();
        // The object name belongs to Qt's own widget dialog; a native dialog would have no such
        // child.
        if (auto* pTypes = pDlg->findChild<QComboBox*>("fileTypeCombo"))
            for (int i = 0; i < pTypes->count(); ++i) seen.aFilterTexts << pTypes->itemText(i);
        if (strFile.isEmpty()) {
            pDlg->reject();
            return;
        }
        pDlg->selectFile(strFile);
        // accept is a protected slot of QFileDialog, so it is called by name through the
        // meta-object.
        QMetaObject::invokeMethod(pDlg, "accept");  // the Open button
    });
}

TEST(zFileOpenDialog, ShowsTheProgramsTextsAndHandsBackTheFullPath) {
    TestApp();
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
        // The dialog takes existing files only, so an empty one is made; f closes it at the end of
        // this block, before the dialog opens.
        if (!c.strFile.isEmpty()) {
            QFile f(c.strFile);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        }
        zFileOpenDialog dlg(nullptr, "Programm, da\xdf bei Anruf gestartet wird ausw\xe4hlen",
                            {{"Programme (*.exe)", "*.exe"}, {"Alle Dateien (*.*)", "*.*"}});
        Seen seen;
        PickDuringRun(c.strFile.isEmpty() ? QString() : strDir + "/" + c.strFile, seen);
        // For the name with the omega the dialog does accept, but the path does not survive the
        // way to Windows-1252 and back, so Run gives 0 and the path stays empty.
        EXPECT_EQ(dlg.Run(), c.bChosen) << c.strFile.toStdString();
        EXPECT_EQ(dlg.GetPath(), c.strPath);
        // The title went in as Windows-1252 bytes, \xdf and \xe4, and has to show as the same
        // letters in Unicode.
        EXPECT_EQ(seen.strTitle,
                  QString::fromUtf8("Programm, daß bei Anruf gestartet wird auswählen"));
        EXPECT_EQ(seen.aFilterTexts, QStringList({"Programme (*.exe)", "Alle Dateien (*.*)"}));
    }
}

// The names the dialog's file list shows, sorted, joined by blanks.
std::string ShownNames(QFileDialog* pDlg) {
    QStringList aNames;
    auto* pView = pDlg->findChild<QListView*>("listView");
    if (!pView || !pView->model()) return std::string();
    // Rows are counted below the view's root, so only the entries of the folder shown are listed,
    // not the whole file tree.
    QModelIndex root = pView->rootIndex();
    for (int i = 0; i < pView->model()->rowCount(root); ++i)
        aNames << pView->model()->index(i, 0, root).data().toString();
    // The sort goes by character code, capitals before small letters, so "RUF2.EXE" comes before
    // "bin".
    aNames.sort();
    return aNames.join(' ').toStdString();
}

TEST(zFileOpenDialog, ShowsLinuxProgramsUnderTheProgramFilterAndSpeaksGerman) {
    TestApp();
    QDir dir(QDir::currentPath());
    ASSERT_TRUE(dir.mkpath("wahl/bin"));
    dir.cd("wahl");
    for (const char* szName : {"ruf.exe", "RUF2.EXE", "starter", "notiz.txt", "LIESMICH"}) {
        QFile f(dir.filePath(szName));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Only this file gets the execute bit: it must pass the program filter by that bit, the
        // two .exe files by their suffix alone.
        if (QString(szName) == "starter") f.setPermissions(f.permissions() | QFile::ExeOwner);
    }
    QDir::setCurrent(dir.path());
    zFileOpenDialog dlg(nullptr, "Programm",
                        {{"Programme (*.exe)", "*.exe"}, {"Alle Dateien (*.*)", "*.*"}});
    std::string strPrograms, strAll;
    QString strOpen;
    QTimer::singleShot(0, [&] {
        auto* pDlg = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(pDlg, nullptr);
        pDlg->setDirectory(QDir::currentPath());
        // The file model reads folders in the background, so the list fills some time after
        // setDirectory; the nested loop lets it arrive.
        RunLoopUntil([&] { return ShownNames(pDlg).find("starter") != std::string::npos; });
        strPrograms = ShownNames(pDlg);
        auto* pTypes = pDlg->findChild<QComboBox*>("fileTypeCombo");
        ASSERT_NE(pTypes, nullptr);
        // Setting the index in code does not emit the activated signals, which Qt keeps for the
        // user's choice, so they are emitted by hand.
        pTypes->setCurrentIndex(1);
        emit pTypes->activated(1);
        emit pTypes->textActivated(pTypes->itemText(1));
        RunLoopUntil([&] { return ShownNames(pDlg).find("LIESMICH") != std::string::npos; });
        strAll = ShownNames(pDlg);
        for (QPushButton* b : pDlg->findChildren<QPushButton*>())
            if (b->isDefault()) strOpen = b->text();
        pDlg->reject();
    });
    EXPECT_EQ(dlg.Run(), 0);
    // Back to the folder the test started in, so that later tests do not run inside "wahl".
    QDir::setCurrent(QDir::cleanPath(dir.path() + "/.."));
    EXPECT_EQ(strPrograms, "RUF2.EXE bin ruf.exe starter");
    EXPECT_EQ(strAll, "LIESMICH RUF2.EXE bin notiz.txt ruf.exe starter");
    // Qt's own texts come in German.
    EXPECT_FALSE(strOpen.isEmpty());
    // translate returns the source text when no translation is loaded, so the next check alone
    // would pass in English too; this one proves that a translation is there.
    EXPECT_NE(strOpen, "&Open");
    EXPECT_EQ(strOpen, QCoreApplication::translate("QFileDialog", "&Open"));
}

}  // namespace
