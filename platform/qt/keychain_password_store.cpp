// SPDX-License-Identifier: GPL-3.0-or-later
// The password store on the desktop's keyring through qtkeychain.
#include "platform/qt/keychain_password_store.h"

#include <qt6keychain/keychain.h>

#include <QEventLoop>
#include <QTimer>

namespace {

// Turns qtkeychain's asynchronous jobs into calls that return a plain bool. Read and Write each
// build a job on the stack, give it the key and hand it to RunJob, then judge its error code. A
// missing entry counts as an empty password, so reading or deleting one succeeds.
const char szService[] = "org.rufwacht.Rufwacht";

// Runs the job to its end or to the timeout; false when it did not finish.
bool RunJob(QKeychain::Job& job, int nTimeoutMs) {
    QEventLoop loop;
    bool bDone = false;
    QObject::connect(&job, &QKeychain::Job::finished, &loop, [&] {
        bDone = true;
        loop.quit();
    });
    QTimer::singleShot(nTimeoutMs, &loop, &QEventLoop::quit);
    // The job lives on the caller's stack, so qtkeychain must not delete it after it finishes.
    job.setAutoDelete(false);
    job.setInsecureFallback(false);
    job.start();
    // A job that finishes inside start() has already called quit(), which would not end a loop
    // started later.
    if (!bDone) loop.exec();
    return bDone;
}

}  // namespace

bool KeychainPasswordStore::Read(std::string& rPassword) {
    rPassword.clear();
    QKeychain::ReadPasswordJob job(szService);
    job.setKey(QString::fromStdString(strKey));
    if (!RunJob(job, nTimeoutMs)) return false;
    if (job.error() == QKeychain::EntryNotFound) return true;
    if (job.error() != QKeychain::NoError) return false;
    rPassword = job.textData().toStdString();
    return true;
}

bool KeychainPasswordStore::Write(const std::string& strPassword) {
    if (strPassword.empty()) {
        QKeychain::DeletePasswordJob job(szService);
        job.setKey(QString::fromStdString(strKey));
        if (!RunJob(job, nTimeoutMs)) return false;
        return job.error() == QKeychain::NoError || job.error() == QKeychain::EntryNotFound;
    }
    QKeychain::WritePasswordJob job(szService);
    job.setKey(QString::fromStdString(strKey));
    job.setTextData(QString::fromStdString(strPassword));
    return RunJob(job, nTimeoutMs) && job.error() == QKeychain::NoError;
}
