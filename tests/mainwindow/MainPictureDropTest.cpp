// Picture files dropped on a page's wine, with the program's own look-up and rules and a faked upload.
#include "store/CellarLifeFixture.h"

#include "foundation/IniSettings.h"
#include "foundation/Main.h"
#include "foundation/StrCsv.h"
#include "mainwindow/MainGrid.h"
#include "reports/RulesEngine.h"
#include "reports/TRuleOrReportClass.h"
#include "store/IOCellar.h"

#include <QFile>

namespace
{

// Each test opens a two-wine cellar, puts a wine on a page through MainState and hands that page's
// drop handler the path of a small file in the data folder. The seam holds the default neighbours
// with AddPicture replaced, so a path lands in uploaded_ exactly when the handler went as far as
// uploading. The handlers take no wine as an argument, so the page's record and state must be set
// before the call.
class MainPictureDropTest : public CellarLifeTest
{
protected:
    void SetUp() override
    {
        CellarLifeTest::SetUp();
        InitUserFieldLabels();
        IniProgram().RuleTable = QStringList{kRuleHeadingLine};
        neighbours_.AddPicture = [this](const QString &path, bool) {
            uploaded_.append(path);
            return QStringLiteral("0,,,,,");
        };
        picture_ = UtilFolders().DataDir + QStringLiteral("label.png");
        QFile out(picture_);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write("png");
    }

    void openHome(const std::vector<TCellar> &wines)
    {
        QStringList lines;
        for (size_t i = 0; i < wines.size(); ++i)
            lines << line(wines[i], int(i) + 1);
        const QString path = writeCellarFile(QStringLiteral("Home.clr"), lines);
        LogCreateLogfile(path);
        IniProgram().ActiveCellar = path;
        ASSERT_TRUE(CellarUserOpenCellar(path));
    }

    // The count is kept before the second call, which addresses the open cellar again after
    // another one may have been counted; its own result is dropped.
    static int recordsIn(const QString &cellar)
    {
        const int count = IOCellarRecordCount(cellar, BlankCellarRecord());
        IOCellarRecordCount(QString(), BlankCellarRecord());
        return count;
    }

    // The program's own look-up and rules; only the upload is faked.
    TMainPictureDefaults defaults_;
    TMainPictureNeighbours neighbours_ = defaults_;
    // Declared after neighbours_ because members are destroyed in reverse order: the scope ends
    // while the object it points at still exists.
    TMainPictureSeam::Scoped scopedNeighbours_{&neighbours_};
    QStringList uploaded_;
    QString picture_;
};

TEST_F(MainPictureDropTest, TheAddWinePagesWineGetsThePictureOnlyWhenItIsInTheCellar)
{
    openHome({wine(QStringLiteral("Acacia Ridge"), QStringLiteral("Reserve"), QStringLiteral("Shiraz")),
              wine(QStringLiteral("Bell Hill"), QStringLiteral("Estate"), QStringLiteral("Merlot"))});
    struct Case {
        const char *winery;
        const char *label;
        const char *variety;
        bool added;
    };
    // The second wine written in other capitals still matches. One differing name is enough for no
    // upload: the variety in the third case, the winery in the fourth.
    const Case cases[] = {{"Bell Hill", "Estate", "Merlot", true},
                          {"bell hill", "ESTATE", "merlot", true},
                          {"Bell Hill", "Estate", "Shiraz", false},
                          {"Cape Mentelle", "Estate", "Merlot", false}};
    for (const Case &c : cases) {
        uploaded_.clear();
        MainState().MainAddWinePageRecord =
            wine(QString::fromLatin1(c.winery), QString::fromLatin1(c.label), QString::fromLatin1(c.variety));
        MainState().MainAddWinePageState = 1;
        MainAddWineLabelImageDragDrop(picture_);
        EXPECT_EQ(uploaded_, c.added ? QStringList{picture_} : QStringList{}) << c.winery << " " << c.variety;
    }
}

TEST_F(MainPictureDropTest, ADropOnTheCellarPageRunsTheRulesLinkedToALabelForTheCurrentRow)
{
    const QString away = writeCellarFile(QStringLiteral("Labelled.clr"), {});
    LogCreateLogfile(away);
    // The fifth field is itself a list, the action and its target cellar, so it goes through
    // StrListToCSV first; otherwise its comma would split the rule's own fields.
    IniProgram().RuleTable << StrListToCSV(
        {QStringLiteral("Labelled"), QStringLiteral("Y"), QString(), QStringLiteral("Linked to a label"),
         StrListToCSV({QStringLiteral("Copy wine"), away}), QString(), QStringLiteral("---")});
    openHome({wine(QStringLiteral("Acacia Ridge"), QStringLiteral("Reserve"), QStringLiteral("Shiraz")),
              wine(QStringLiteral("Bell Hill"), QStringLiteral("Estate"), QStringLiteral("Merlot"))});
    TCellar shown = BlankCellarRecord();
    ASSERT_TRUE(IOCellarReadRecord(QString(), shown, 2));
    MainState().MainCellarPageRecord = shown;
    MainState().MainCellarPageState = 1;
    MainState().MainCurrentRecordRow = 2;

    MainCellarLabelImageDragDrop(picture_);

    EXPECT_EQ(uploaded_, QStringList{picture_});
    // Still two wines at home: the rule copies the wine, it does not move it.
    EXPECT_EQ(recordsIn(QString()), 2);
    ASSERT_EQ(recordsIn(away), 1) << "the rule copied the shown wine";
    TCellar copied = BlankCellarRecord();
    IOCellarReadRecord(away, copied, 1);
    EXPECT_EQ(copied.WineData.Text.sWinery, QStringLiteral("Bell Hill"));
    IOCellarRecordCount(QString(), BlankCellarRecord());
}

} // namespace
