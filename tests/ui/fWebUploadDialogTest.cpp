/*
 * Steps the web progress window by calling its tick functions directly and looks at the window
 * after each step. Two flags steer it: the show flag says it is wanted, the suspended flag hides
 * it while a queued line runs, and a change of either shows at the next tick. The same module
 * turns queue lines into readable texts for the window's list. Init must come before any tick and
 * Final ends each test, since the window and its flags belong to the program and not to the
 * fixture.
 */
#include "forms/fWebUploadDialog.h"
#include "support/TestHome.h"

#include "foundation/Util.h"
#include "web/DoWebUpload.h"
#include "web/WebCellar.h"
#include "web/WebQueue.h"
#include "web/WebState.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPlainTextEdit>
#include <gtest/gtest.h>

namespace
{

// The dialog made as at start, with the web queue in place and the waiting frames in the Images folder.
class WebUploadDialogTest : public ::testing::Test
{
protected:
    // The folders come first because the path of the Images folder depends on them. Init alone
    // makes no window; asking for WebUploadDialog() in the last line does, which is why the
    // fixture for the start further down leaves that line out.
    void SetUp() override
    {
        UtilSetDefaultFolders();
        QDir().mkpath(UtilFolders().ImgDir);
        DoWebUploadDialogInit();
        ASSERT_NE(WebUploadDialog(), nullptr);
    }
    void TearDown() override { DoWebUploadDialogFinal(); }

    // Not part of SetUp, so that a test can also run with an empty Images folder. Frames are
    // numbered from 1.
    static void copyFrames()
    {
        for (int frame = 1; frame <= kWebWaitFrames; ++frame)
            QFile::copy(QStringLiteral(BROSK_SOURCE_DIR "/data/Images/Waiting%1.png").arg(frame),
                        DoWebFramePicture(frame));
    }
    static QImage shown() { return WebUploadDialog()->WebWaitImage()->pixmap().toImage(); }
    // Images of different formats do not compare equal even when they look the same, so the file's
    // picture is brought to the format of the shown one first.
    static QImage framePicture(int frame) { return QImage(DoWebFramePicture(frame)).convertToFormat(shown().format()); }

