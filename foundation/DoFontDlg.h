#pragma once

#include "platform/DialogService.h"

#include <QString>
#include <QStringList>

// The program's own font dialog: family, style and size with a sample.

struct TFontChoice {
    QString family;
    double size = 0;
    bool bold = false;
    bool italic = false;

    bool operator==(const TFontChoice &) const = default;
};

// What the form shows: the three lists and the three edits of the current choice.
struct TFontDialogModel {
    QStringList families; // ListBoxFont
    QStringList styles;   // ListBoxStyle
    QStringList sizes;    // ListBoxSize
    QString editFont;
    QString editStyle;
    QString editSize;

    bool operator==(const TFontDialogModel &) const = default;
};
inline constexpr platform::TFormId<TFontDialogModel> kFontDialogForm{"TFontDialog"};

inline constexpr int kFontDialogMinSize = 8;
inline constexpr int kFontDialogMaxSize = 36;

// The sizes offered from minSize to maxSize (0: the defaults 8 and 36).
QStringList FontDialogSizes(int minSize, int maxSize);
// "Standard", "Bold", "Italic" or "Bold Italic".
QString FontDialogStyleText(bool bold, bool italic);
// The dialog filled for a font.
TFontDialogModel FontDialogModel(const TFontChoice &font, int minSize, int maxSize);
// The font the sample shows: what Execute gives back.
TFontChoice FontDialogSample(const TFontDialogModel &model);
// Shows the dialog; true (and font the choice) when the user pressed OK.
bool FontDialogExecute(TFontChoice &font, int minSize = 0, int maxSize = 0);
