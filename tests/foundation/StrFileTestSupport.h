/*
 * Gives each file test its own home directory and trace log. Set-up points HOME there before the
 * program folders are derived and the log starts; tear-down stops the log first, while the
 * directory still exists.
 */
#pragma once

#include "foundation/Logger.h"
#include "foundation/QtPrinters.h"
#include "foundation/Util.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <ostream>

// Program folders under a temporary HOME, with the trace log running, for tests that touch files.
class ProgramFoldersTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(home.isValid());
        oldHome = qgetenv("HOME");
        qputenv("HOME", QFile::encodeName(home.path()));
        UtilSetDefaultFolders();
        LogInit();
    }
    void TearDown() override
    {
        LogShutDown();
        // Clears the folder paths, which would otherwise point into a deleted directory.
        UtilFoldersForUpdate() = TProgramFolders();
        qputenv("HOME", oldHome);
    }

    QString path(const QString &name) const { return home.path() + QLatin1Char('/') + name; }

    static QByteArray readBytes(const QString &file)
    {
        QFile f(file);
        // The marker tells a file that cannot be opened from an empty one.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    static void writeBytes(const QString &file, const QByteArray &bytes)
    {
        QFile f(file);
        // A failed ASSERT leaves only this helper; the calling test goes on.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }
    // Everything traced so far: the day's log file(s) and the lines still waiting.
    static QString traced()
    {
        QString all;
        const QDir logs(UtilFolders().LogDir);
        for (const QString &name : logs.entryList(QDir::Files))
            all += QString::fromUtf8(readBytes(logs.filePath(name)));
        // Lines not yet written to disk are added, so a test need not flush the log first.
        return all + LogPendingLines().join(QLatin1Char('\n'));
    }

    QTemporaryDir home;
    QByteArray oldHome;
};
