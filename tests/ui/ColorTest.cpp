/*
 * Runs the colour dialog modally through the Qt dialog service and checks which colour the caller
 * gets back. Both tests hand WhenModal their clicks before calling ColorPick, because that call
 * gives its result only once the dialog has been closed.
 */
#include "ModalDriver.h"
#include "forms/fColor.h"
#include "platform/widgets/QtDialogService.h"

#include <QColorDialog>
#include <QFrame>
#include <QPushButton>
#include <gtest/gtest.h>

namespace
{

class ColorPickTest : public ::testing::Test
{
protected:
    void SetUp() override { TFormColorPicker::Register(qtDialogs); }

    // Must stay declared before scoped, which takes its address: it is then built first and
    // destroyed last.
    platform::QtDialogService qtDialogs;
    platform::TDialogSeam::Scoped scoped{&qtDialogs};
};

TEST_F(ColorPickTest, OkGivesThePanelsColourAndTheExampleFollowsIt)
{
    WhenModal([](QWidget *dialog) {
        auto *picker = static_cast<TFormColorPicker *>(dialog);
        EXPECT_EQ(Child<QColorDialog>(dialog, "ColorPanel")->currentColor().rgba(), 0xFF800000u);
        picker->SetPanelColour(0xFF336699u);
        EXPECT_EQ(Child<QFrame>(dialog, "ColorExample")->palette().color(QPalette::Window).rgba(), 0xFF336699u);
        Child<QPushButton>(dialog, "ButtonOK")->click();
    });
    EXPECT_EQ(ColorPick(0xFF800000u), 0xFF336699u);
}

TEST_F(ColorPickTest, CancelOrTheCloseBoxGivesTheStartColour)
{
    for (const bool closeBox : {false, true}) {
        WhenModal([closeBox](QWidget *dialog) {
            static_cast<TFormColorPicker *>(dialog)->SetPanelColour(0xFF00FF00u);
            if (closeBox)
                dialog->close();
            else
                Child<QPushButton>(dialog, "ButtonCancel")->click();
        });
        // The start colour is half transparent, so a lost alpha shows up too: 0x80 must come back,
        // not 0xFF.
        EXPECT_EQ(ColorPick(0x80FFFFFFu), 0x80FFFFFFu) << closeBox;
    }
}

} // namespace
