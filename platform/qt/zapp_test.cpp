// SPDX-License-Identifier: GPL-3.0-or-later
// What programs started beside the application object inherit from it, and
// the screen's logical dpi that the application object lets reach the
// metrics.
#include "platform/qt/zapp.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <cstdio>
#include <cstdlib>

#include "platform/api/posix_program_start.h"
#include "platform/api/win_constants.h"
#include "platform/qt/qt_screen_metrics.h"
#include "platform/qt/zfont.h"
#include "testing/qt/test_app.h"

namespace {

TEST(zApp, StartedProgramsInheritNoPipeOfTheKit) {
    TestApp();
    PosixProgramStart start;
    // The child lists its descriptors 3 and up with what they are.
    ASSERT_EQ(start.StartProgram({"sh", "-c",
                                  "exec > fds.txt; for f in /proc/$$/fd/*; do n=${f##*/}; "
                                  "[ $n -ge 3 ] && readlink $f; done; mv fds.txt fds"}),
              1);
    ASSERT_TRUE(RunLoopUntil([] { return QFile::exists("fds"); }));
    QFile f("fds");
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Pipes the test itself inherited from its parent may pass on; no other.
    QStringList aInherited;
    QDir dirParent(QString("/proc/%1/fd").arg(getppid()));
    for (const QFileInfo& fi : dirParent.entryInfoList(QDir::System | QDir::NoDotAndDotDot))
        aInherited << fi.symLinkTarget().section('/', -1);
    for (const QByteArray& aLine : f.readAll().split('\n')) {
        if (aLine.startsWith("pipe:")) {
            EXPECT_TRUE(aInherited.contains(QString::fromLatin1(aLine))) << aLine.constData();
        }
    }
}

// The screen's logical dpi reaches the metrics: 120 dpi (QT_FONT_DPI, as a
// desktop sets it) gives the large layout's caption and menu heights and
// larger dialog units. The dpi is fixed when the application object starts,
// so a child run of this program checks it.
TEST(zApp, LogicalDpiReachesTheMetrics) {
    struct Case {
        const char* szDpi;
        int nCaption, nMenu;
    } aCases[] = {{"96", 20, 18}, {"120", 25, 23}, {"144", 30, 27}};
    for (const Case& c : aCases) {
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_FONT_DPI", c.szDpi);
        env.insert("ZAPP_DPI_CHILD", QString("%1 %2 %3").arg(c.szDpi).arg(c.nCaption).arg(c.nMenu));
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start("/proc/self/exe", {"--gtest_filter=zAppDpiChild.*"});
        ASSERT_TRUE(child.waitForFinished(30000));
        EXPECT_EQ(child.exitCode(), 0) << c.szDpi << " dpi:\n" << child.readAll().toStdString();
    }
}

// The child run: the metrics and fonts at the dpi the parent gave.
TEST(zAppDpiChild, MetricsAtTheGivenDpi) {
    const char* szChild = std::getenv("ZAPP_DPI_CHILD");
    if (!szChild) GTEST_SKIP() << "run by zApp.LogicalDpiReachesTheMetrics";
    int nDpi = 0, nCaption = 0, nMenu = 0;
    ASSERT_EQ(std::sscanf(szChild, "%d %d %d", &nDpi, &nCaption, &nMenu), 3);
    TestApp();
    QtScreenMetrics metrics;
    EXPECT_EQ(metrics.GetDeviceCaps(LOGPIXELSY), nDpi);
    EXPECT_EQ(metrics.GetDeviceCaps(LOGPIXELSX), nDpi);
    EXPECT_EQ(metrics.GetSystemMetrics(SM_CYCAPTION), nCaption);
    EXPECT_EQ(metrics.GetSystemMetrics(SM_CYMENU), nMenu);
    // The fonts grow with the dpi: "MS Sans Serif" 8 pt is 8 * dpi / 72
    // pixels high (DejaVu Sans's line height about 1.16 times that).
    zFont font("MS Sans Serif", 8);
    EXPECT_NEAR(font.CharHeight(), 8.0 * nDpi / 72 * 1.16, 2.0);
    // Programs started from here see the desktop's own scaling setting.
    EXPECT_EQ(std::getenv("QT_ENABLE_HIGHDPI_SCALING"), nullptr);
}

}  // namespace
