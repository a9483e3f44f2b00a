/*
 * Gives store tests a fixture that swaps the store's surroundings for controlled ones and puts
 * shared state back afterwards. HOME points at the temporary folder before the settings and
 * default folders are worked out, and TearDown undoes the steps in roughly the reverse order. The
 * clock, dialogs and web layer are members handed out by address, so they are unhooked before the
 * fixture is destroyed.
 */
#pragma once

#include "FakeWebCellar.h"

#include "foundation/Confirm.h"
#include "foundation/Ini.h"
#include "foundation/Init.h"
#include "foundation/Logger.h"
#include "foundation/Main.h"
#include "foundation/TConfirm.h"
#include "foundation/Util.h"
#include "platform/Clock.h"
#include "platform/DialogService.h"
#include "store/IOCellar.h"
#include "store/IOCellarWinery.h"
#include "support/TestHome.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <ostream>

// GoogleTest finds this overload by argument type, so a failed comparison prints the text in
// quotes.
inline void PrintTo(const QString &text, std::ostream *os) { *os << '"' << text.toStdString() << '"'; }

// A store test: HOME and every program folder in a temporary folder, the trace log running, a fixed
// clock, scripted dialogs, a fake web layer, and the store, settings and winery details fresh.
class StoreTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(home.isValid());
        // Saved before it is overwritten, so that TearDown can put the same bytes back.
        oldHome = qgetenv("HOME");
        qputenv("HOME", QFile::encodeName(home.path()));
        platform::SetClock(&clock);
        IniResetForTests();
        UtilSetDefaultFolders();
        LogInit();
        InitStartDate();
        ConfirmReset();
        TConfirmReset();
        platform::SetDialogs(&dialogs);
        WebSetCellarLayer(&web);
        IOCellarResetState();
        IOCellarResetWineryDetails();
    }

    void TearDown() override
    {
        IOCellarResetWineryDetails();
        IOCellarResetState();
        WebSetCellarLayer(nullptr);
        platform::SetDialogs(nullptr);
        TConfirmReset();
        ConfirmReset();
        LogShutDown();
        // Default folders replace the paths into the temporary folder, which is deleted with the
        // fixture.
        UtilFoldersForUpdate() = TProgramFolders();
        IniResetForTests();
        platform::SetClock(nullptr);
        qputenv("HOME", oldHome);
    }

    // Folders without their trailing "/".
    static QString cellarFolder() { return withoutSlash(UtilFolders().DataDir); }
    static QString backupFolder() { return withoutSlash(UtilFolders().BackupDir); }
    static QString tempFolder() { return withoutSlash(UtilFolders().TempDir); }
    static QString withoutSlash(QString folder)
    {
        if (folder.endsWith(QLatin1Char('/'))) folder.chop(1);
        return folder;
    }

    // The texts of every message and question asked so far.
    QStringList askedTexts() const
    {
        QStringList texts;
        for (const platform::DialogRequest &r : dialogs.asked())
            texts << r.text;
        return texts;
    }
    bool asked(const QString &part) const
    {
        for (const QString &t : askedTexts())
            if (t.contains(part)) return true;
        return false;
    }

    // Sets 10:00 on the given day, then repeats InitStartDate as SetUp does, because moving the
    // clock does not rerun that step.
    void setDay(int year, int month, int day)
    {
        clock.set(QDateTime(QDate(year, month, day), QTime(10, 0)));
        InitStartDate();
    }

    // As the first member it is destroyed last, after the fakes.
    QTemporaryDir home;
    QByteArray oldHome;
    platform::FixedClock clock{QDateTime(QDate(2021, 3, 5), QTime(10, 0))};
    platform::ScriptedDialogs dialogs;
    FakeWebCellar web;
};
