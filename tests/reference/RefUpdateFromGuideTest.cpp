// The update of the open cellar's wines from the wine guide, over a fixture cellar and reference.
#include "MiniReference.h"
#include "RefDataTest.h"

#include "foundation/Logger.h"
#include "foundation/Util.h"
#include "reference/RefMatch.h"
#include "reference/RefUpdateFromGuide.h"
#include "store/IOCellar.h"
#include "store/IOCellarFields.h"
#include "store/IOCellarOpen.h"
#include "store/IOCellarRecords.h"
#include "store/IOCellarSave.h"
#include "store/TransactionLog.h"

#include <functional>

namespace
{

// Years are kept as signed bytes counted from 2000, so 2015, 2025 and 90 become 15, 25 and 90.
// Only years from 1872 to 2127 fit.
TVintage4 GuideEntry(int year, int best, int merit)
{
    return TVintage4{qint8(year - 2000), qint8(best - 2000), qint8(merit), 0};
}

// Answers the update dialog with a function of what it shows; records every message.
class UpdateDialogs : public platform::DialogService
{
public:
    // A request that carries the update form's model is a question about one wine; any other
    // request is taken as a plain message and gets the default answer. Without a decide function
    // each question is answered with Change All.
    platform::DialogAnswer Run(const platform::DialogRequest &request) override
    {
        platform::DialogAnswer a;
        if (const TDlgUpdateModel *m = platform::FormPayload(kDlgUpdateForm, request)) {
            shown << m->LabelCellarWine;
            // The request is read-only, so decide works on a copy. The copy goes back as the
            // payload, which is how a box unchecked by a test reaches the update.
            TDlgUpdateModel edited = *m;
            a.result = decide ? decide(edited) : kUpdateChangeAll;
            a.payload = edited;
        } else {
            messages << request.text;
        }
        return a;
    }
    bool ShowsEarlyMessages() const override { return true; }

    std::function<int(TDlgUpdateModel &)> decide;
    QStringList shown, messages;
};

// Runs the real update over a cellar file and a small reference of three wines. What the update
// does is seen in three places: the dialogs it shows, the events it hands to the rules, and the
// records it leaves in the cellar.
class RefUpdateFromGuideTest : public RefDataTest
{
protected:
    void SetUp() override
    {
        RefDataTest::SetUp();
        setCountryCodes({QStringLiteral("AUS")});
        UtilSetDefaultFolders();
        // Set after the default folders, so that the test's Ref folder is the one in force.
        RefTestEnv::useRefFolder(env.refDir);
        const int acacia = ref.winery(QStringLiteral("Acacia Ridge"));
        const int banksia = ref.winery(QStringLiteral("Banksia Hill"));
        const int mallee = ref.winery(QStringLiteral("Mallee Flat"));
        const int reserve = MiniReference::add(ref.labels, QStringLiteral("Reserve"));
        const int estate = MiniReference::add(ref.labels, QStringLiteral("Estate"));
        const int shiraz = MiniReference::add(ref.varieties, QStringLiteral("Shiraz"));
        const int chardonnay = MiniReference::add(ref.varieties, QStringLiteral("Chardonnay"));
        // Each wine has one listed vintage and, as its last number, the value of a bottle. This
        // one is listed for 2015 with peak 2025, merit 90 and value 40; the expected rows in the
        // tests come from these numbers.
        ref.wine({acacia, reserve, shiraz, 0, 101, 0, 0, kColourRed, {GuideEntry(2015, 2025, 90)}, 40});
        ref.wine({banksia, estate, chardonnay, 0, 102, 0, 0, kColourWhite, {GuideEntry(2020, 2024, 85)}, 20});
        ref.wine({mallee, reserve, shiraz, 0, 103, 0, 0, kColourRed, {GuideEntry(2018, 2028, 91)}, 30});
        ref.install();

        // Replaces the scripted dialogs of the environment, which cannot compute an answer from
        // the model shown.
        platform::TDialogSeam::Install(&dialogs);
        // Notes each event with its row, for example "Modified 1", so a test can check which wines
        // were handed on and in which order.
        neighbours.RuleProcessEvent = [this](const QString &event, int row) {
            rules << event + QLatin1Char(' ') + QString::number(row);
        };
        scopedNeighbours = std::make_unique<TUpdateNeighboursSeam::Scoped>(&neighbours);

        const QString path = UtilFolders().DataDir + QStringLiteral("Guide.clr");
        // A failed ASSERT in SetUp keeps the test body from running, so no test works on a cellar
        // that is not open.
        ASSERT_TRUE(IOCellarCreateEmptyCellar(path));
        LogCreateLogfile(path);
        ASSERT_TRUE(CellarUserOpenCellar(path));
    }

