/*
 * Holds platform::TComboBox against a plain QComboBox with the same settings and items, so the
 * plain box supplies most of the expected values. What differs is when the list window comes into
 * being: TComboBox puts it off where the setup allows. One test checks this and the size hints
 * before a list is opened; another opens both lists and compares their pictures, view settings and
 * frames.
 */
#include "platform/widgets/ComboBox.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QImage>
#include <QScrollBar>
#include <QWidget>
#include <gtest/gtest.h>

#include <memory>

namespace
{

struct TComboBoxSetup {
    const char *shows;
    bool editable;
    int minimumContents;
    // Zero keeps the font the box already has.
    int pointSize;
    const char *placeholder;
    int items;
    bool listLeftUnmade; // a change of font makes the list window, as in a plain box; so does a placeholder
};

const TComboBoxSetup kComboBoxSetups[] = {
    {"an editable box of twelve letters", true, 12, 0, "", 3, true},
    {"an editable box without a length", true, 0, 0, "", 0, true},
    {"a drop-down box", false, 12, 0, "", 5, true},
    {"a larger font", true, 8, 16, "", 2, false},
    {"a placeholder wider than the length", true, 2, 0, "Choose a location", 0, false},
    {"a long list", true, 10, 0, "", 40, true},
};

// Sets a box up the same way through either type, as the form's code does.
template <typename Box> void comboBoxSetUp(Box &box, const TComboBoxSetup &setup)
{
    box.setPlaceholderText(QString::fromLatin1(setup.placeholder));
    // With this policy the width follows the minimum length rather than the item texts, so forty
    // items do not widen the box.
    box.setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    box.setMinimumContentsLength(setup.minimumContents);
    box.setEditable(setup.editable);
    if (setup.pointSize > 0) {
        QFont font = box.font();
        font.setPointSize(setup.pointSize);
        box.setFont(font);
    }
    for (int i = 0; i < setup.items; ++i)
        box.addItem(QStringLiteral("Wine %1 – Château").arg(i));
}

// Opens the list, renders its window and closes it again. The image is a copy, so it outlives the
// popup.
QImage comboBoxOpenedList(QComboBox &box)
{
    box.showPopup();
    // The view sits inside a popup window of its own, so window() gives that popup and not the
    // form holding the box.
    QWidget *list = box.view()->window();
    const QImage image = list->grab().toImage();
    box.hidePopup();
    return image;
}

// A pair of boxes, each in its own shown window. The windows are Qt parents and delete their
// boxes, so nothing is deleted here; they are declared first because the boxes' initialisers need
// them.
struct TwoBoxes {
    explicit TwoBoxes(const TComboBoxSetup &setup)
    {
        for (QWidget *window : {&plainWindow, &lateWindow})
            window->resize(300, 60);
        comboBoxSetUp(*plain, setup);
        comboBoxSetUp(*late, setup);
        plain->move(10, 10);
        late->move(10, 10);
        // Width is fixed at 200 for both, but each height comes from the box's own hint.
        plain->resize(200, plain->sizeHint().height());
        late->resize(200, late->sizeHint().height());
        plainWindow.show();
        lateWindow.show();
    }
    QWidget plainWindow;
    QWidget lateWindow;
    QComboBox *plain = new QComboBox(&plainWindow);
    platform::TComboBox *late = new platform::TComboBox(&lateWindow);
};

TEST(ComboBoxTest, ABoxSetUpMakesNoListWindowAndAsksTheSizeAPlainBoxAsks)
{
    for (const TComboBoxSetup &setup : kComboBoxSetups) {
        TwoBoxes boxes(setup);
        // TwoBoxes has already asked for sizeHint() and shown the window, so neither step may make
        // the list. The larger font row expects a list window here, the long list row none.
        EXPECT_EQ(boxes.late->listWindowMade(), !setup.listLeftUnmade) << setup.shows;
        EXPECT_EQ(boxes.late->sizeHint(), boxes.plain->sizeHint()) << setup.shows;
        EXPECT_EQ(boxes.late->minimumSizeHint(), boxes.plain->minimumSizeHint()) << setup.shows;
        EXPECT_EQ(boxes.late->sizeAdjustPolicy(), QComboBox::AdjustToMinimumContentsLengthWithIcon) << setup.shows;
        EXPECT_EQ(boxes.late->isEditable(), setup.editable) << setup.shows;
        EXPECT_EQ(boxes.late->lineEdit() != nullptr, setup.editable) << setup.shows;
    }
}

TEST(ComboBoxTest, AListWindowMadeWhenFirstOpenedIsTheOneAPlainBoxMadeAtOnce)
{
    for (const TComboBoxSetup &setup : kComboBoxSetups) {
        TwoBoxes boxes(setup);
        const QImage plainList = comboBoxOpenedList(*boxes.plain);
        const QImage lateList = comboBoxOpenedList(*boxes.late);
        // Two null images compare equal, so without this stop the picture comparison could pass
        // with nothing drawn. An ASSERT also ends the whole test, leaving the remaining setups
        // unchecked.
        ASSERT_FALSE(plainList.isNull()) << setup.shows;
        EXPECT_TRUE(boxes.late->listWindowMade()) << setup.shows;
        EXPECT_EQ(lateList.size(), plainList.size()) << setup.shows;
        EXPECT_TRUE(lateList == plainList) << setup.shows << ": the opened lists differ";

        QAbstractItemView *plainView = boxes.plain->view();
        QAbstractItemView *lateView = boxes.late->view();
        EXPECT_EQ(lateView->hasMouseTracking(), plainView->hasMouseTracking()) << setup.shows;
        EXPECT_EQ(lateView->verticalScrollBarPolicy(), plainView->verticalScrollBarPolicy()) << setup.shows;
        EXPECT_EQ(lateView->horizontalScrollBarPolicy(), plainView->horizontalScrollBarPolicy()) << setup.shows;
        // The delegates are separate objects, so their class names are compared, not their
        // pointers.
        EXPECT_STREQ(lateView->itemDelegate()->metaObject()->className(),
                     plainView->itemDelegate()->metaObject()->className())
            << setup.shows;
        // Qt's list window is a QFrame subclass, which makes the frame settings readable; the
        // asserts below guard the dereferences.
        auto *plainFrame = qobject_cast<QFrame *>(plainView->window());
        auto *lateFrame = qobject_cast<QFrame *>(lateView->window());
        ASSERT_NE(plainFrame, nullptr);
        ASSERT_NE(lateFrame, nullptr);
        EXPECT_EQ(lateFrame->frameStyle(), plainFrame->frameStyle()) << setup.shows;
        EXPECT_EQ(lateFrame->lineWidth(), plainFrame->lineWidth()) << setup.shows;
        EXPECT_EQ(lateFrame->contentsMargins(), plainFrame->contentsMargins()) << setup.shows;
    }
}

TEST(ComboBoxTest, TheBoxShowsItselfAsAComboBox)
{
    platform::TComboBox box;
    // A subclass with its own Q_OBJECT macro reports its own name, so adding the macro to
    // TComboBox would break this.
    EXPECT_STREQ(box.metaObject()->className(), "QComboBox");
}

} // namespace
