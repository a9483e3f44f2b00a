/*
 * These tests cover the gate between an address text and the desktop: the text is opened, refused,
 * declined by the user, or fails because no program takes it. An opener put into the seam stands
 * in for the desktop, so no browser starts. Web and mail addresses are judged by their form, files
 * by their folder and, outside the given folders, by a callback that asks the user.
 */
#include "platform/UrlOpener.h"

#include "TestHome.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace platform;

class UrlOpenerTest : public ::testing::Test
{
protected:
    void SetUp() override { TOpenerSeam::Install(&recorder); }
    // The seam is emptied here because the recorder is a member and dies with the fixture.
    void TearDown() override { TOpenerSeam::Install(nullptr); }
    RecordingOpener recorder;
};

TEST_F(UrlOpenerTest, OpensWebAndMailAddressesAndRefusesEverythingElse)
{
    // The refused rows include an address without a scheme, one without a host and a text that
    // reads like a program option.
    struct {
        const char *text;
        OpenResult expected;
    } rows[] = {
        {"https://example.org/wine?q=a%20b", OpenResult::Opened},
        {"http://example.org", OpenResult::Opened},
        {"mailto:someone@example.org?SUBJECT=Hi", OpenResult::Opened},
        {"javascript:alert(1)", OpenResult::Refused},
        {"ftp://example.org/x", OpenResult::Refused},
        {"smb://server/share", OpenResult::Refused},
        {"-a Calculator", OpenResult::Refused},
        {"www.example.org", OpenResult::Refused},
        {"http:///nohost", OpenResult::Refused},
        {"", OpenResult::Refused},
    };
    for (const auto &row : rows) {
        // All rows share one recorder, so it is emptied to make the count below belong to this row
        // alone.
        recorder.opened.clear();
        QString why;
        EXPECT_EQ(OpenCheckedAddress(QString::fromLatin1(row.text), {}, nullptr, &why), row.expected) << row.text;
        EXPECT_EQ(recorder.opened.size(), row.expected == OpenResult::Opened ? 1 : 0) << row.text;
        if (row.expected == OpenResult::Refused) {
            EXPECT_FALSE(why.isEmpty()) << row.text;
        }
    }
}

TEST_F(UrlOpenerTest, FilesOpenInsideTrustedFoldersOrAfterTheUserAgrees)
{
    // Both folders are made in the same temporary directory, which the path with ".." further down
    // relies on.
    QTemporaryDir trusted, other;
    ASSERT_TRUE(WriteFileBytes(trusted.path() + "/list.html", "<p/>"));
    ASSERT_TRUE(WriteFileBytes(other.path() + "/doc.html", "<p/>"));
    int asked = 0;
    // Both callbacks count their calls, so the test can tell an opening without a question from
    // one the user agreed to.
    auto decline = [&](const QString &) {
        ++asked;
        return false;
    };
    auto agree = [&](const QString &) {
        ++asked;
        return true;
    };
    EXPECT_EQ(OpenCheckedAddress(trusted.path() + "/list.html", {trusted.path()}, decline), OpenResult::Opened);
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(OpenCheckedAddress("file://" + other.path() + "/doc.html", {trusted.path()}, decline),
              OpenResult::Declined);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(OpenCheckedAddress(other.path() + "/doc.html", {trusted.path()}, agree), OpenResult::Opened);
    // A path that climbs out of the trusted folder is not inside it.
    EXPECT_EQ(OpenCheckedAddress(trusted.path() + "/../" + QFileInfo(other.path()).fileName() + "/doc.html",
                                 {trusted.path()}, decline),
              OpenResult::Declined);
    // The file does not exist, so it is refused even with a user who would agree.
    EXPECT_EQ(OpenCheckedAddress(trusted.path() + "/missing.html", {trusted.path()}, agree), OpenResult::Refused);
    // Two of the five calls reach the opener: the file in the trusted folder and the one the user
    // agreed to.
    ASSERT_EQ(recorder.opened.size(), 2);
    EXPECT_TRUE(recorder.opened[0].isLocalFile());
}

// No browser or mail program set up: the desktop's handler answers false.
class RefusingOpener : public UrlOpener
{
public:
    // Answering false drives the path where an address passes the checks but nothing opens it.
    bool OpenUrl(const QUrl &) override { return false; }
};

TEST(UrlOpenerFailureTest, WhenNoProgramOpensItTheResultSaysWhatCouldNotBeOpened)
{
    RefusingOpener none;
    TOpenerSeam::Scoped scoped(&none);
    QTemporaryDir folder;
    const QString page = folder.path() + "/Contents.htm";
    ASSERT_TRUE(WriteFileBytes(page, "<p/>"));
    // The temporary directory may itself lie behind a symbolic link, so the expected name is the
    // resolved path. The file must exist by now, since Qt gives an empty canonical path for a
    // missing one, and any message contains an empty text.
    const QString canonical = QFileInfo(page).canonicalFilePath();
    struct {
        QString text;
        QString named;
    } rows[] = {
        {page, canonical},
        {"file://" + page, canonical},
        {"https://example.org/help", "https://example.org/help"},
        {"mailto:someone@example.org", "mailto:someone@example.org"},
    };
    for (const auto &row : rows) {
        QString why;
        // No callback is needed to ask the user, because the page lies in the folder passed as
        // trusted.
        EXPECT_EQ(OpenCheckedAddress(row.text, {folder.path()}, nullptr, &why), OpenResult::Failed)
            << row.text.toStdString();
        EXPECT_TRUE(why.contains(row.named)) << why.toStdString();
    }
}
