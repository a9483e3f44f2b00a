#pragma once

#include "foundation/CellarRecord.h"
#include "platform/DialogService.h"
#include "reports/TRuleOrReportClass.h"

#include <QString>

#include <array>

// The tag and label designer ("Tag Layout"): one tag or label of a sheet drawn on a canvas of 96 pixels to
// the inch with up to twenty fields, the sheet's size, gaps, offsets, columns and rows, and the user's
// default tag and label layouts. The logic works on a model of the form's controls; the form
// (forms/fLblDialog) shows the model and hands each event to one routine here.

inline constexpr int kLblFieldBoxCount = 21;
inline constexpr int kLblMaxFields = 20;
// The width of the zones inside a field's right edge and around the canvas edges where a drag resizes.
inline constexpr int kLblEdgeZone = 15;
// The barcode picture of the canvas.
inline constexpr int kLblBarcodeWidth = 107;
inline constexpr int kLblBarcodeHeight = 20;
// The dialog's timer, which builds a pending New Tag.
inline constexpr int kLblTimerMs = 500;

inline const QString kLblTextPrefix = QStringLiteral("Text:");
inline const QString kLblBarcodePrefix = QStringLiteral("Barcode:");
inline const QString kLblDefaultLabelMarker = QStringLiteral("Default (4x14)");
inline const QString kLblTagShapePicture = QStringLiteral("TagShape.jpg");
inline const QString kLblNoTagPicture = QStringLiteral("NoTag.jpg");

enum class TLblCursor { Normal, Hand, SizeWE, SizeNS };

// One field box of the canvas (Label1 to Label21): field i of the field list in box i.
struct TLblBox {
    bool visible = false;
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    QString text;
    QString family;
    double fontSize = 10;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    QChar align = QLatin1Char('L');
    TLblCursor cursor = TLblCursor::Hand;

    bool operator==(const TLblBox &) const = default;
};

// The controls of the form as the logic sees them.
struct TLabelDlgModel {
    // The boxes are bound to the fields once the form is shown; before that storing and the mouse do nothing.
    bool boxesBound = false;
    // LblPanel, in canvas pixels.
    int canvasWidth = 204;
    int canvasHeight = 272;
    // The edits, as typed.
    QString LblWidth, LblHeight, LblGapWidth, LblGapHeight, LblColumns, LblRows, LblOffsetLeft, LblOffsetTop;
    // "Millimeters" checked; "Inches" otherwise.
    bool millimeters = false;
    std::array<TLblBox, kLblFieldBoxCount> boxes;
    // Barcode1.
    bool barcodeVisible = false;
    int barcodeLeft = 0;
    int barcodeTop = 0;
    QString barcodeText;
    TLblCursor barcodeCursor = TLblCursor::Hand;
    TLblCursor canvasCursor = TLblCursor::Normal;
    TLblCursor bodyCursor = TLblCursor::Normal;
    // LblTagImage: the picture's file name in the program's Images folder.
    QString tagImage = kLblNoTagPicture;
    bool tagOutlineEnabled = true;
    // Insert Field, Insert Text and Insert Barcode.
    bool insertEnabled = true;
    // The previous-wine and next-wine buttons.
    bool browseEnabled = true;
    // LabelXY.
    QString positionText;
    // The family a field without a font name is shown in (the dialog's edits' family).
    QString defaultFamily = QStringLiteral("Arial");
    // The tag shop's address shown after "Tags may be purchased from "; empty: no link.
    QString shopAddress;
    // The screen the canvas must fit; 0 when not known (no limit).
    int screenWidth = 0;
    int screenHeight = 0;

    bool operator==(const TLabelDlgModel &) const = default;
};

// The form, run modally through the dialog service; it works on LblDialogState().Model.
inline constexpr platform::TFormId<platform::TNoPayload> kLabelDlgForm{"TLabelDlg"};

struct TLblDialogState {
    // The working definition: kept from one opening to the next.
    TRuleOrReport Definition;
    TLabelDlgModel Model;
    int CurrentField = -1;
    int LastField = -1;
    int BarcodeField = -1;
    int GrabX = -1;
    int GrabY = -1;
    int InsertX = 0;
    int InsertY = 0;
    TCellar CallerWine;
    TCellar SampleWine;
    int SampleRow = 0;
    TWineFilter SampleFilter = BlankWineFilter();
    bool OneRecordOnly = false;
    bool TagKind = true;
    bool OffsetsOfTag = true;
    bool PrintTagsByDefault = true;
    bool PendingNewTag = false;
    bool FieldResizing = false;
    bool CanvasResizing = false;
    // Re-entry guards and the display guard (held while the designer fills its own edits).
    int EditGuard = 0;
    int ShowGuard = 0;
    int DrawGuard = 0;
    int DisplayGuard = 0;
};
TLblDialogState &LblDialogState();

