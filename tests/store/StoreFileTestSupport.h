#pragma once

#include "TestHome.h"
#include "foundation/Ini.h"
#include "foundation/Init.h"
#include "foundation/Logger.h"
#include "foundation/QtPrinters.h"
#include "foundation/Util.h"
#include "platform/Clock.h"
#include "platform/DialogService.h"
#include "store/IOCellar.h"
#include "store/IOCellarFields.h"
#include "store/IOCellarInternal.h"
#include "store/IOCellarLineCodec.h"
#include "store/TransactionLog.h"
#include "support/Utf8Text.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <ostream>
#include <tuple>

// Compares a written file byte for byte with its golden copy in tests/data/golden/store/.
// Regenerate after an intended change of the format: BROSK_UPDATE_GOLDEN=1 ctest -R store
inline void ExpectMatchesGolden(const QString &writtenFile, const QString &goldenName)
{
    const QString golden = QStringLiteral(BROSK_TEST_DATA "/golden/store/") + goldenName;
    const QByteArray written = ReadFileBytes(writtenFile);
    if (qEnvironmentVariableIsSet("BROSK_UPDATE_GOLDEN")) WriteFileBytes(golden, written);
    const QList<QByteArray> got = written.split('\n');
    const QList<QByteArray> want = ReadFileBytes(golden).split('\n');
    for (qsizetype i = 0; i < std::max(got.size(), want.size()); ++i) {
        const QByteArray g = got.value(i, "<none>");
        const QByteArray w = want.value(i, "<none>");
        if (g != w) {
            ADD_FAILURE() << goldenName.toStdString() << " differs at line " << i + 1
                          << "\n  written: " << g.toStdString() << "\n  golden:  " << w.toStdString();
            return;
        }
    }
}

// Program folders under a temporary HOME, the trace running, a fixed clock, scripted dialogs and the
// store and transaction log at their start.
// Whether a trace line holding the text was written, to the day's file or still waiting.
inline bool traceWritten(const QString &part)
{
    QFile file(LogFolder() + QStringLiteral("Brosk ") + InitState().TodayText + QStringLiteral(".log"));
    QString all;
    if (file.open(QIODevice::ReadOnly)) all = QString::fromUtf8(file.readAll());
    return all.contains(part) || LogPendingLines().join(QLatin1Char('\n')).contains(part);
}

class StoreFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        UtilSetDefaultFolders();
        LogInit();
        IniCellar().BackupDirectory = UtilFolders().BackupDir;
        platform::TClockSeam::Install(&clock);
        platform::TDialogSeam::Install(&dialogs);
        // The store reads today's year from the start date, which start-up takes from the clock.
        savedStart = {InitState().StartYear, InitState().StartYearShort, InitState().DecimalYear,
                      InitState().TodayText};
        InitStartDate();
    }
    void TearDown() override
    {
        std::tie(InitState().StartYear, InitState().StartYearShort, InitState().DecimalYear, InitState().TodayText) =
            savedStart;
        platform::TDialogSeam::Install(nullptr);
        platform::TClockSeam::Install(nullptr);
        LogShutDown();
        UtilFoldersForUpdate() = TProgramFolders();
    }

    QString cellarPath(const QString &name) const { return UtilFolders().DataDir + name; }

    TestHome home;
    platform::FixedClock clock{QDateTime(QDate(2021, 3, 5), QTime(10, 30))};
    platform::ScriptedDialogs dialogs;
    std::tuple<int, qint8, double, QString> savedStart;
};

// A field number and the text set into it.
struct TFieldText {
    int field;
    QString text;
};

// An open cellar "My Cellar.clr" in the default cellar folder, held in the store with its title line,
// and records built field by field.
class StoreCellarTest : public StoreFileTest
{
protected:
    void SetUp() override
    {
        StoreFileTest::SetUp();
        InitUserFieldLabels();
        IniProgram().HideDecimalsAbove = QStringLiteral("99999");
        cellar = cellarPath(QStringLiteral("My Cellar.clr"));
        IniProgram().ActiveCellar = cellar;
        IOCellarSetFileName(cellar);
        IOCellarSetOpen(true);
        IOCellarSetRead(true);
        IOCellarSetTitleLine(QString());
    }

    static TCellar record(std::initializer_list<TFieldText> fields)
    {
        TCellar r = BlankCellarRecord();
        for (const TFieldText &f : fields)
            IOCellarSetFieldText(QString(), r, TFieldNumber(f.field), 0, f.text);
        return r;
    }
    // Stores the record as the next row and turns it into its line; returns the row.
    static int addRecord(TCellar r)
    {
        // A cellar that was read takes writes to its rows only: the new row starts empty.
        IOCellarCellarLines().append(QString());
        const int row = IOCellarRecordCount(QString(), r);
        r.wID = qint16(row);
        IOCellarWriteRecord(QString(), r, row, false, false);
        IOCellarFlushPendingRecord();
        return row;
    }
    // Adds the record as the store brackets an add for the log; returns it as stored (with its row as id).
    static TCellar addRecordLogged(const TCellar &r, const QString &date)
    {
        LogSetBeforeRecord(BlankCellarRecord());
        TCellar stored = r;
        stored.wID = qint16(addRecord(r));
        LogSetAfterRecord(QString(), stored, date);
        return stored;
    }
    static void writeRow(const TCellar &r, int row)
    {
        IOCellarWriteRecord(QString(), r, row, false, false);
        IOCellarFlushPendingRecord();
    }

    QString cellar;
};
