// The window's creation opens the start cellar; the window is painted once it is complete, not half-made
// from inside the open.
#include "WindowWithCellarFixture.h"

#include <QApplication>
#include <QPaintEvent>

namespace
{

// Counts the paint events of the main form's window and everything in it.
class TMainFormPaintCounter : public QObject
{
public:
    int paints = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && watched->isWidgetType() &&
            qobject_cast<TMainForm *>(static_cast<QWidget *>(watched)->window()) != nullptr)
            ++paints;
        return false;
    }
};

class MainStartPaintTest : public WindowWithCellarTest
{
protected:
    void SetUp() override
    {
        UtilSetDefaultFolders();
        LogInit();
        InitStartDate();
        MainState().MainUIReady = false;
        IniProgram().StartPage = QStringLiteral("Cellar");
        qApp->installEventFilter(&counter);
    }
    void TearDown() override
    {
        qApp->removeEventFilter(&counter);
        WindowWithCellarTest::TearDown();
    }

    TMainFormPaintCounter counter;
};

TEST_F(MainStartPaintTest, TheStartCellarOpensWithoutPaintingTheHalfMadeWindow)
{
    // Enough records for the consistency pass to reach the steps at which a long run lets events run.
    path = UtilFolders().DataDir + QStringLiteral("Start.clr");
    writeCellar(path, 60);
    IniCellar().Cellar = path;

    form = std::make_unique<TMainForm>();
    ASSERT_EQ(IOCellarFileName(), path) << "the window's creation opened the start cellar";
    ASSERT_TRUE(form->isVisible());
    EXPECT_EQ(counter.paints, 0) << "nothing painted while the window was made";

    QApplication::processEvents();
    EXPECT_GT(counter.paints, 0) << "the complete window is painted";
}

} // namespace
