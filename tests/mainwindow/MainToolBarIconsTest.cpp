// The tool bar's standard pictures, read a size at a time, draw as the style's own icons do.
#include "mainwindow/MainToolBarIcons.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QImage>
#include <QPixmap>
#include <QToolButton>
#include <QWidget>

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace
{

// Every picture the main form's tool bar shows.
const std::vector<QStyle::StandardPixmap> kToolBarPictures = {
    QStyle::SP_DialogResetButton,
    QStyle::SP_FileIcon,
    QStyle::SP_DialogOpenButton,
    QStyle::SP_FileLinkIcon,
    QStyle::SP_DialogSaveButton,
    QStyle::SP_BrowserReload,
    QStyle::SP_FileDialogDetailedView,
    QStyle::SP_FileDialogContentsView,
    QStyle::SP_FileDialogInfoView,
    QStyle::SP_ArrowDown,
    QStyle::SP_ComputerIcon,
    QStyle::SP_ArrowBack,
    QStyle::SP_LineEditClearButton,
    QStyle::SP_FileDialogListView,
    QStyle::SP_MessageBoxInformation,
    QStyle::SP_DriveNetIcon,
    QStyle::SP_DirHomeIcon,
    QStyle::SP_DirIcon,
    QStyle::SP_TrashIcon,
    QStyle::SP_DialogApplyButton,
    QStyle::SP_ArrowUp,
    QStyle::SP_DialogYesButton,
    QStyle::SP_DialogDiscardButton,
};

QImage pixels(const QPixmap &pixmap)
{
    return pixmap.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

TEST(MainToolBarIconsTest, EverySizeModeAndStateDrawsAsTheStylesIcon)
{
    QStyle *style = QApplication::style();
    // Each side of every file, one pixel either way, and sizes between them.
    const int sides[] = {1, 8, 15, 16, 17, 20, 23, 24, 25, 31, 32, 33, 48, 64, 100, 127, 128, 129, 200};
    const QIcon::Mode modes[] = {QIcon::Normal, QIcon::Disabled, QIcon::Active, QIcon::Selected};
    for (QStyle::StandardPixmap which : kToolBarPictures) {
        const QIcon ours = MainToolBarStandardIcon(style, which);
        const QIcon theirs = style->standardIcon(which);
        ASSERT_FALSE(ours.isNull()) << which;
        for (QIcon::State state : {QIcon::Off, QIcon::On})
            for (QIcon::Mode mode : modes) {
                EXPECT_EQ(ours.availableSizes(mode, state), theirs.availableSizes(mode, state)) << which;
                for (int side : sides) {
                    const QSize size(side, side);
                    EXPECT_EQ(ours.actualSize(size, mode, state), theirs.actualSize(size, mode, state))
                        << which << " at " << side << " mode " << mode << " state " << state;
                    for (qreal ratio : {1.0, 2.0}) {
                        const QPixmap a = ours.pixmap(size, ratio, mode, state);
                        const QPixmap b = theirs.pixmap(size, ratio, mode, state);
                        EXPECT_EQ(a.devicePixelRatio(), b.devicePixelRatio()) << which << " at " << side;
                        EXPECT_TRUE(pixels(a) == pixels(b))
                            << which << " at " << side << " ratio " << ratio << " mode " << mode << " state " << state;
                    }
                }
            }
    }
}

// A row of tool buttons as the tool bar has them: a picture alone, a picture beside a caption on a button
// that cannot be pressed, and a pressed checkable button.
class TToolRow : public QWidget
{
public:
    TToolRow()
    {
        auto *row = new QHBoxLayout(this);
        for (QStyle::StandardPixmap which : kToolBarPictures) {
            for (int kind = 0; kind < 3; ++kind) {
                auto *button = new QToolButton(this);
                button->setText(QStringLiteral("Wine"));
                button->setToolButtonStyle(kind == 1 ? Qt::ToolButtonTextBesideIcon : Qt::ToolButtonIconOnly);
                button->setEnabled(kind != 1);
                button->setCheckable(kind == 2);
                button->setChecked(kind == 2);
                row->addWidget(button);
                buttons.push_back({button, which});
            }
        }
    }
    // The first painting and a later one: a picture may be chosen differently once it has been drawn.
    std::pair<QImage, QImage> drawn(bool ours)
    {
        for (const auto &[button, which] : buttons)
            button->setIcon(ours ? MainToolBarStandardIcon(button->style(), which)
                                 : button->style()->standardIcon(which));
        const QImage first = grab().toImage();
        return {first, grab().toImage()};
    }
    std::vector<std::pair<QToolButton *, QStyle::StandardPixmap>> buttons;
};

TEST(MainToolBarIconsTest, AToolBarDrawsTheSamePixelsAsWithTheStylesIcons)
{
    TToolRow row;
    row.adjustSize();
    const auto [oursFirst, oursLater] = row.drawn(true);
    const auto [theirsFirst, theirsLater] = row.drawn(false);
    ASSERT_FALSE(oursFirst.isNull());
    EXPECT_EQ(oursFirst.size(), theirsFirst.size());
    EXPECT_TRUE(oursFirst == theirsFirst);
    EXPECT_TRUE(oursLater == theirsLater);
}

} // namespace