    void TearDown() override
    {
        // The seams must let go of this class's members before they are destroyed. The dialogs go
        // back to those of the environment, which belongs to the base class and lives longer.
        scopedNeighbours.reset();
        platform::TDialogSeam::Install(&env.dialogs);
        RefDataTest::TearDown();
    }

    // Adds a wine without peak, merit or value, so that any wine the reference can match differs
    // from it at first. The result is the row number, which Row takes as it is.
    static int Add(const QString &winery, const QString &label, const QString &variety, int vintage,
                   const QString &bottleSize = QStringLiteral("750 ml"))
    {
        TCellar r = BlankCellarRecord();
        IOCellarSetFieldText(QString(), r, TFieldNumber(170), 0, winery);
        IOCellarSetFieldText(QString(), r, TFieldNumber(171), 0, label);
        IOCellarSetFieldText(QString(), r, TFieldNumber(172), 0, variety);
        IOCellarSetFieldText(QString(), r, TFieldNumber(169), 0, QString::number(vintage));
        IOCellarSetFieldText(QString(), r, TFieldNumber(180), 0, QStringLiteral("6"));
        r.CellarData.sCountry = QStringLiteral("AUS");
        r.CellarData.sBottleSize = bottleSize;
        return IOCellarAddRecord(QString(), r, QString(), QString());
    }

    static TCellar Row(int row)
    {
        TCellar r;
        IOCellarReadRecord(QString(), r, row);
        return r;
    }

    // Peak, merit and value of every row, as the cellar holds them.
    static QStringList Cellar()
    {
        QStringList rows;
        const int n = IOCellarRecordCount(QString(), BlankCellarRecord());
        // Rows count from 1, so the last one is n itself. The position in the returned list is one
        // less: row 3 is at(2).
        for (int row = 1; row <= n; ++row) {
            TCellar r = Row(row);
            rows << QStringLiteral("%1 %2 %3 %4")
                        .arg(r.WineData.Text.sWinery, IOCellarYearText(r.WineData.Vintage.iBest))
                        .arg(r.WineData.Vintage.iVR)
                        .arg(double(r.WineData.Wine.rValue));
        }
        return rows;
    }

