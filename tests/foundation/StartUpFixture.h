/*
 * Gives each start-up test an empty temporary home, a fixed clock, scripted dialogs and a recorder
 * for reference loads. SetUp redirects the environment and restarts the log before the test acts;
 * TearDown undoes this while the temporary folder still exists. A test normally places its files
 * with the write helpers, calls start() and then reads the results from the folders under
 * userDir().
 */
#pragma once

#include "QtPrinters.h"

#include "foundation/Confirm.h"
#include "foundation/Country.h"
#include "foundation/FieldNames.h"
#include "foundation/Ini.h"
#include "foundation/Init.h"
#include "foundation/Logger.h"
#include "foundation/Util.h"
#include "platform/Clock.h"
#include "platform/DialogService.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

// A program start in an empty home folder, at a fixed moment, with dialogs answered by script and
// the reference loads recorded.
class StartUpFixture : public ::testing::Test
{
protected:
    // Static because the loader's lambda captures nothing; it therefore outlives each test and is
    // cleared in SetUp.
    static inline QStringList refLoads;
    const TInitNeighbours loader_{[](const QString &code) { refLoads << code; }};
    TInitNeighboursSeam::Scoped scopedLoader_{&loader_};

    void SetUp() override
    {
        ASSERT_TRUE(home_.isValid());
        savedHome_ = qgetenv("HOME");
        savedResources_ = qgetenv("BROSK_RESOURCE_DIR");
        qputenv("HOME", home_.path().toUtf8());
        // No data archives: the tests place the files they need themselves.
        qputenv("BROSK_RESOURCE_DIR", (home_.path() + QStringLiteral("/no-resources")).toUtf8());
        platform::TClockSeam::Install(&clock_);
        dialogs_ = std::make_unique<platform::TDialogSeam::Scoped>(&script_);
        refLoads.clear();
        LogShutDown();
        LogSetFolder(QString());
        LogInit();
    }

    void TearDown() override
    {
        // Pending lines are written out now, since home_ removes its folder when the fixture is
        // destroyed.
        LogTraceAndFlush(QString());
        LogShutDown();
        LogSetFolder(QString());
        dialogs_.reset();
        platform::TClockSeam::Install(nullptr);
        qputenv("HOME", savedHome_);
        // An unset variable and an empty one both read back as empty, and both end up unset here.
        if (savedResources_.isEmpty())
            qunsetenv("BROSK_RESOURCE_DIR");
        else
            qputenv("BROSK_RESOURCE_DIR", savedResources_);
    }

    // A new process: settings back to nothing, then the foundation's start.
    void start()
    {
        // Settings and confirm state live in globals, so they are replaced before the start reads
        // the files again. The closing flush puts the pending lines on disk, where logLines() can
        // find them.
        IniState() = TIniState{};
        ConfirmState() = TConfirmState{};
        InitResetCountries();
        InitStartUp();
        LogTraceAndFlush(QString());
    }

    QString userDir() const { return home_.path() + QStringLiteral("/Documents/Brosk"); }
    QString configPath() const { return userDir() + QStringLiteral("/Config/Brosk.ini"); }
    QString refDir() const { return userDir() + QStringLiteral("/Config/Ref"); }
    QString logDir() const { return userDir() + QStringLiteral("/Log"); }

    static QByteArray readFile(const QString &path)
    {
        QFile f(path);
        // A file that cannot be opened gives the same empty result as an empty file.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    static void writeFile(const QString &path, const QByteArray &bytes)
    {
        QDir().mkpath(QFileInfo(path).path());
        QFile f(path);
        // A failure here leaves only this helper; the calling test carries on, marked as failed.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }

    // Every line of every file in the Log folder.
    QStringList logLines() const
    {
        QStringList lines;
        // A file that ends in a newline adds one empty entry: "a\nb\n" gives "a", "b" and "".
        for (const QFileInfo &fi : QDir(logDir()).entryInfoList(QDir::Files))
            lines += QString::fromUtf8(readFile(fi.filePath())).split(QLatin1Char('\n'));
        return lines;
    }

    void writeCountries(const QByteArray &text) { writeFile(refDir() + QStringLiteral("/Country.txt"), text); }

    QTemporaryDir home_;
    platform::FixedClock clock_{QDateTime(QDate(2021, 3, 15), QTime(9, 5, 7))};
    platform::ScriptedDialogs script_;

private:
    std::unique_ptr<platform::TDialogSeam::Scoped> dialogs_;
    QByteArray savedHome_;
    QByteArray savedResources_;
};
