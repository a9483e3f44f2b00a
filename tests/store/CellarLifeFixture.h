#pragma once

#include "FakeWebCellar.h"
#include "StoreFileTestSupport.h"

#include "foundation/Confirm.h"
#include "foundation/FieldNames.h"
#include "foundation/Init.h"
#include "foundation/Main.h"
#include "foundation/StrListFile.h"
#include "foundation/TConfirm.h"
#include "store/IOCellarFields.h"
#include "store/IOCellarFile.h"
#include "store/IOCellarInternal.h"
#include "store/IOCellarLineCodec.h"
#include "store/IOCellarOpen.h"
#include "store/IOCellarSave.h"
#include "store/IOCellarWinery.h"
#include "store/TransactionLog.h"

// The life of a cellar file: the store file test's folders, clock and scripted dialogs, plus a fake web
// layer, the store's neighbours and hooks empty for a test to fill, short waits, and the open, save and
// winery state fresh.
class CellarLifeTest : public StoreFileTest
{
protected:
    void SetUp() override
    {
        StoreFileTest::SetUp();
        InitStartDate();
        IOCellarWaits() = TIOCellarWaits{3, 1, 3, 1};
        TWebCellarSeam::Install(&web);
    }

    void TearDown() override
    {
        TWebCellarSeam::Install(nullptr);
        StoreFileTest::TearDown();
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

    // A wine with its identity texts, vintage 2015 and a stock.
    static TCellar wine(const QString &winery, const QString &label, const QString &variety, int stock = 6,
                        const QString &region = QString())
    {
        TCellar r = BlankCellarRecord();
        IOCellarSetFieldText(QString(), r, 170_fn, 0, winery);
        IOCellarSetFieldText(QString(), r, 171_fn, 0, label);
        IOCellarSetFieldText(QString(), r, 172_fn, 0, variety);
        IOCellarSetFieldText(QString(), r, 173_fn, 0, region);
        IOCellarSetFieldText(QString(), r, 169_fn, 0, QStringLiteral("2015"));
        IOCellarSetFieldText(QString(), r, 180_fn, 0, QString::number(stock));
        return r;
    }
    // The stored line of a record with the id given.
    static QString line(TCellar r, int id)
    {
        r.wID = qint16(id);
        return StrEscapeIfNeeded(IOCellarRecordToCsvLine(QString(), r, IOCellarCellarFileColumns()));
    }
    static QString titleLine()
    {
        QStringList saved = IOCellarCellarLines().toStringList();
        IOCellarCellarLines().clear();
        IOCellarSetTitleLine(QString());
        const QString title = IOCellarCellarLines().value(0);
        IOCellarCellarLines() = saved;
        return title;
    }
    // Writes a cellar file of these record lines; returns its path.
    static QString writeCellarFile(const QString &name, const QStringList &records,
                                   const TCellarFileHeader &header = TCellarFileHeader())
    {
        TCellarFile file;
        file.header = header;
        file.recordLines = QStringList{titleLine()} + records;
        const QString path = UtilFolders().DataDir + name;
        EXPECT_TRUE(IOCellarWriteCellarFile(path, file));
        return path;
    }

    // A cellar of n wines ("Winery 1" .. "Winery n"), opened.
    QString openCellar(const QString &name, int n)
    {
        QStringList lines;
        for (int row = 1; row <= n; ++row)
            lines << line(wine(QStringLiteral("Winery %1").arg(row), QStringLiteral("Label"), QStringLiteral("Shiraz")),
                          row);
        const QString path = writeCellarFile(name, lines);
        LogCreateLogfile(path);
        EXPECT_TRUE(CellarUserOpenCellar(path));
        return path;
    }

    void setDay(int year, int month, int day)
    {
        clock.set(QDateTime(QDate(year, month, day), QTime(10, 0)));
        InitStartDate();
    }

    FakeWebCellar web;
    TIOCellarOpenNeighbours neighbours;
    TIOCellarOpenSeam::Scoped scopedNeighbours{&neighbours};
    TIOCellarHooks hooks;
    TIOCellarHooksSeam::Scoped scopedHooks{&hooks};
};
