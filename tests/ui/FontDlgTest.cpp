/*
 * Opens the font dialog through a real Qt dialog service and checks the sizes it offers, what it
 * shows for a given font and what comes back after OK or Cancel. The fixture registers the form
 * and puts its service into the dialog seam. A test then hands WhenModal a script and opens the
 * dialog, and the script clicks a button so that the blocking call can return. The size list is
 * also checked by itself, without a window.
 */
#include "ModalDriver.h"
#include "forms/fFontDlg.h"
#include "platform/widgets/QtDialogService.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <gtest/gtest.h>

namespace
{

QStringList listItems(QWidget *dialog, const char *name)
{
    QStringList items;
    auto *list = Child<QListWidget>(dialog, name);
    for (int i = 0; i < list->count(); ++i)
        items << list->item(i)->text();
    return items;
}

// A fatal assertion leaves just this function, so after a missing entry the calling script still
// goes on to click its button and the dialog closes.
void pick(QWidget *dialog, const char *list, const QString &text)
{
    auto *widget = Child<QListWidget>(dialog, list);
    const auto found = widget->findItems(text, Qt::MatchExactly);
    ASSERT_FALSE(found.isEmpty()) << text.toStdString();
    widget->setCurrentItem(found.first());
}

TEST(FontDialogSizes, OnlyTheSizesBetweenTheBoundsAreOffered)
{
    struct Case {
        const char *what;
        int min;
        int max;
        QStringList sizes;
    };
    // Zero means no bound was given, on either side separately: {0, 9} starts at the default 8 and
    // stops at 9.
    const Case cases[] = {
        {"10 to 24", 10, 24, {"10", "11", "12", "14", "16", "18", "20", "22", "24"}},
        {"0 means 8 and 36", 0, 0, {"8", "9", "10", "11", "12", "14", "16", "18", "20", "22", "24", "26", "28", "36"}},
        {"a maximum alone", 0, 9, {"8", "9"}},
        {"a minimum past every size", 80, 0, {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(FontDialogSizes(c.min, c.max), c.sizes) << c.what;
}

class FontDialogTest : public ::testing::Test
{
protected:
    void SetUp() override { TFontDialog::Register(qtDialogs); }

    platform::QtDialogService qtDialogs;
    // Declared after the service it points to, so it is destroyed first and the seam does not keep
    // a dangling pointer.
    platform::TDialogSeam::Scoped scoped{&qtDialogs};
};

TEST_F(FontDialogTest, ExecuteShowsTheFontAndTheBoundedSizes)
{
    TFontDialog form;
    form.Font = TFontChoice{QStringLiteral("Serif"), 12.7, true, true};
    form.MinFontSize = 10;
    form.MaxFontSize = 24;
    WhenModal([](QWidget *dialog) {
        EXPECT_EQ(Child<QLineEdit>(dialog, "EditStyle")->text(), QStringLiteral("Bold Italic"));
        EXPECT_EQ(Child<QLineEdit>(dialog, "EditSize")->text(), QStringLiteral("12"));
        EXPECT_EQ(Child<QLineEdit>(dialog, "EditFont")->text(), QStringLiteral("Serif"));
        EXPECT_EQ(listItems(dialog, "ListBoxSize"),
                  (QStringList{"10", "11", "12", "14", "16", "18", "20", "22", "24"}));
        EXPECT_EQ(listItems(dialog, "ListBoxStyle"), (QStringList{"Standard", "Bold", "Italic", "Bold Italic"}));
        Child<QPushButton>(dialog, "ButtonOK")->click();
    });
    ASSERT_TRUE(form.Execute());
    // Nothing chosen: the font comes back as shown, its size without the fraction.
    EXPECT_EQ(form.Font, (TFontChoice{QStringLiteral("Serif"), 12, true, true}));
}

TEST_F(FontDialogTest, ChoosingStandardGivesAFontWithNoStyle)
{
    TFontChoice font{QStringLiteral("Serif"), 14, true, true};
    WhenModal([](QWidget *dialog) {
        pick(dialog, "ListBoxStyle", QStringLiteral("Standard"));
        pick(dialog, "ListBoxSize", QStringLiteral("20"));
        EXPECT_EQ(Child<QLineEdit>(dialog, "EditStyle")->text(), QStringLiteral("Standard"));
        Child<QPushButton>(dialog, "ButtonOK")->click();
    });
    ASSERT_TRUE(FontDialogExecute(font, 8, 36));
    EXPECT_EQ(font, (TFontChoice{QStringLiteral("Serif"), 20, false, false}));
}

TEST_F(FontDialogTest, CancelKeepsTheFont)
{
    const TFontChoice before{QStringLiteral("Serif"), 18, false, true};
    TFontChoice font = before;
    // A style is picked first so that there is a change for Cancel to discard.
    WhenModal([](QWidget *dialog) {
        pick(dialog, "ListBoxStyle", QStringLiteral("Bold"));
        Child<QPushButton>(dialog, "ButtonCancel")->click();
    });
    EXPECT_FALSE(FontDialogExecute(font));
    EXPECT_EQ(font, before);
}

} // namespace