// Lengths: the canvas works at 96 pixels to the inch; texts carry two decimals.
int LblMmToPixels(double mm);
QString LblMmToShown(double mm, bool millimetersShown);
QString LblPixelsToShown(double pixels, bool millimetersShown);
double LblShownToPixels(double value, bool millimetersShown);
double LblShownToMm(double value, bool millimetersShown);
// A setup length (a text in the setup's unit) in canvas pixels.
int LblCanvasLength(const QString &text, bool millimetresUnit);

// Opens the designer on a definition line for a wine; true when closed with "Close" (the line then
// holds the edited layout). A call while the designer is open gives false at once.
bool LblDialogEdit(const TCellar &wine, QString &line, bool tagsByDefault);
// The setting "Tag Default Fields Printable" (or "... Adhesive" for a label), first filled with the built-in
// tag or 4 by 14 label when it is empty or the label marker. The designer's own state is left as it was.
QString LblDialogDefaultLayout(bool label);

void LblDialogShow();
void LblDialogDraw();
void LblDialogStore();
void LblDialogNewTag();
void LblDialogNewLabel();
void LblDialogDefaultTagPage();
void LblDialogDefaultLabelPage();
void LblDialogSwitchUnits();

// Handlers of the form.
void LblDialogUnitsClicked(bool millimeters);
void LblDialogHeightChanged(const QString &text);
void LblDialogWidthChanged(const QString &text);
void LblDialogOffsetLeftExit();
void LblDialogOffsetTopExit();
void LblDialogTagOutlineClick();
void LblDialogDefaultTagClick();
void LblDialogDefaultLabelClick();
void LblDialogNextWine();
void LblDialogPrevWine();
void LblDialogPrint();
void LblDialogTimerTick();
void LblDialogFormMouseMove();

// The ".tag" file of the shown layout.
void LblDialogSaveTemplate();
void LblDialogLoadTemplate();

// Fields.
int LblDialogSelectedField();
void LblDialogAddField(int left, int top, int width, int fontSize, const QString &fontName, const QString &name,
                       bool draw);
void LblDialogInsertField(int left, int top, const QString &kind, const QString &list);
void LblDialogSetFieldAttribute(int item, const QString &prompt, const QString &value);
// The box index of the control (-1: the canvas or any other control).
void LblDialogSelectField(int box);
void LblDialogDeselect(int box);
int LblDialogFieldCount();

// Tool buttons and menus.
void LblDialogInsertFieldClick();
void LblDialogInsertTextClick();
void LblDialogInsertBarcodeClick();
void LblDialogCanvasInsertField();
void LblDialogCanvasInsertText();
void LblDialogCanvasInsertBarcode();
void LblDialogChangeField();
void LblDialogAlign(QChar align);
void LblDialogFont();
void LblDialogFieldWidth();
void LblDialogFieldLeft();
void LblDialogFieldTop();
void LblDialogRemoveField();
void LblDialogChangeBarcodeField();
void LblDialogBarcodeLeft();
void LblDialogBarcodeTop();

// The mouse, in the control's own pixels; leftButton: the left button is held (for a press: the left
// button alone, without a modifier key).
void LblDialogFieldMouseEnter(int box);
void LblDialogFieldMouseDown(int box, int x, int y);
void LblDialogFieldMouseMove(int box, int x, int y, bool leftButton);
void LblDialogFieldMouseUp(int box);
void LblDialogBarcodeMouseDown(int x, int y, bool leftAlone);
void LblDialogBarcodeMouseMove(int x, int y, bool leftButton);
void LblDialogBarcodeMouseUp();
void LblDialogPanelMouseDown(int x, int y);
void LblDialogPanelMouseMove(int x, int y, bool leftButton);
void LblDialogPanelMouseUp();
void LblDialogBodyMouseDown(int x, int y);
void LblDialogBodyMouseMove(int x, int y, bool leftButton);
