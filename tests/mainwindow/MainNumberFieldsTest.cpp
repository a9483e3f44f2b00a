// The record pages' number fields typed into in the real window offscreen: a text that the field cannot
// hold is refused with its name and range when the field is left, and the field keeps its last good text;
// a save or an add that would read such a text is refused and leaves the cellar file as it was.
#include "mainwindow/MainNumberFields.h"

#include "WindowWithCellarFixture.h"

#include "foundation/Main.h"
#include "mainwindow/DoMain.h"
#include "mainwindow/MainAddWineClear.h"
#include "mainwindow/MainAddWineCommand.h"
#include "mainwindow/MainCellarPage.h"
#include "mainwindow/MainPageSelect.h"
#include "mainwindow/MainPages.h"
#include "store/IOCellar.h"
#include "store/IOCellarFields.h"
#include "store/IOCellarSave.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace
{

QByteArray fileBytes(const QString &file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Every form the pages write into a field is taken back; what the page read would drop or misread is not.
TEST(MainNumberFieldsRules, AFieldTakesBackWhatThePagesWriteAndNothingThePageReadWouldDrop)
{
    const TNumberRule amount{QStringLiteral("Value Guide"), TNumberKind::Amount, 0, 9999999, true};
    const TNumberRule peak{QStringLiteral("Peak"), TNumberKind::Year, 1875, 2125, true};
    const TNumberRule alcohol{QStringLiteral("% Alcohol"), TNumberKind::Decimal, 0.5, 25, true};
    const TNumberRule bottles{QStringLiteral("Bottles"), TNumberKind::Whole, 0, 9999, false};
    struct Row {
        const TNumberRule &rule;
        const char *text;
        bool fits;
    } rows[] = {
        {amount, "23.75", true},  {amount, "24", true},    {amount, "$12.50", true},    {amount, "12.50*", true},
        {amount, "n/a", true},    {amount, "23,75", true}, {amount, "", true},          {amount, "twenty", false},
        {amount, "12 50", false}, {amount, "-3", false},   {amount, "10000000", false}, {peak, "2032", true},
        {peak, "2030*", true},    {peak, "32", true},      {peak, "n/a", true},         {peak, "20x9", false},
        {peak, "203", false},     {peak, "1874", false},   {peak, "*", false},          {alcohol, "13.5", true},
        {alcohol, "0.50", true},  {alcohol, "13,5", true}, {alcohol, "0.4", false},     {alcohol, "13%", false},
        {bottles, "0", true},     {bottles, "9999", true}, {bottles, "10000", false},   {bottles, "3.5", false},
        {bottles, "n/a", false},  {bottles, "3*", false},
    };
    for (const Row &row : rows)
        EXPECT_EQ(MainNumberTextFits(row.rule, QString::fromLatin1(row.text)), row.fits)
            << row.rule.name.toStdString() << " \"" << row.text << "\"";
}

class MainNumberFieldsTest : public WindowWithCellarTest
{
protected:
    // The window active, so that a Tab moves the keyboard focus as it does on screen.
    void activate()
    {
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    }
    // The text replaced by what is typed, then the field left with Tab.
    void typeAndLeave(QLineEdit *edit, const QString &text)
    {
        edit->setFocus();
        ASSERT_TRUE(edit->hasFocus());
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        if (text.isEmpty())
            QTest::keyClick(edit, Qt::Key_Delete);
        else
            QTest::keyClicks(edit, text);
        QTest::keyClick(edit, Qt::Key_Tab);
        ASSERT_FALSE(edit->hasFocus());
    }
    QStringList messages() const
    {
        QStringList texts;
        for (const platform::DialogRequest &asked : dialogs.asked())
            texts << asked.text;
        return texts;
    }
};

TEST_F(MainNumberFieldsTest, ALeftFieldTakesOnlyANumberOfItsRangeAndOtherwiseKeepsItsLastGoodText)
{
    // The Cellar page shows "Winery 0001" of 1991 with 3 bottles (no case), the Add-Wine page a new wine.
    struct Row {
        const char *field, *typed, *shown;
        const char *refusal; // empty: taken
    } rows[] = {
        {"sCellarVintage", "20x9", "1991",
         "Vintage takes a year from 1875 to 2125 (or is left empty): \"20x9\" was not taken."},
        {"sCellarVintage", "2200", "1991",
         "Vintage takes a year from 1875 to 2125 (or is left empty): \"2200\" was not taken."},
        {"sCellarVintage", "85", "85", ""}, // two digits are 1985
        {"sCellarVintage", "", "", ""},     // no vintage
        {"sCellarBestAt", "2060", "",
         "Peak takes a year from 1950 to 2050 (or is left empty): \"2060\" was not taken."},
        {"sCellarBestAt", "2030", "2030", ""},
        {"sCellarVR", "good", "",
         "Merit takes a whole number from 1 to 100 (or is left empty): \"good\" was not taken."},
        {"sCellarVR", "101", "", "Merit takes a whole number from 1 to 100 (or is left empty): \"101\" was not taken."},
        {"sCellarVR", "92", "92", ""},
        {"sCellarAlc", "13%", "", "% Alcohol takes a number from 0.5 to 25 (or is left empty): \"13%\" was not taken."},
        {"sCellarAlc", "13.5", "13.5", ""},
        {"sCellarValue", "twenty", "",
         "Value Guide takes an amount from 0 to 9999999 (or is left empty): \"twenty\" was not taken."},
        {"sCellarValue", "$23.75", "$23.75", ""}, // the page's own forms: "$", "," as the decimal mark
        {"sCellarValue", "23,75", "23,75", ""},
        {"sCellarBottles", "abc", "3",
         "Bottles takes a whole number from 0 to 9999 (or is left empty): \"abc\" was not taken."},
        {"sCellarBottles", "99999999", "3",
         "Bottles takes a whole number from 0 to 9999 (or is left empty): \"99999999\" was not taken."},
        // 999 cases of 12 and the 3 loose bottles would make 11,991 bottles.
        {"sCellarCases", "999", "0",
         "Cases takes a whole number from 0 to 833 (or is left empty): \"999\" was not taken."},
        {"sCellarTotal", "10000", "3",
         "Total Bottles takes a whole number from 0 to 9999 (or is left empty): \"10000\" was not taken."},
        {"sAddWineVintage", "20x9", "",
         "Vintage takes a year from 1875 to 2024 (or is left empty): \"20x9\" was not taken."},
        {"sAddWineVintage", "2030", "",
         "Vintage takes a year from 1875 to 2024 (or is left empty): \"2030\" was not taken."},
        {"sAddWineVintage", "09", "2009", ""}, // written in full when left
        {"sAddWineBottles", "abc", "1",
         "Bottles takes a whole number from 0 to 9999 (or is left empty): \"abc\" was not taken."},
        {"sAddWineValue", "a lot", "",
         "Value Guide takes an amount from 0 to 9999999 (or is left empty): \"a lot\" was not taken."},
    };
    openCellar(3);
    activate();
    for (const Row &row : rows) {
        SCOPED_TRACE(std::string(row.field) + " typed \"" + row.typed + "\"");
        // Both pages as a user finds them: the stored wine on the Cellar page, a new wine on the Add-Wine page.
        form->setFocus();
        MainCellarDisplayWineFromRow(1, QString());
        MainClearAddWineFields();
        const bool cellarPage = QString::fromLatin1(row.field).startsWith(QLatin1String("sCellar"));
        MainSetCurrentPageIndex(cellarPage ? kPageCellar : kPageAddWine);
        dialogs.clear();
        QLineEdit *edit = box(row.field);
        typeAndLeave(edit, QString::fromLatin1(row.typed));
        EXPECT_EQ(edit->text(), QString::fromLatin1(row.shown));
        const QStringList expected = *row.refusal != '\0' ? QStringList{QString::fromUtf8(row.refusal)} : QStringList{};
        EXPECT_EQ(messages(), expected);
    }
}

TEST_F(MainNumberFieldsTest, WhatATakenFieldHoldsReachesThePageRecordAndARefusedOneLeavesItAsItWas)
{
    openCellar(3);
    activate();
    dialogs.clear();
    TCellar &page = MainState().MainCellarPageRecord;
    typeAndLeave(box("sCellarValue"), QStringLiteral("$23.75"));
    EXPECT_EQ(page.WineData.Wine.rValue, 23.75f);
    typeAndLeave(box("sCellarValue"), QStringLiteral("twenty"));
    EXPECT_EQ(box("sCellarValue")->text(), QStringLiteral("$23.75"));
    EXPECT_EQ(page.WineData.Wine.rValue, 23.75f) << "the refused text is not read as 0";

    typeAndLeave(box("sCellarBottles"), QStringLiteral("99999999"));
    EXPECT_EQ(page.CellarData.nwQty, 3);
    typeAndLeave(box("sCellarCases"), QStringLiteral("833"));
    EXPECT_EQ(box("sCellarTotal")->text(), QStringLiteral("9999"));
    EXPECT_EQ(page.CellarData.nwQty, 9999);
    EXPECT_EQ(dialogs.asked().size(), 2) << "the value in words and the bottles were refused, nothing else";
}

TEST_F(MainNumberFieldsTest, AnOptionFieldShowingThePriceRefusesAPriceInWords)
{
    IniProgram().ShowFields = {QStringLiteral("Price")};
    openCellar(2);
    activate();
    MainSetUserFieldCaptions();
    dialogs.clear();
    auto *price = child<QLineEdit>(QStringLiteral("sCellarOptionEdit0"));
    typeAndLeave(price, QStringLiteral("23.75"));
    typeAndLeave(price, QStringLiteral("cheap"));
    EXPECT_EQ(price->text(), QStringLiteral("23.75"));
    ASSERT_EQ(dialogs.asked().size(), 1);
    EXPECT_EQ(dialogs.asked().first().text,
              QStringLiteral("Price takes an amount from 0 to 9999999 (or is left empty): \"cheap\" was not taken."));
    // The page is read with the price the field kept.
    UpdatePageRecordFromScreen(true);
    EXPECT_EQ(MainState().MainCellarPageRecord.CellarData.rPrice, 23.75f);
}

// Ctrl+S while a field still holds what it cannot take: nothing is saved, the field is refused and keeps its
// last good text, and the cellar file is as it was.
TEST_F(MainNumberFieldsTest, ASaveReadingAFieldThatCannotHoldItsTextIsRefusedAndTheFileStaysAsItWas)
{
    openCellar(3);
    activate();
    const QByteArray before = fileBytes(path);
    ASSERT_FALSE(before.isEmpty());
    QLineEdit *vintage = box("sCellarVintage");
    vintage->setFocus();
    QTest::keyClick(vintage, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(vintage, QStringLiteral("20x9"));
    ASSERT_EQ(MainState().MainCellarPageState, 2);
    dialogs.clear();
    child<QAction>(QStringLiteral("MenuCellarSave"))->trigger();
    EXPECT_EQ(fileBytes(path), before);
    TCellar stored;
    ASSERT_TRUE(IOCellarReadRecord(QString(), stored, 1));
    EXPECT_EQ(IOCellarGetFieldText(QString(), stored, 169_fn, 0), QStringLiteral("1991"));
    EXPECT_EQ(vintage->text(), QStringLiteral("1991"));
    EXPECT_TRUE(vintage->hasFocus()) << "the refused field is where the user goes on";
    EXPECT_EQ(messages(), QStringList{QStringLiteral(
                              "Vintage takes a year from 1875 to 2125 (or is left empty): \"20x9\" was not taken.")});
}

TEST_F(MainNumberFieldsTest, AnAddReadingAFieldThatCannotHoldItsTextIsRefusedAndAddsNothing)
{
    IniProgram().TagEnable = QStringLiteral("D");
    openCellar(3);
    activate();
    const QByteArray before = fileBytes(path);
    MainSetCurrentPageIndex(kPageAddWine);
    TCellar own = BlankCellarRecord();
    IOCellarSetFieldText(QString(), own, 170_fn, 0, QStringLiteral("Own Winery"));
    IOCellarSetFieldText(QString(), own, 171_fn, 0, QStringLiteral("Home Block"));
    IOCellarSetFieldText(QString(), own, 172_fn, 0, QStringLiteral("Shiraz"));
    IOCellarSetFieldText(QString(), own, 175_fn, 0, QStringLiteral("R"));
    own.CellarData.nwQty = 1;
    MainState().MainAddWinePageRecord = own;
    MainDisplayAddWinePageRecord();
    QLineEdit *bottles = box("sAddWineBottles");
    bottles->setFocus();
    QTest::keyClick(bottles, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(bottles, QStringLiteral("abc"));
    dialogs.clear();
    EXPECT_EQ(DoMainAddWine(), 0);
    ASSERT_EQ(dialogs.asked().size(), 1);
    EXPECT_EQ(dialogs.asked().first().text,
              QStringLiteral("Bottles takes a whole number from 0 to 9999 (or is left empty): \"abc\" was not taken."));
    EXPECT_EQ(bottles->text(), QStringLiteral("1"));
    EXPECT_EQ(IOCellarRecordLines().size(), 4) << "the titles and the three wines";
    IOCellarSaveIfDirty(false);
    EXPECT_EQ(fileBytes(path), before);

    // With the field as it was kept, the same wine is added.
    dialogs.clear();
    EXPECT_GT(DoMainAddWine(), 0);
    EXPECT_EQ(IOCellarRecordLines().size(), 5);
    IniProgram().TagEnable.clear();
}

} // namespace
