/*
 * Builds the font dialog's model from a font, runs the form and reads the font back from its
 * edits. FontDialogModel and FontDialogSample are the two directions and share the style names, so
 * a text written by one is recognised by the other.
 */
#include "foundation/DoFontDlg.h"

#include "foundation/StrCsv.h"
#include "foundation/StrUtil.h"

#include <QFontDatabase>

namespace
{

const QString kStandard = QStringLiteral("Standard");
const QString kBold = QStringLiteral("Bold");
const QString kItalic = QStringLiteral("Italic");
const QString kBoldItalic = QStringLiteral("Bold Italic");

} // namespace

QStringList FontDialogSizes(int minSize, int maxSize)
{
    // Zero stands for the default limit, so the limits 0 and 0 give the sizes from 8 to 36 and
    // leave out 48 and 72.
    if (minSize == 0) minSize = kFontDialogMinSize;
    if (maxSize == 0) maxSize = kFontDialogMaxSize;
    QStringList all;
    StrListFromCSV(QStringLiteral("8,9,10,11,12,14,16,18,20,22,24,26,28,36,48,72"), all);
    QStringList sizes;
    for (const QString &size : all) {
        const int n = StrToIntSafe(size);
        // Both limits are inclusive: 20 and 28 give 20, 22, 24, 26 and 28.
        if (n >= minSize && n <= maxSize) sizes << size;
    }
    return sizes;
}

QString FontDialogStyleText(bool bold, bool italic)
{
    if (bold && italic) return kBoldItalic;
    if (bold) return kBold;
    if (italic) return kItalic;
    return kStandard;
}

TFontDialogModel FontDialogModel(const TFontChoice &font, int minSize, int maxSize)
{
    TFontDialogModel model;
    model.families = QFontDatabase::families();
    model.editFont = font.family;
    // The fraction is cut off, so 10.5 is shown as "10".
    model.editSize = QString::number(qint64(font.size));
    model.sizes = FontDialogSizes(minSize, maxSize);
    model.editStyle = FontDialogStyleText(font.bold, font.italic);
    model.styles = QStringList{kStandard, kBold, kItalic, kBoldItalic};
    return model;
}

TFontChoice FontDialogSample(const TFontDialogModel &model)
{
    TFontChoice font;
    font.family = model.editFont;
    font.size = StrToIntSafe(model.editSize);
    // Another style text leaves the font without a style.
    font.bold = model.editStyle == kBold || model.editStyle == kBoldItalic;
    font.italic = model.editStyle == kItalic || model.editStyle == kBoldItalic;
    return font;
}

bool FontDialogExecute(TFontChoice &font, int minSize, int maxSize)
{
    platform::DialogRequest request;
    request.caption = QStringLiteral("Font");
    const auto answer = platform::RunForm(kFontDialogForm, request, FontDialogModel(font, minSize, maxSize));
    if (answer.result() != platform::mrOk) return false;
    // The caller's font is assigned only after OK, so Cancel leaves it untouched.
    font = FontDialogSample(answer.payload);
    return true;
}
