/*
 * Gives a test its own temporary home folder with Ref and Log inside, a fixed clock, scripted
 * dialogs and a recorder for status texts. The constructor points the process-wide settings and
 * seams at these members and the destructor detaches them again, so two instances must not be
 * alive at once. Tests put reference files into the Ref folder through the helpers and read the
 * results and the trace back.
 */
#pragma once

#include "foundation/IniSettings.h"
#include "foundation/Logger.h"
#include "foundation/QtPrinters.h"
#include "foundation/Util.h"
#include "platform/Clock.h"
#include "platform/DialogService.h"
#include "platform/MainWindowServices.h"
#include "reference/RefInit.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <functional>
#include <ostream>

#include <gtest/gtest.h>

// A private HOME, Ref folder and trace log for one test; the reference state is reset around it.
class RefTestEnv
{
public:
    struct StatusRecorder : platform::MainWindowServices {
        QStringList texts;
        void ShowStatusText(const QString &text) override { texts << text; }
    };

    RefTestEnv() : clock_(QDateTime(QDate(2024, 3, 5), QTime(10, 0))), oldHome_(qgetenv("HOME"))
    {
        qputenv("HOME", home_.path().toLocal8Bit());
        refDir = home_.path() + QStringLiteral("/Ref");
        QDir().mkpath(refDir);
        QDir().mkpath(home_.path() + QStringLiteral("/Log"));
        useRefFolder(refDir);
        platform::TClockSeam::Install(&clock_);
        platform::TDialogSeam::Install(&dialogs);
        platform::TMainWindowSeam::Install(&status);
        // Closes a log left open earlier, so that LogInit starts in the new folder.
        LogShutDown();
        LogSetFolder(home_.path() + QStringLiteral("/Log/"));
        LogInit();
        IniReference().Country.clear();
    }

    ~RefTestEnv()
    {
        // The log is shut down and the seams are cleared while the members they use still exist;
        // the temporary folder goes only after this body.
        LogShutDown();
        platform::TMainWindowSeam::Install(nullptr);
        platform::TDialogSeam::Install(nullptr);
        platform::TClockSeam::Install(nullptr);
        qputenv("HOME", oldHome_);
    }

    static void useRefFolder(const QString &dir) { UtilFoldersForUpdate().RefDir = dir + QLatin1Char('/'); }

    // Copies the hand-made fixture files into the Ref folder, each under the name rename gives it.
    void copyFixture(const std::function<QString(const QString &)> &rename = nullptr) const
    {
        const QDir source(QStringLiteral(BROSK_TEST_DATA "/reference"));
        for (const QString &name : source.entryList(QDir::Files)) {
            const QString target = refDir + QLatin1Char('/') + (rename ? rename(name) : name);
            // QFile::copy does not overwrite, so an existing target has to go first.
            QFile::remove(target);
            QFile::copy(source.filePath(name), target);
        }
    }

    void writeFile(const QString &name, const QByteArray &bytes) const
    {
        QFile f(refDir + QLatin1Char('/') + name);
        // A failed ASSERT leaves only this helper; the calling test runs on, marked as failed.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }

    QByteArray readFile(const QString &name) const
    {
        QFile f(refDir + QLatin1Char('/') + name);
        // A file that cannot be opened reads the same as an empty one.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // Everything traced so far: what reached the log files and what still waits.
    QString trace() const
    {
        QString all;
        const QDir logDir(home_.path() + QStringLiteral("/Log"));
        for (const QString &name : logDir.entryList(QDir::Files)) {
            QFile f(logDir.filePath(name));
            if (f.open(QIODevice::ReadOnly)) all += QString::fromUtf8(f.readAll());
        }
        return all + LogPendingLines().join(QLatin1Char('\n'));
    }

    QString refDir;
    platform::ScriptedDialogs dialogs;
    StatusRecorder status;

private:
    QTemporaryDir home_;
    platform::FixedClock clock_;
    QByteArray oldHome_;
};