    // The order matters: members are destroyed from the last to the first, so the layer leaves the
    // seam before it is destroyed, and the home folder goes last.
    TestHome home;
    TLocalOnlyLayer layer;
    TWebCellarSeam::Scoped queue{&layer};
};

TEST_F(WebUploadDialogTest, FramesCycleOnePerTickWhileWanted)
{
    copyFrames();
    TfWebUploadDialog *dialog = WebUploadDialog();
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Raz Idiriz Progress"));
    DoWebAnimationTick();
    EXPECT_FALSE(dialog->isVisible()) << "not wanted: hidden";

    DoWebSetShowFlag(true);
    // The first tick after the flag is set shows frame 1, so these are the nine ticks after it: up
    // to 8, then round to 1 and on to 2.
    const int expected[] = {2, 3, 4, 5, 6, 7, 8, 1, 2};
    DoWebAnimationTick();
    ASSERT_EQ(DoWebFrame(), 1);
    for (int frame : expected) {
        DoWebAnimationTick();
        EXPECT_EQ(DoWebFrame(), frame);
        EXPECT_TRUE(shown() == framePicture(frame)) << "frame " << frame;
        EXPECT_TRUE(dialog->isVisible());
    }
}

// A queued line running on the web thread hides the dialog; between lines it shows again, and once the
// queue is empty (the show flag cleared) it stays hidden.
TEST_F(WebUploadDialogTest, HiddenWhileALineRunsAndWhenNoLongerWanted)
{
    copyFrames();
    TfWebUploadDialog *dialog = WebUploadDialog();
    DoWebSetShowFlag(true);
    DoWebAnimationTick();
    ASSERT_TRUE(dialog->isVisible());

    DoWebSetSuspended(true);
    // Taken before the suspended tick, to show that the animation halts while hidden and does not
    // run on unseen.
    const int frame = DoWebFrame();
    DoWebAnimationTick();
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(DoWebFrame(), frame) << "no frame while hidden";

    DoWebSetSuspended(false);
    DoWebAnimationTick();
    EXPECT_TRUE(dialog->isVisible());

    DoWebSetShowFlag(false);
    DoWebAnimationTick();
    // The second tick checks that the window does not come back once it has been hidden.
    DoWebAnimationTick();
    EXPECT_FALSE(dialog->isVisible());
}

// The picture is taken before any tick. With no frame files to load, three ticks must show the
// window and still leave that picture in place.
TEST_F(WebUploadDialogTest, MissingFramesLeaveTheDesignPicture)
{
    const QImage design = shown();
    DoWebSetShowFlag(true);
    for (int i = 0; i < 3; ++i)
        DoWebAnimationTick();
    EXPECT_TRUE(WebUploadDialog()->isVisible());
    EXPECT_TRUE(shown() == design);
}

TEST_F(WebUploadDialogTest, PendingWorkNamesEachLineByItsCommand)
{
    const struct {
        const char *line;
        const char *text; // empty: no text
    } cases[] = {
        {"UPLOAD,/home/u/Cellars/www.Home.clr,", "Save Home.clr"},
        {"UPLOAD,/home/u/Cellars/www.Home.log,", "Save Home transaction log"},
        {"CLOSE,/home/u/Cellars/www.Home.clr,", "Close Home.clr"},
        {"LOGOUT,,", "Log Out"},
        {"SYNC,/home/u/Cellars/www.Home.clr,", "Sync Home.clr"},
        {"LINECOUNT,/home/u/Cellars/www.Home.log,", "Sync Home transaction log"},
        {"DOWNLOAD,www.Home.clr", "Read Home.clr"},
        {"DELETE,/home/u/Cellars/www.Home.clr,", "Delete Home.clr"},
        {"LOCK,/home/u/Cellars/www.Home.clr,", ""},
        {"TIME,/home/u/Cellars/www.Home.clr,", ""},
    };
    for (const auto &c : cases) {
        const QStringList texts = DoWebPendingWorkTexts({QString::fromLatin1(c.line)});
        // An empty expected text means an empty list, not a list holding one empty string.
        EXPECT_EQ(texts, *c.text ? QStringList{QString::fromLatin1(c.text)} : QStringList()) << c.line;
    }

    // The running immediate command comes first, then the queue.
    WebQueueAppendLine(QStringLiteral("UPLOAD,/home/u/Cellars/www.Home.log,"));
    {
        // The immediate line is shared state, so it is written under the lock; the block ends the
        // lock before DoWebListQueue reads the state.
        const TWebLock lock;
        WebState().currentImmediateLine = QStringLiteral("DOWNLOAD,www.Home.clr");
    }
    DoWebListQueue();
    EXPECT_EQ(WebUploadDialog()->fWebFileListMemo()->toPlainText(),
              QStringLiteral("Read Home.clr\nSave Home transaction log"));
    EXPECT_FALSE(WebUploadDialog()->fWebFileListMemo()->isVisible()) << "the list stays hidden";
}

// Most runs never talk to the web service: the window is made the first time it is wanted, not at start.
class WebUploadDialogStartTest : public WebUploadDialogTest
{
protected:
    // Replaces the parent's SetUp without calling it, because that one asks for the window and so
    // makes it. The parent's TearDown still applies.
    void SetUp() override
    {
        UtilSetDefaultFolders();
        DoWebUploadDialogInit();
    }
    // Counts the real top-level widgets, since calling WebUploadDialog() to find out would itself
    // make the window.
    static int windows()
    {
        int n = 0;
        for (QWidget *w : QApplication::topLevelWidgets())
            n += qobject_cast<TfWebUploadDialog *>(w) != nullptr ? 1 : 0;
        return n;
    }
};

// Both kinds of tick run before the flag is set, as either could make the window too early. One
// animation tick after it is enough to make and show it.
TEST_F(WebUploadDialogStartTest, TheWindowIsMadeWhenFirstWanted)
{
    EXPECT_EQ(windows(), 0) << "none at start";
    DoWebAnimationTick();
    DoWebProgressTick();
    EXPECT_EQ(windows(), 0) << "none while not wanted";

    DoWebSetShowFlag(true);
    DoWebAnimationTick();
    ASSERT_EQ(windows(), 1);
    EXPECT_TRUE(WebUploadDialog()->isVisible());
    EXPECT_FALSE(WebUploadDialog()->fWebFileListMemo()->isVisible());
}

} // namespace
