// What programs started beside the application object inherit from it.
#include "platform/qt/zapp.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "platform/api/posix_program_start.h"
#include "platform/qt/kit_test_app.h"

namespace {

TEST(zApp, StartedProgramsInheritNoPipeOfTheKit) {
    KitTestApp();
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

}  // namespace