    MiniReference ref;
    UpdateDialogs dialogs;
    TUpdateNeighbours neighbours;
    // Declared after neighbours, to which it holds a pointer, so it is also destroyed first.
    std::unique_ptr<TUpdateNeighboursSeam::Scoped> scopedNeighbours;
    QStringList rules;
};

TEST_F(RefUpdateFromGuideTest, TheUpdateChangesTheWinesThatDifferAndASecondRunNothing)
{
    // The reference lists only 2015 for this wine. For 2016 the peak moves on by one year, from
    // 2025 to 2026, while merit 90 and value 40 stay.
    Add(QStringLiteral("Acacia Ridge"), QStringLiteral("Reserve"), QStringLiteral("Shiraz"), 2016);
    Add(QStringLiteral("Nowhere Estate"), QStringLiteral("Reserve"), QStringLiteral("Shiraz"), 2017);
    Add(QStringLiteral("Mallee Flat"), QStringLiteral("Reserve"), QStringLiteral("Shiraz"), 2018);
    const QStringList before = Cellar();

    DoUpdateCellarFromGuide();
    // Only the first differing wine is shown. Change All then covers Mallee Flat without another
    // question, so one dialog leads to two updated wines.
    EXPECT_EQ(dialogs.shown, (QStringList{"2016 Acacia Ridge Reserve Shiraz"})) << "Change All asks once";
    EXPECT_EQ(dialogs.messages, (QStringList{"2 wines updated"}));
    EXPECT_EQ(rules, (QStringList{"Modified 1", "Modified 3"}));
    const QStringList after = Cellar();
    EXPECT_EQ(after.at(0), "Acacia Ridge 2026 90 40") << "a year after the last listed one is derived from it";
    EXPECT_EQ(after.at(1), before.at(1)) << "a winery the reference does not know is left alone";
    EXPECT_EQ(after.at(2), "Mallee Flat 2028 91 30");

    // A wine added later is the only one the next run changes; the run after that changes nothing.
    Add(QStringLiteral("Banksia Hill"), QStringLiteral("Estate"), QStringLiteral("Chardonnay"), 2020);
    // The recorders only ever append, so they are emptied before each run to hold that run alone.
    dialogs.shown.clear();
    dialogs.messages.clear();
    rules.clear();
    DoUpdateCellarFromGuide();
    EXPECT_EQ(dialogs.shown, (QStringList{"2020 Banksia Hill Estate Chardonnay"}));
    EXPECT_EQ(dialogs.messages, (QStringList{"1 wines updated"}));
    EXPECT_EQ(rules, (QStringList{"Modified 4"}));
    const QStringList settled = Cellar();
    // The first three rows must come through the second run unchanged, including the derived peak
    // of 2026; otherwise each run would find the same wines again.
    EXPECT_EQ(settled.mid(0, 3), after);

    dialogs.shown.clear();
    dialogs.messages.clear();
    rules.clear();
    DoUpdateCellarFromGuide();
    EXPECT_EQ(dialogs.shown, QStringList());
    // A run that finds no difference still reports, unlike a cancelled one, which stays silent.
    EXPECT_EQ(dialogs.messages, (QStringList{"All wines were up to date"}));
    EXPECT_EQ(rules, QStringList());
    EXPECT_EQ(Cellar(), settled);
}

TEST_F(RefUpdateFromGuideTest, EachAnswerOfTheDialogDoesWhatItSays)
{
    Add(QStringLiteral("Acacia Ridge"), QStringLiteral("Reserve"), QStringLiteral("Shiraz"), 2015);
    Add(QStringLiteral("Mallee Flat"), QStringLiteral("Reserve"), QStringLiteral("Shiraz"), 2018);
    const QStringList before = Cellar();

    // Ignore leaves the first wine, Change changes the second.
    QList<int> answers{kUpdateIgnore, kUpdateChange};
    // Each dialog takes one answer, so the list must hold as many answers as there are wines
    // shown; takeFirst must not be called on an empty list.
    dialogs.decide = [&answers](TDlgUpdateModel &) { return answers.takeFirst(); };
    DoUpdateCellarFromGuide();
    EXPECT_EQ(dialogs.shown.size(), 2);
    EXPECT_EQ(dialogs.messages, (QStringList{"1 wines updated"}));
    QStringList after = Cellar();
    EXPECT_EQ(after.at(0), before.at(0));
    EXPECT_EQ(after.at(1), "Mallee Flat 2028 91 30");

    // Cancel on the first dialog ends the walk with nothing changed and no message.
    dialogs.shown.clear();
    dialogs.messages.clear();
    // After Ignore the first wine still differs from the reference, so this run again has
    // something to ask about.
    dialogs.decide = [](TDlgUpdateModel &) { return int(platform::mrCancel); };
    DoUpdateCellarFromGuide();
    EXPECT_EQ(dialogs.shown.size(), 1);
    EXPECT_EQ(dialogs.messages, QStringList());
    EXPECT_EQ(Cellar(), after);
}

// The boxes keep their state from wine to wine: the second wine differs only in its value and is not shown.
TEST_F(RefUpdateFromGuideTest, AnUncheckedSuggestionIsNeitherADifferenceNorAChange)
{
    Add(QStringLiteral("Acacia Ridge"), QStringLiteral("Reserve"), QStringLiteral("Shiraz"), 2015);
    const int row = Add(QStringLiteral("Mallee Flat"), QStringLiteral("Reserve"), QStringLiteral("Shiraz"), 2018);
    TCellar mallee = Row(row);
    // Copied before the edits below, because the write goes through only if the record in the
    // cellar still equals this copy.
    const TCellar stored = mallee;
    // Gives the wine what the reference suggests except for the value, which stays 0 against the
    // reference's 30. With the value box unchecked no difference is left.
    for (const auto &[field, text] : {std::pair{178, "2028"}, {176, "91"}, {200, "2024"}, {201, "2025"}, {202, "2032"}})
        IOCellarSetFieldText(QString(), mallee, TFieldNumber(field), 0, QString::fromLatin1(text));
    IOCellarModifyRecordIfUnchanged(QString(), mallee, row, stored);
    dialogs.decide = [](TDlgUpdateModel &m) {
        // Set in the first dialog only, since no second one appears. The answer is Change and not
        // Change All, so a second wine that still differed would have been shown.
        m.checked[kUpdateValue] = false;
        return kUpdateChange;
    };
    DoUpdateCellarFromGuide();
    EXPECT_EQ(dialogs.shown, (QStringList{"2015 Acacia Ridge Reserve Shiraz"}));
    EXPECT_EQ(dialogs.messages, (QStringList{"1 wines updated"}));
    // The value of Acacia Ridge stays 0 although the reference has 40: an unchecked suggestion is
    // not written even when the wine itself is changed.
    EXPECT_EQ(Cellar(), (QStringList{"Acacia Ridge 2025 90 0", "Mallee Flat 2028 91 0"}));
}

// A wine whose stored record changed while the dialog was open is not written: it is neither counted
// nor given to the rules, and the report names it.
TEST_F(RefUpdateFromGuideTest, AWineChangedUnderTheWalkIsReportedNotCounted)
{
    Add(QStringLiteral("Acacia Ridge"), QStringLiteral("Reserve"), QStringLiteral("Shiraz"), 2015);
    Add(QStringLiteral("Mallee Flat"), QStringLiteral("Reserve"), QStringLiteral("Shiraz"), 2018);
    dialogs.decide = [](TDlgUpdateModel &m) {
        // Renames the wine while its own dialog is open. The update still holds the record as it
        // was before, so its write no longer finds the expected state and is refused. The second
        // wine is untouched and goes through.
        if (m.LabelCellarWine.contains(QLatin1String("Acacia"))) {
            TCellar renamed = Row(1);
            const TCellar expected = renamed;
            renamed.WineData.Text.sLabel = QStringLiteral("Reserve Magnum");
            IOCellarModifyRecordIfUnchanged(QString(), renamed, 1, expected);
        }
        return kUpdateChange;
    };
    DoUpdateCellarFromGuide();
    EXPECT_EQ(rules, (QStringList{"Modified 2"}));
    ASSERT_EQ(dialogs.messages.size(), 1);
    // The report names the wine as the dialog showed it, with the label Reserve, not with the new
    // label now in the cellar.
    EXPECT_EQ(dialogs.messages.first(), "1 wines updated\r\nNot updated, changed while the update ran: "
                                        "2015 Acacia Ridge Reserve Shiraz");
    EXPECT_EQ(Row(1).WineData.Text.sLabel, "Reserve Magnum");
    // Still 0 and not 40: the refused write leaves no part of the suggestion behind, and the
    // rename made meanwhile is kept.
    EXPECT_EQ(Row(1).WineData.Wine.rValue, 0.0f);
}

TEST_F(RefUpdateFromGuideTest, AMeritOf68OrBelowIsShownEmpty)
{
    const int row = Add(QStringLiteral("Acacia Ridge"), QStringLiteral("Reserve"), QStringLiteral("Shiraz"), 2015);
    TCellar r = Row(row);
    r.WineData.Vintage.iVR = 65;
    IOCellarModifyRecordIfUnchanged(QString(), r, row, r);
    // These checks run inside the dialog, where the model can be seen. Cancel then ends the walk
    // without a change.
    dialogs.decide = [](TDlgUpdateModel &m) {
        EXPECT_EQ(m.cellar[kUpdateMerit], "");
        EXPECT_EQ(m.reference[kUpdateMerit], "90");
        EXPECT_EQ(m.LabelReferencePeak, "Peak");
        return int(platform::mrCancel);
    };
    DoUpdateCellarFromGuide();
    // Without this count the test would pass unnoticed if no dialog came up, as the checks above
    // would not have run.
    EXPECT_EQ(dialogs.shown.size(), 1);
}

// The suggested value is the reference's for the bottle: a magnum is worth 2.2 bottles.
TEST_F(RefUpdateFromGuideTest, AMagnumIsValuedAsItsBottle)
{
    Add(QStringLiteral("Acacia Ridge"), QStringLiteral("Reserve"), QStringLiteral("Shiraz"), 2015,
        QStringLiteral("Magnum"));
    DoUpdateCellarFromGuide();
    EXPECT_EQ(dialogs.messages, (QStringList{"1 wines updated"}));
    // The reference value of 40 times 2.2 gives 88. Peak and merit do not depend on the bottle
    // size.
    EXPECT_EQ(Cellar(), (QStringList{"Acacia Ridge 2025 90 88"}));
    EXPECT_EQ(rules, (QStringList{"Modified 1"}));
}

// A vintage the reference cannot give leaves only the winery: the peak is the main window's estimate
// without its mark, and a wine whose colour is known keeps it.
TEST_F(RefUpdateFromGuideTest, AWineryOnlyMatchSuggestsTheEstimatedPeak)
{
    // Stands in for the main window's estimate. The update reaches neighbours through a pointer,
    // so a function set after SetUp still takes effect. The star is the mark that must be gone
    // when the dialog shows the year.
    neighbours.MainPeakText = [](const TCellar &record) {
        return record.WineData.Text.sVariety == QLatin1String("Shiraz") ? QStringLiteral("2019*") : QString();
    };
    // 2009 lies before 2015, the only listed vintage, so the wine's entry cannot be used although
    // winery, label and variety all match.
    Add(QStringLiteral("Acacia Ridge"), QStringLiteral("Reserve"), QStringLiteral("Shiraz"), 2009);
    dialogs.decide = [](TDlgUpdateModel &m) {
        EXPECT_EQ(m.reference[kUpdatePeak], "2019");
        EXPECT_EQ(m.reference[kUpdateValue], "") << "no value without the wine";
        return kUpdateChange;
    };
    DoUpdateCellarFromGuide();
    EXPECT_EQ(dialogs.shown.size(), 1);
    // Only the peak is taken over; merit and value have no suggestion and stay 0.
    EXPECT_EQ(Cellar(), (QStringList{"Acacia Ridge 2019 0 0"}));
    EXPECT_EQ(Row(1).WineData.Wine.bRedOrWhite, kColourFortified) << "a wine without a type is read as other";
}

// A program that is closing ends the walk at once, without the final message.
TEST_F(RefUpdateFromGuideTest, AClosingProgramEndsTheWalkQuietly)
{
    // This wine differs from the reference, so an empty list of dialogs shows that the walk
    // stopped and not that there was nothing to do.
    Add(QStringLiteral("Acacia Ridge"), QStringLiteral("Reserve"), QStringLiteral("Shiraz"), 2015);
    const QStringList before = Cellar();
    UtilSetAppTerminating(true);
    DoUpdateCellarFromGuide();
    // The flag is global to the program. It is reset right after the call, so that TearDown and
    // later tests do not run as if the program were closing.
    UtilSetAppTerminating(false);
    EXPECT_EQ(dialogs.shown, QStringList());
    EXPECT_EQ(dialogs.messages, QStringList());
    EXPECT_EQ(Cellar(), before);
}

// The factor depends on the size text and the rating alone, so no cellar or reference is set up.
TEST(UpdateBottleFactorTest, BottleSizesScaleTheValue)
{
    // The size is found with or without a blank before the unit and in any case. A half bottle
    // counts 0.55 and not 0.5, and a text without a usable size counts as one bottle. With a
    // rating of 5 a 750 ml bottle gets the factor of a half one.
    const struct {
        const char *size;
        quint8 myRating;
        double factor;
    } cases[] = {
        {"1.5l", 0, 2.2},     {"1.5 l", 0, 2.2},
        {"375 ml", 0, 0.55},  {"750ml", 0, 1.0},
        {"MAGNUM", 0, 2.2},   {"Double Magnum", 0, 2.2},
        {"Jeroboam", 0, 4.4}, {"", 0, 1.0},
        {"750 ml", 5, 0.55},  {"100 ml", 0, 1.0} /* too small to be a bottle size */,
    };
    // Compared with a tolerance because factors such as 2.2 and 0.55 have no exact binary form.
    for (const auto &c : cases)
        EXPECT_NEAR(UpdateBottleFactor(c.size, c.myRating), c.factor, 1e-9) << c.size;
}

} // namespace
