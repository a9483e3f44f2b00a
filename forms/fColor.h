/*
 * Declares the modal colour picker, which is built around a starting colour, read through Colour
 * after it closes, and reached by the dialog service through the static Run.
 */
#pragma once

#include "foundation/DoColor.h"

#include <QDialog>

#include <memory>

class QColorDialog;
namespace Ui
{
class TFormColorPicker;
}
namespace platform
{
class QtDialogService;
}

// The colour picker's form: a colour panel and the example box that follows it.
class TFormColorPicker : public QDialog
{
    Q_OBJECT

public:
    explicit TFormColorPicker(quint32 colour, QWidget *parent = nullptr);
    ~TFormColorPicker() override;

    // Packed as ARGB with alpha in the top byte: opaque red is 0xFFFF0000.
    quint32 Colour() const;
    void SetPanelColour(quint32 colour);

    static platform::DialogAnswer Run(const platform::DialogRequest &request, QWidget *parent);
    static void Register(platform::QtDialogService &service);

private:
    void ColorPanelChange();

    std::unique_ptr<Ui::TFormColorPicker> ui;
    QColorDialog *panel_ = nullptr;
};
