/*
 * Checks which entries a lookup field proposes as letters are typed, and when a chosen proposal is
 * written into it. The fixture puts one field with four wines in a window; the tests send keys to
 * the field and read the proposals from its completer's model, not from a popup. The last test
 * types nothing and raises the completer's signal itself.
 */
#include "platform/widgets/LookupEdit.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QCompleter>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

namespace
{

QStringList proposals(platform::LookupEdit &edit)
{
    QStringList shown;
    QAbstractItemModel *model = edit.lookupCompleter()->completionModel();
    for (int row = 0; row < model->rowCount(); ++row)
        shown << model->index(row, 0).data().toString();
    return shown;
}

struct LookupEditTest : ::testing::Test {
    LookupEditTest()
    {
        edit->setDisplayList({QStringLiteral("Shiraz"), QStringLiteral("Cabernet"), QStringLiteral("Grenache Shiraz"),
                              QStringLiteral("Riesling")});
        window.show();
    }
    ~LookupEditTest() override
    {
        if (QWidget *popup = QApplication::activePopupWidget()) popup->close();
    }
    // Declared before the field so that it is built when its address is passed as the parent; its
    // destructor then deletes the field.
    QWidget window;
    platform::LookupEdit *edit = new platform::LookupEdit(&window);
};

TEST_F(LookupEditTest, TypedLettersProposeTheEntriesHoldingThemWhateverTheCase)
{
    struct Row {
        const char *shows;
        const char *typed;
        QStringList proposed;
    };
    const Row rows[] = {
        {"keys sent to a field that never had the focus", "SHI", {"Shiraz", "Grenache Shiraz"}},
        {"the middle of an entry", "erne", {"Cabernet"}},
        {"nothing held", "xyz", {}},
    };
    for (const Row &row : rows) {
        // keyClicks adds to the text already there, so the letters of the row before have to go
        // first.
        edit->clear();
        QTest::keyClicks(edit, QString::fromLatin1(row.typed));
        EXPECT_EQ(proposals(*edit), row.proposed) << row.shows;
    }
}

TEST_F(LookupEditTest, AListSetOrSortedAfterTheFirstTypingIsTheOneProposed)
{
    QTest::keyClicks(edit, QStringLiteral("r"));
    // All three names hold an r in some case, so filtering drops none and the order alone shows
    // whether the sort reached the completer.
    edit->setDisplayList({QStringLiteral("Rosé"), QStringLiteral("Merlot"), QStringLiteral("Barbera")});
    edit->setSorted(true);
    edit->clear();
    QTest::keyClicks(edit, QStringLiteral("r"));
    EXPECT_EQ(proposals(*edit),
              (QStringList{QStringLiteral("Barbera"), QStringLiteral("Merlot"), QStringLiteral("Rosé")}));
}

TEST_F(LookupEditTest, AChosenProposalFillsTheFieldOnlyWhileItHasTheFocus)
{
    // The field gets the focus only in an active window, so this comes before setFocus.
    QApplication::setActiveWindow(&window);
    edit->setFocus();
    ASSERT_TRUE(edit->hasFocus());
    QCompleter *completer = edit->lookupCompleter();
    emit completer->activated(QStringLiteral("Riesling"));
    EXPECT_EQ(edit->text(), QStringLiteral("Riesling"));

    edit->clearFocus();
    emit completer->activated(QStringLiteral("Cabernet"));
    EXPECT_EQ(edit->text(), QStringLiteral("Riesling")) << "a field without the focus ignores its completer";
}

} // namespace
