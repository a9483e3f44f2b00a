/*
 * Gives store tests a cellar that exists only in memory: the fixture sets a file name and marks
 * the store open and read without loading a file. Tests build records through field numbers and
 * append them as encoded lines, which the store then reads as its rows. The clock, dialogs and
 * hooks are replaced through seams for the length of each test.
 */
#pragma once

#include "foundation/CellarRecord.h"
#include "foundation/Country.h"
#include "foundation/FieldNames.h"
#include "foundation/Ini.h"
#include "foundation/Init.h"
#include "foundation/Logger.h"
#include "foundation/QtPrinters.h"
#include "foundation/StrListFile.h"
#include "platform/Clock.h"
#include "platform/DialogService.h"
#include "reference/RefLookups.h"
#include "store/IOCellar.h"
#include "store/IOCellarFields.h"
#include "store/IOCellarInternal.h"
#include "store/IOCellarLineCodec.h"
#include "support/TraceCapture.h"

#include <QStringList>
#include <gtest/gtest.h>

#include <ostream>

// A wine set through its field numbers.
inline TCellar Wine(const QString &winery, const QString &label, const QString &variety, int vintage = 2015)
{
    TCellar r = BlankCellarRecord();
    IOCellarSetFieldText(QString(), r, 170_fn, 0, winery);
    IOCellarSetFieldText(QString(), r, 171_fn, 0, label);
    IOCellarSetFieldText(QString(), r, 172_fn, 0, variety);
    // The setter takes text, so the year is passed as its digits, 2015 as "2015".
    IOCellarSetFieldText(QString(), r, 169_fn, 0, QString::number(vintage));
    return r;
}

inline QString Get(TCellar &r, int field, int bottle = 0)
{
    return IOCellarGetFieldText(QString(), r, TFieldNumber(field), bottle);
}

// The text comes before the bottle here, the reverse of the store's own setter, so that the bottle
// can default to 0.
inline void Set(TCellar &r, int field, const QString &text, int bottle = 0)
{
    IOCellarSetFieldText(QString(), r, TFieldNumber(field), bottle, text);
}

// Appends the records as stored lines of the open cellar, numbered by their rows.
inline void AddLines(std::initializer_list<TCellar> records)
{
    for (TCellar r : records) {
        // The size is read before the append, so it equals the index the new line will get. The
        // record is a copy, and the caller's keeps its own id.
        r.wID = qint16(IOCellarCellarLines().size());
        IOCellarCellarLines().append(
            StrEscapeIfNeeded(IOCellarRecordToCsvLine(QString(), r, IOCellarCellarFileColumns())));
    }
}

// The store with an empty open cellar, a fixed day (5 June 2021), a country list, the default user
// captions and a scripted dialog seam; every neighbour at its default.
class StoreTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The clock has to be in place first, because the start date is taken from it.
        platform::TClockSeam::Install(&clock_);
        InitStartDate();
        InitUserFieldLabels();
        IniProgram().HideDecimalsAbove = QStringLiteral("99999");
        IniProgram().Password.clear();
        IniProgram().ActiveCellar = QStringLiteral("/cellars/My Cellar.clr");
        IniState().IniEnteredPassword.clear();
        // Names and codes belong together by position, for example "New Zealand" and "NZ" at index
        // 2, so both lists must change together.
        CountryState().InitCountryNames = {QStringLiteral("Australia"), QStringLiteral("United States"),
                                           QStringLiteral("New Zealand"), QStringLiteral("France")};
        CountryState().InitCountryCodes = {QStringLiteral("AUS"), QStringLiteral("USA"), QStringLiteral("NZ"),
                                           QStringLiteral("FR")};
        IOCellarSetFileName(IniProgram().ActiveCellar);
        IOCellarSetOpen(true);
        IOCellarSetRead(true);
        IOCellarSetTitleLine(QString());
    }

    void TearDown() override
    {
        // Takes out a lookup that a test may have installed; SetUp installs none. The clock is
        // removed here as well, before the member it points to is destroyed.
        TRefLookupSeam::Install(nullptr);
        platform::TClockSeam::Install(nullptr);
    }

    bool traced(const QString &part) const { return trace_.contains(part); }

    TraceCapture trace_; // HOME in a temporary folder and a fresh trace log
    platform::FixedClock clock_{QDateTime(QDate(2021, 6, 5), QTime(10, 0))};
    platform::ScriptedDialogs dialogs_;
    // Declared after the dialogs it points to: members are destroyed in reverse order, so the seam
    // lets go before they disappear. The hooks below follow the same order.
    platform::TDialogSeam::Scoped scopedDialogs_{&dialogs_};
    TIOCellarHooks hooks_;
    TIOCellarHooksSeam::Scoped scopedHooks_{&hooks_};
};
