/*
 * Runs the designer in which fields and a barcode are placed on a wine tag or label. Definition
 * holds the layout as CSV and Model holds what the form shows: LblDialogDraw copies the first to
 * the second, LblDialogStore the second to the first. LblDialogEdit loads a definition, runs the
 * form, whose events call the other functions, and returns the new text on OK. Field positions are
 * pixels, while page sizes are text in the chosen unit. Counters in the shared state stop drawing
 * and change handlers from calling each other without end.
 */
#include "reports/DoLblDialog.h"

#include "foundation/Confirm.h"
#include "foundation/DoFldSelect.h"
#include "foundation/DoFontDlg.h"
#include "foundation/FieldNames.h"
#include "foundation/IniSettings.h"
#include "foundation/Logger.h"
#include "foundation/Main.h"
#include "foundation/StrCsv.h"
#include "foundation/StrUtil.h"
#include "foundation/Util.h"
#include "platform/ModuleState.h"
#include "platform/Numbers.h"
#include "reports/ReportDriver.h"
#include "reports/RulesEngine.h"
#include "reports/TagTemplateFile.h"
#include "store/IOCellarFields.h"
#include "store/IOCellarRecords.h"

#include <algorithm>

namespace
{

const QString kYes = QStringLiteral("Y");
const QString kNo = QStringLiteral("N");
constexpr double kMmPerInch = 25.4;
// Field positions are saved as pixels at this scale while page sizes are saved in inches or
// millimetres, so another value would shift the fields of every saved layout against its page.
constexpr double kPixelsPerInch = 96.0;

const QString kCaptionTextField = QStringLiteral("Enter Text To Print On Every Tag");
const QString kCaptionSelectField = QStringLiteral("Select Field To Print");
const QString kCaptionChangeField = QStringLiteral("Change This Field");
const QString kNoMoreFields = QStringLiteral("Sorry, you cannot add any more fields");
constexpr int kMsgRemoveBarcode = 29;

TLblDialogState &S()
{
    // Created on first use, so the state does not depend on the order in which static objects are
    // built.
    static platform::TModuleState<TLblDialogState> state("DoLblDialog");
    return state.get();
}

TLabelDlgModel &M()
{
    return S().Model;
}

bool mmShown()
{
    // The unit of the edits on the form. It follows the definition at each draw;
    // setupInMillimetres reads the stored unit itself.
    return M().millimeters;
}

QString twoDecimals(double x)
{
    return platform::FormatFixed(x, 2);
}

int wholePixels(const QString &text)
{
    // Drops the fraction: an attribute stored as "37.80" is drawn at pixel 37.
    return int(platform::Trunc(StrToFloatSafe(text)));
}

// The guard of a routine that must not run inside itself: false when it already runs.
class TReentry
{
public:
    // The counter goes up even when entry is refused, because the destructor takes one off in
    // either case. The caller must test entered() and return when it is false.
    explicit TReentry(int &counter) : counter_(counter), entered_(counter == 0) { ++counter_; }
    ~TReentry() { --counter_; }
    TReentry(const TReentry &) = delete;
    TReentry &operator=(const TReentry &) = delete;
    bool entered() const { return entered_; }

private:
    int &counter_;
    bool entered_;
};

// Held while the designer fills its own edits: their change handlers then do nothing.
class TDisplayGuard
{
public:
    // A counter and not a flag, because guards nest: LblDialogShow holds one while LblDialogDraw
    // takes another, and the handlers must stay quiet until the outer one ends.
    TDisplayGuard() { ++S().DisplayGuard; }
    ~TDisplayGuard() { --S().DisplayGuard; }
    TDisplayGuard(const TDisplayGuard &) = delete;
    TDisplayGuard &operator=(const TDisplayGuard &) = delete;
};

QStringList splitCsv(const QString &text)
{
    QStringList list;
    StrListFromCSV(text, list);
    return list;
}

QStringList fieldList()
{
    // The list is CSV inside CSV: each item is one field, and that item is again CSV holding the
    // field's attributes by FieldItem index.
    return splitCsv(S().Definition.sReportFieldListCsv());
}

void setFieldList(const QStringList &fields)
{
    S().Definition.Set_sReportFieldListCsv(StrListToCSV(fields));
}

QString fieldItem(int field, int item)
{
    // A field index out of range reads as an empty field, because QStringList::value returns an
    // empty string for it.
    return StrCSVItem(item, fieldList().value(field));
}

void setFieldItems(int field, std::initializer_list<std::pair<int, QString>> items)
{
    QStringList fields = fieldList();
    // An index without a field is ignored, so callers may pass a stale selection.
    if (field < 0 || field >= fields.size()) return;
    QStringList attributes = splitCsv(fields.at(field));
    for (const auto &[item, value] : items)
        StrListSetItem(value, item, attributes);
    // The attributes are packed back into one item first, then the whole list is written to the
    // definition once for all the changes.
    fields[field] = StrListToCSV(attributes);
    setFieldList(fields);
}

QString setup(int item)
{
    return S().Definition.GetSetupItem(item);
}

bool setupInMillimetres()
{
    // Any other unit text, an empty one included, counts as inches.
    return setup(SetupItem::Units) == QLatin1String("M");
}

void clearFields()
{
    setFieldList({});
    // The barcode is known by its index in the list, which means nothing once the list is empty.
    S().BarcodeField = -1;
    M().barcodeVisible = false;
}

int boxTextHeight(double fontSize)
{
    return int(platform::Round(ReportTextHeight(fontSize)));
}

QString styleLetters(const TLblBox &box)
{
    // The result is U, B, I, BI or S, and an empty string for plain text or any other combination.
    if (box.underline && !box.bold && !box.italic && !box.strikeOut) return QStringLiteral("U");
    if (box.bold && !box.italic && !box.underline && !box.strikeOut) return QStringLiteral("B");
    if (box.italic && !box.bold && !box.underline && !box.strikeOut) return QStringLiteral("I");
    if (box.bold && box.italic && !box.underline && !box.strikeOut) return QStringLiteral("BI");
    if (box.strikeOut && !box.bold && !box.italic && !box.underline) return QStringLiteral("S");
    return QString();
}

QString sampleText(const QString &name)
{
    TLblDialogState &s = S();
    // Typed text is stored in the name itself behind a prefix, so it is shown without looking at a
    // wine.
    if (name.startsWith(kLblTextPrefix)) return name.mid(kLblTextPrefix.size());
    const TFieldNumber field = InitFieldIndexOfName(name);
    // Row 0 means that there is no sample wine. Then, or when the field is unknown or empty in the
    // wine, the name is shown in brackets, such as "[Vintage]".
    if (s.SampleRow != 0 && FieldNumberValue(field) >= 0) {
        const QString value = IOCellarGetFieldText(QString(), s.SampleWine, field, 0);
        if (!value.isEmpty()) return value;
    }
    return QLatin1Char('[') + name + QLatin1Char(']');
}

// A non-empty default-layout setting is a tag report's definition; the label marker stays a marker.
void normaliseDefaultSettings()
{
    for (QString *setting : {&IniProgram().TagDefaultFieldsPrintable, &IniProgram().TagDefaultFieldsAdhesive}) {
        // An empty setting has to stay empty, because LblDialogNewTag and LblDialogNewLabel read
        // it as "no user layout"; a round trip through TRuleOrReport would fill it.
        if (setting->isEmpty() || *setting == kLblDefaultLabelMarker) continue;
        TRuleOrReport definition;
        definition.FromCsv(*setting);
        definition.Set_sReportType(kReportTypeWineTags);
        *setting = definition.ToCsv();
    }
}

// The user's default layout of a setting, keeping the working definition's filter.
void takeUserDefault(QString &setting)
{
    TLblDialogState &s = S();
    TRuleOrReport stored;
    stored.FromCsv(setting);
    stored.Set_sFilterCsv(QString());
    // The parameter refers to the program setting, so the saved default loses its filter too.
    setting = stored.ToCsv();
    // Taken before FromCsv replaces the whole definition, filter included.
    const QString filter = s.Definition.sFilterCsv();
    s.Definition.FromCsv(setting);
    s.Definition.Set_sFilterCsv(filter);
    // The one-record option belongs to the current call and not to the saved layout, so it is set
    // again from the state.
    s.Definition.Set_sReportOptionOneRecordOnly(s.OneRecordOnly ? kYes : kNo);
}

int selectedBox()
{
    const int field = LblDialogSelectedField();
    // A definition may hold more fields than there are boxes, so the index is limited before it is
    // used on the box array.
    return std::clamp(field, 0, kLblFieldBoxCount - 1);
}

QString positionText(int x, int y)
{
    return QStringLiteral("X: ") + LblPixelsToShown(x, mmShown()) + QStringLiteral("    Y: ") +
           LblPixelsToShown(y, mmShown());
}

bool isGeometryItem(int item)
{
    // These four are stored in pixels but shown and entered in the user's unit; the other
    // attributes are used as they stand.
    return item == FieldItem::Left || item == FieldItem::Top || item == FieldItem::Width || item == FieldItem::Height;
}

// Canvas resizing by the mouse: the size edit shows the new length and its change handler stores it.
void resizeCanvasTo(TLblCursor cursor, int x, int y)
{
    M().positionText = QStringLiteral("Size");
    if (cursor == TLblCursor::SizeWE) {
        M().canvasWidth = x;
        M().LblWidth = LblPixelsToShown(x, mmShown());
        // The handler stores the text and draws, and the draw works the width out again from two
        // decimals. At 200 pixels the text is "52.92" mm, which LblCanvasLength turns back into
        // 200, so the canvas does not jump under the mouse.
        LblDialogWidthChanged(M().LblWidth);
    } else if (cursor == TLblCursor::SizeNS) {
        M().canvasHeight = y;
        M().LblHeight = LblPixelsToShown(y, mmShown());
        LblDialogHeightChanged(M().LblHeight);
    }
}

} // namespace

TLblDialogState &LblDialogState()
{
    return S();
}

int LblMmToPixels(double mm)
{
    // The default tag of 54 by 72 mm gives 204.09 and 272.13, rounded to 204 by 272, the size
    // LblDialogDraw tests for the tag outline.
    return int(platform::Round(mm * kPixelsPerInch / kMmPerInch));
}

QString LblMmToShown(double mm, bool millimetersShown)
{
    return twoDecimals(millimetersShown ? mm : mm / kMmPerInch);
}

QString LblPixelsToShown(double pixels, bool millimetersShown)
{
    double value = pixels / kPixelsPerInch;
    if (millimetersShown) value *= kMmPerInch;
    return twoDecimals(value);
}

double LblShownToPixels(double value, bool millimetersShown)
{
    // Not rounded here: 10 mm gives about 37.8, and the caller decides what to do with the
    // fraction.
    double pixels = value * kPixelsPerInch;
    if (millimetersShown) pixels /= kMmPerInch;
    return pixels;
}

double LblShownToMm(double value, bool millimetersShown)
{
    return millimetersShown ? value : value * kMmPerInch;
}

int LblCanvasLength(const QString &text, bool millimetresUnit)
{
    // Takes the length as inches first and divides afterwards for millimetres, rounding both
    // times: "54" gives 5184, then 204. The same length as "2.13" inches also gives 204.
    qint64 pixels = platform::Round(StrToFloatSafe(text) * kPixelsPerInch);
    if (millimetresUnit) pixels = platform::Round(double(pixels) / kMmPerInch);
    return int(pixels);
}

int LblDialogFieldCount()
{
    return int(fieldList().size());
}

// Returns false both on cancel and when the designer is already open. After OK, line holds the new
// definition.
bool LblDialogEdit(const TCellar &wine, QString &line, bool tagsByDefault)
{
    TLblDialogState &s = S();
    TReentry guard(s.EditGuard);
    if (!guard.entered()) return false;
    LogTrace(QStringLiteral("> LblDialogEdit"));
    s.PrintTagsByDefault = tagsByDefault;
    s.OffsetsOfTag = true;
    s.CallerWine = wine;

    s.Definition.FromCsv(line);
    // A definition that is neither kind becomes a tag, and line is rewritten at once because the
    // calls below work from it.
    if (s.Definition.sReportSetupIsTag() != kYes && s.Definition.sReportSetupIsLabel() != kYes) {
        s.Definition.Set_sReportSetupIsTag(kYes);
        line = s.Definition.ToCsv();
    }

    ReportSetupGlobalVars(line);
    s.SampleFilter = BlankWineFilter();
    const QStringList filterLines = RuleSplitDefinition(line).filterLines;
    if (!filterLines.isEmpty()) s.SampleFilter.FilterList = filterLines;

    s.Model = TLabelDlgModel{};
    s.Model.shopAddress = IniProgram().TagShopAddress;
    s.Model.screenWidth = UtilScreenWidth();
    s.Model.screenHeight = UtilScreenHeight();
    // -1 stands for no selected field and no grab point, as 0 is a valid index and a valid
    // coordinate.
    s.CurrentField = s.GrabX = s.GrabY = -1;
    s.FieldResizing = s.CanvasResizing = s.PendingNewTag = false;
    s.SampleRow = 0;

    s.OneRecordOnly = s.Definition.sReportOptionOneRecordOnly() == kYes;
    if (s.OneRecordOnly) {
        s.SampleWine = s.CallerWine;
        // Any row other than 0 makes sampleText read SampleWine. Browsing is turned off, since
        // this mode is tied to the caller's wine.
        s.SampleRow = 1;
        s.Model.browseEnabled = false;
    } else {
        s.SampleWine = BlankCellarRecord();
        IOCellarNextMatchingRecord(QString(), s.SampleWine, s.SampleRow, s.SampleFilter);
    }

    // Only the page setup is borrowed from the user's default tag; the field list stays as it was.
    // If the height is still empty afterwards, LblDialogShow builds a new tag.
    if (s.Definition.sReportSetup().isEmpty()) {
        TRuleOrReport stored;
        stored.FromCsv(IniProgram().TagDefaultFieldsPrintable);
        s.Definition.Set_sReportSetup(stored.sReportSetup());
    }
    normaliseDefaultSettings();

    platform::DialogRequest request;
    request.caption = QStringLiteral("Tag Layout");
    const bool ok = platform::RunForm(kLabelDlgForm, request, platform::TNoPayload{}).result() == platform::mrOk;
    if (ok) {
        // Gaps, columns, rows and box changes may exist in the model alone, so they have to be
        // stored before the definition is turned into text.
        LblDialogStore();
        normaliseDefaultSettings();
        line = s.Definition.ToCsv();
        // The accepted layout also becomes the user's default for its kind, which the next new tag
        // or label starts from.
        if (s.Definition.sReportSetupIsTag() == kYes) IniProgram().TagDefaultFieldsPrintable = line;
        if (s.Definition.sReportSetupIsLabel() == kYes) IniProgram().TagDefaultFieldsAdhesive = line;
        normaliseDefaultSettings();
    }
    // Mouse events that arrive after the form has closed are ignored from here on, and
    // LblDialogStore does nothing.
    s.Model.boxesBound = false;
    LogTrace(QStringLiteral("< LblDialogEdit"));
    return ok;
}

// Returns the user's layout of the kind, or builds the standard one. Building also saves it in the
// program setting, so the next call returns that text directly.
QString LblDialogDefaultLayout(bool label)
{
    QString &setting = label ? IniProgram().TagDefaultFieldsAdhesive : IniProgram().TagDefaultFieldsPrintable;
    if (!setting.isEmpty() && setting != kLblDefaultLabelMarker) return setting;
    // Built on a fresh designer, whose state is put back afterwards.
    TLblDialogState kept = S();
    S() = TLblDialogState{};
    // Without this LblDialogStore returns at once and the new layout would get no page sizes.
    S().Model.boxesBound = true;
    // Set before the page is built, because the page functions write their sizes in the model's
    // unit.
    S().Model.millimeters = true;
    S().Definition.Set_sReportType(kReportTypeWineTags);
    if (label) {
        S().Definition.Set_sReportSetupIsLabel(kYes);
        LblDialogNewLabel();
    } else {
        S().Definition.Set_sReportSetupIsTag(kYes);
        LblDialogNewTag();
    }
    normaliseDefaultSettings();
    // Puts back the whole state, open designer and counters included. The result survives because
    // it lives in the program setting, to which setting refers.
    S() = kept;
    return setting;
}

void LblDialogShow()
{
    TLblDialogState &s = S();
    TReentry guard(s.ShowGuard);
    if (!guard.entered()) return;
    TDisplayGuard display;
    s.Model.boxesBound = true;
    // The setup is read below, so a definition without a height must get its page first.
    if (setup(SetupItem::Height).isEmpty()) LblDialogNewTag();
    s.Model.LblHeight = setup(SetupItem::Height);
    s.Model.LblWidth = setup(SetupItem::Width);
    s.Model.LblGapHeight = setup(SetupItem::GapHeight);
    s.Model.LblGapWidth = setup(SetupItem::GapWidth);
    s.Model.LblOffsetTop = setup(SetupItem::OffsetTop);
    s.Model.LblOffsetLeft = setup(SetupItem::OffsetLeft);
    s.Model.LblColumns = setup(SetupItem::Columns);
    s.Model.LblRows = setup(SetupItem::Rows);
    // A zero size gets the standard page now, but its fields wait for LblDialogTimerTick, which
    // sees PendingNewTag and calls LblDialogNewTag.
    if (StrToFloatSafe(setup(SetupItem::Height)) == 0 || StrToFloatSafe(setup(SetupItem::Width)) == 0) {
        s.Model.millimeters = true;
        LblDialogDefaultTagPage();
        s.PendingNewTag = true;
    }
    LblDialogDraw();
}

// Fills the model from the definition. Values that are only in the model are overwritten, so a
// caller that wants to keep them calls LblDialogStore first.
void LblDialogDraw()
{
    TLblDialogState &s = S();
    TReentry guard(s.DrawGuard);
    if (!guard.entered()) return;
    TDisplayGuard display;
    TLabelDlgModel &m = s.Model;
    const bool millimetres = setupInMillimetres();

    // A size of 40 (10) pixels or less, or one beyond the screen, is not applied.
    const int width = LblCanvasLength(setup(SetupItem::Width), millimetres);
    if (width > 40 && (m.screenWidth <= 0 || width < m.screenWidth - 8)) m.canvasWidth = width;
    const int height = LblCanvasLength(setup(SetupItem::Height), millimetres);
    if (height > 10 && (m.screenHeight <= 0 || height < m.screenHeight - 10)) m.canvasHeight = height;

    m.millimeters = millimetres;
    m.LblHeight = setup(SetupItem::Height);
    m.LblWidth = setup(SetupItem::Width);
    m.LblGapHeight = setup(SetupItem::GapHeight);
    m.LblGapWidth = setup(SetupItem::GapWidth);
    m.LblOffsetTop = setup(SetupItem::OffsetTop);
    m.LblOffsetLeft = setup(SetupItem::OffsetLeft);
    m.LblColumns = setup(SetupItem::Columns);
    m.LblRows = setup(SetupItem::Rows);

    m.barcodeVisible = false;
    // Looked for again on each draw, because inserting or deleting fields changes the indexes.
    s.BarcodeField = -1;
    const QStringList fields = fieldList();
    // Goes through all boxes and not just the fields, so that boxes left over from a longer list
    // are hidden.
    for (int i = 0; i < kLblFieldBoxCount; ++i) {
        TLblBox &box = m.boxes[i];
        box.visible = false;
        if (i >= fields.size()) continue;
        const QStringList field = splitCsv(fields.at(i));
        const QString name = field.value(FieldItem::Name);
        if (name.isEmpty()) continue;
        // Fields without a top are stacked by the height of the first box: at a height of 20 the
        // third field gets 40.
        if (field.value(FieldItem::Top).isEmpty())
            setFieldItems(i, {{FieldItem::Top, QString::number(i * m.boxes[0].height)}});
        // Read from the definition again, because field was split before a missing top was filled
        // in.
        box.left = wholePixels(fieldItem(i, FieldItem::Left));
        box.top = wholePixels(fieldItem(i, FieldItem::Top));
        const QString fontName = field.value(FieldItem::Fontname);
        // Must be set before the barcode branch leaves the loop: the font name is what marks a
        // barcode, and LblDialogStore writes the box's family back to the field.
        box.family = fontName.isEmpty() ? m.defaultFamily : fontName;
        const int fontSize = wholePixels(field.value(FieldItem::Fontsize));
        box.fontSize = fontSize > 0 ? fontSize : 10;
        if (fontName.startsWith(kLblBarcodePrefix)) {
            // The barcode's left is its centre; its hidden box keeps the field's size.
            s.BarcodeField = i;
            box.width = wholePixels(field.value(FieldItem::Width));
            box.height = wholePixels(field.value(FieldItem::Height));
            m.barcodeVisible = true;
            m.barcodeTop = box.top;
            m.barcodeLeft = box.left - kLblBarcodeWidth / 2;
            m.barcodeText = sampleText(name);
            continue;
        }
        box.visible = true;
        const QString align = field.value(FieldItem::Align);
        // An empty or unknown alignment is drawn to the left.
        box.align = align == QLatin1String("R")   ? QLatin1Char('R')
                    : align == QLatin1String("C") ? QLatin1Char('C')
                                                  : QLatin1Char('L');
        const QString style = field.value(FieldItem::Fontstyle);
        box.underline = style.contains(QLatin1Char('U'));
        box.bold = style.contains(QLatin1Char('B'));
        box.italic = style.contains(QLatin1Char('I'));
        box.strikeOut = style.contains(QLatin1Char('S'));
        box.text = sampleText(name);
        box.width = wholePixels(field.value(FieldItem::Width));
        // The height follows from the font size; the stored height is not used for text.
        box.height = boxTextHeight(box.fontSize);
        bool cut = false;
        // Keeps the box inside the canvas: with a canvas of 204, a left of 150 and a width of 80,
        // the width becomes 53 and the box ends at 203.
        if (box.left + box.width > m.canvasWidth) {
            box.width = m.canvasWidth - 1 - box.left;
            cut = true;
        }
        if (box.top + box.height > m.canvasHeight) {
            box.height = m.canvasHeight - 1 - box.top;
            cut = true;
        }
        // Written back only after a cut, so that the definition agrees with the screen. Making the
        // canvas larger later does not bring the old width back.
        if (cut)
            setFieldItems(i, {{FieldItem::Top, QString::number(box.top)},
                              {FieldItem::Left, QString::number(box.left)},
                              {FieldItem::Width, QString::number(box.width)},
                              {FieldItem::Height, QString::number(box.height)}});
    }

    if (s.TagKind) {
        // The outline picture fits one size only, the 54 by 72 mm tag; at other sizes the choice
        // is disabled.
        m.tagOutlineEnabled = m.canvasWidth == 204 && m.canvasHeight == 272;
        m.tagImage = m.tagOutlineEnabled ? kLblTagShapePicture : kLblNoTagPicture;
    } else {
        m.tagImage = kLblNoTagPicture;
    }
    m.insertEnabled = fields.size() < kLblMaxFields;
}

// Copies the boxes and page edits into the definition. It does nothing while no form or default
// layout is in progress.
void LblDialogStore()
{
    TLblDialogState &s = S();
    TLabelDlgModel &m = s.Model;
    if (!m.boxesBound) return;
    QStringList fields = fieldList();
    const int count = std::min(int(fields.size()), kLblFieldBoxCount);
    for (int i = 0; i < count; ++i) {
        TLblBox &box = m.boxes[i];
        if (box.left + box.width >= m.canvasWidth) box.width = m.canvasWidth - box.left - 1;
        // Runs after the line above and takes one more pixel: with a canvas of 204, a left of 150
        // and a width of 60, the width becomes 53 and then 52.
        if (box.left + box.width >= m.canvasWidth - 2) box.width = m.canvasWidth - box.left - 2;
        if (box.top + box.height >= m.canvasHeight) box.height = m.canvasHeight - 1 - box.top;
        // Starts from the stored attributes, so the name and alignment, which are not set below,
        // are kept.
        QStringList attributes = splitCsv(fields.at(i));
        StrListSetItem(QString::number(box.left), FieldItem::Left, attributes);
        StrListSetItem(QString::number(box.width), FieldItem::Width, attributes);
        StrListSetItem(QString::number(box.top), FieldItem::Top, attributes);
        StrListSetItem(QString::number(box.height), FieldItem::Height, attributes);
        StrListSetItem(box.family, FieldItem::Fontname, attributes);
        StrListSetItem(QString::number(platform::Trunc(box.fontSize)), FieldItem::Fontsize, attributes);
        StrListSetItem(styleLetters(box), FieldItem::Fontstyle, attributes);
        fields[i] = StrListToCSV(attributes);
    }
    setFieldList(fields);
    TRuleOrReport &d = s.Definition;
    d.Set_sReportSetupUnits(m.millimeters ? QStringLiteral("M") : QStringLiteral("I"));
    d.Set_sReportSetupHeight(m.LblHeight);
    d.Set_sReportSetupWidth(m.LblWidth);
    d.Set_sReportSetupGapHeight(m.LblGapHeight);
    d.Set_sReportSetupGapWidth(m.LblGapWidth);
    d.Set_sReportSetupOffsetTop(m.LblOffsetTop);
    d.Set_sReportSetupOffsetLeft(m.LblOffsetLeft);
    d.Set_sReportSetupColumns(m.LblColumns);
    d.Set_sReportSetupRows(m.LblRows);
}

// Converts the page lengths to the other unit. Field positions are pixels and do not change.
void LblDialogSwitchUnits()
{
    TLblDialogState &s = S();
    // While the designer fills its own controls, the change of a unit button is not a request to
    // convert.
    if (s.DisplayGuard > 0) return;
    const bool toMillimetres = !setupInMillimetres();
    s.Definition.Set_sReportSetupUnits(toMillimetres ? QStringLiteral("M") : QStringLiteral("I"));
    // Columns and rows are counts and are left out.
    for (int item : {SetupItem::Width, SetupItem::Height, SetupItem::GapHeight, SetupItem::GapWidth,
                     SetupItem::OffsetTop, SetupItem::OffsetLeft}) {
        const double value = StrToFloatSafe(setup(item));
        // Each switch rounds to two decimals, so 54.00 mm becomes 2.13 inches and returns as 54.10
        // mm.
        s.Definition.SetSetupItem(item, twoDecimals(toMillimetres ? value * kMmPerInch : value / kMmPerInch));
    }
    LblDialogDraw();
}

void LblDialogUnitsClicked(bool millimeters)
{
    // The button of the unit already stored converts nothing; the draw checks it again.
    if (millimeters == setupInMillimetres()) {
        LblDialogDraw();
        return;
    }
    LblDialogSwitchUnits();
}

// Sets up an empty tag page of 3 by 4 tags in the model's unit and stores it. The fields are
// removed and left to the caller.
void LblDialogDefaultTagPage()
{
    TLblDialogState &s = S();
    TDisplayGuard display;
    s.OffsetsOfTag = true;
    s.Definition.Set_sReportSetupIsTag(kYes);
    clearFields();
    TLabelDlgModel &m = s.Model;
    const bool mm = m.millimeters;
    m.LblHeight = LblMmToShown(72, mm);
    m.LblWidth = LblMmToShown(54, mm);
    // The offset settings are kept in millimetres, whatever unit is shown.
    m.LblOffsetTop = LblMmToShown(StrToFloatSafe(IniProgram().TagPageTopOffsetPrintable), mm);
    m.LblOffsetLeft = LblMmToShown(StrToFloatSafe(IniProgram().TagPageLeftOffsetPrintable), mm);
    m.LblGapHeight = LblMmToShown(0, mm);
    m.LblGapWidth = LblMmToShown(0, mm);
    m.LblColumns = QStringLiteral("3");
    m.LblRows = QStringLiteral("4");
    LblDialogStore();
}

void LblDialogDefaultLabelPage()
{
    TLblDialogState &s = S();
    TDisplayGuard display;
    s.OffsetsOfTag = false;
    s.Definition.Set_sReportSetupIsLabel(kYes);
    clearFields();
    // The saved label offsets are reset first, so the two lines that read them below get 10 and 5
    // mm.
    IniProgram().TagPageTopOffsetAdhesive = twoDecimals(10);
    IniProgram().TagPageLeftOffsetAdhesive = twoDecimals(5);
    TLabelDlgModel &m = s.Model;
    const bool mm = m.millimeters;
    m.LblOffsetTop = LblMmToShown(StrToFloatSafe(IniProgram().TagPageTopOffsetAdhesive), mm);
    m.LblOffsetLeft = LblMmToShown(StrToFloatSafe(IniProgram().TagPageLeftOffsetAdhesive), mm);
    m.LblGapWidth = LblMmToShown(3, mm);
    m.LblGapHeight = LblMmToShown(0.25, mm);
    m.LblHeight = LblMmToShown(20, mm);
    m.LblWidth = LblMmToShown(48, mm);
    // Four labels of 48 mm, three gaps of 3 mm and the 5 mm offset make 206 mm across; fourteen of
    // 20 mm, thirteen gaps of 0.25 mm and 10 mm make 293.25 mm down.
    m.LblColumns = QStringLiteral("4");
    m.LblRows = QStringLiteral("14");
    LblDialogStore();
}

void LblDialogNewTag()
{
    TLblDialogState &s = S();
    clearFields();
    // The user's default is taken only when the definition already has a page; otherwise, or
    // without a default, the standard tag is built.
    if (!setup(SetupItem::Height).isEmpty() && !IniProgram().TagDefaultFieldsPrintable.isEmpty()) {
        takeUserDefault(IniProgram().TagDefaultFieldsPrintable);
    } else {
        LblDialogDefaultTagPage();
        // The canvas gets its new size in the draw, and the barcode below is placed from that
        // size: half of 204 puts its centre at 102.
        LblDialogDraw();
        const TLabelDlgModel &m = s.Model;
        LblDialogAddField(m.canvasWidth / 2, m.canvasHeight - kLblBarcodeHeight - 5, m.canvasWidth / 2, 10,
                          kLblBarcodePrefix, QStringLiteral("Tag"), true);
        const QString arial = QStringLiteral("Arial");
        // Positions and widths are in millimetres and become pixels below; a left of 14 gives 53.
        const struct {
            const char *name;
            double left, top, width;
            int size;
        } fields[] = {{"Tag", 14, 59, 29.5, 18}, {"Vintage", 4, 41, 13, 16}, {"Peak", 37, 41, 13, 16},
                      {"Winery", 4, 47, 47, 10}, {"Label", 4, 51, 47, 10},   {"Variety", 4, 55, 47, 10}};
        for (const auto &f : fields)
            LblDialogAddField(LblMmToPixels(f.left), LblMmToPixels(f.top), LblMmToPixels(f.width), f.size, arial,
                              QString::fromLatin1(f.name), true);
        LblDialogStore();
        // Set after the last draw, which would load the page offsets from the definition again;
        // the second store then saves them.
        s.Model.LblOffsetLeft = LblMmToShown(24.5, s.Model.millimeters);
        s.Model.LblOffsetTop = LblMmToShown(0, s.Model.millimeters);
        LblDialogStore();
    }
    // Must be set before the final draw, which chooses the outline picture by it.
    s.TagKind = true;
    IniProgram().TagDefaultFieldsPrintable = s.Definition.ToCsv();
    LblDialogDraw();
}

void LblDialogNewLabel()
{
    TLblDialogState &s = S();
    QString &setting = IniProgram().TagDefaultFieldsAdhesive;
    // Empty and the marker both stand for the standard label; any other text is a layout of the
    // user.
    if (setting.isEmpty()) setting = kLblDefaultLabelMarker;
    if (setting != kLblDefaultLabelMarker) {
        clearFields();
        takeUserDefault(setting);
    } else {
        LblDialogDefaultLabelPage();
        // In millimetres on a label of 48 by 20. The last entry is the barcode, whose left is its
        // centre.
        const struct {
            const char *name;
            double left, top, width;
            int size;
            bool barcode;
        } fields[] = {{"Vintage", 2, 0, 14, 10, false}, {"Winery", 2, 4, 43, 9, false}, {"Label", 2, 7, 43, 9, false},
                      {"Variety", 2, 10, 43, 9, false}, {"Tag", 30, 0, 30, 10, false},  {"Tag", 22, 14, 30, 10, true}};
        // One draw after the last field is enough, because these positions do not depend on the
        // canvas size.
        const int last = int(std::size(fields)) - 1;
        for (int i = 0; i <= last; ++i)
            LblDialogAddField(LblMmToPixels(fields[i].left), LblMmToPixels(fields[i].top),
                              LblMmToPixels(fields[i].width), fields[i].size,
                              fields[i].barcode ? kLblBarcodePrefix : QString(), QString::fromLatin1(fields[i].name),
                              i == last);
        s.Model.LblOffsetLeft = LblMmToShown(5, s.Model.millimeters);
        s.Model.LblOffsetTop = LblMmToShown(10, s.Model.millimeters);
        LblDialogStore();
    }
    s.TagKind = false;
    // Replaces the marker with the finished layout, so the next new label takes the user's branch
    // until LblDialogDefaultLabelClick puts the marker back.
    setting = s.Definition.ToCsv();
    LblDialogDraw();
}

void LblDialogHeightChanged(const QString &text)
{
    TLblDialogState &s = S();
    s.Model.LblHeight = text;
    // While the designer fills the edit, the text comes from the definition and must not be stored
    // and drawn again.
    if (s.DisplayGuard > 0) return;
    s.Definition.Set_sReportSetupHeight(text);
    LblDialogDraw();
}

void LblDialogWidthChanged(const QString &text)
{
    TLblDialogState &s = S();
    s.Model.LblWidth = text;
    // resizeCanvasTo also calls this, with no guard held, so a mouse resize is stored the same way
    // as typing.
    if (s.DisplayGuard > 0) return;
    s.Definition.Set_sReportSetupWidth(text);
    LblDialogDraw();
}

void LblDialogOffsetLeftExit()
{
    TLblDialogState &s = S();
    // Saved in millimetres for later pages. The layout's own offset stays in the shown unit and
    // reaches the definition through LblDialogStore.
    const QString mm = twoDecimals(LblShownToMm(StrToFloatSafe(s.Model.LblOffsetLeft), mmShown()));
    (s.OffsetsOfTag ? IniProgram().TagPageLeftOffsetPrintable : IniProgram().TagPageLeftOffsetAdhesive) = mm;
}

void LblDialogOffsetTopExit()
{
    TLblDialogState &s = S();
    const QString mm = twoDecimals(LblShownToMm(StrToFloatSafe(s.Model.LblOffsetTop), mmShown()));
    (s.OffsetsOfTag ? IniProgram().TagPageTopOffsetPrintable : IniProgram().TagPageTopOffsetAdhesive) = mm;
    // Leaving this edit also marks the definition as the kind whose offsets are being edited.
    if (s.OffsetsOfTag)
        s.Definition.Set_sReportSetupIsTag(kYes);
    else
        s.Definition.Set_sReportSetupIsLabel(kYes);
}

void LblDialogTagOutlineClick()
{
    S().TagKind = !S().TagKind;
    LblDialogDraw();
}

void LblDialogDefaultTagClick()
{
    // An empty setting makes LblDialogNewTag skip the user's layout and build the standard tag.
    IniProgram().TagDefaultFieldsPrintable.clear();
    LblDialogNewTag();
    S().Definition.Set_sReportSetupIsTag(kYes);
    // Set after the draws, which work this value out themselves.
    M().tagOutlineEnabled = true;
}

void LblDialogDefaultLabelClick()
{
    // The marker, not an empty string, asks for the standard label; the user's saved label layout
    // is replaced.
    IniProgram().TagDefaultFieldsAdhesive = kLblDefaultLabelMarker;
    S().Definition.Set_sReportSetupIsLabel(kYes);
    LblDialogNewLabel();
    M().tagOutlineEnabled = false;
}

void LblDialogNextWine()
{
    TLblDialogState &s = S();
    // Only the sample changes. The search goes on from SampleRow, and the draw shows the new
    // wine's values in the same layout.
    IOCellarNextMatchingRecord(QString(), s.SampleWine, s.SampleRow, s.SampleFilter);
    LblDialogDraw();
}

void LblDialogPrevWine()
{
    TLblDialogState &s = S();
    IOCellarPrevMatchingRecord(QString(), s.SampleWine, s.SampleRow, s.SampleFilter);
    LblDialogDraw();
}

void LblDialogPrint()
{
    TLblDialogState &s = S();
    // The first store saves the edits, the draw fits the boxes to the canvas, and the second store
    // takes over the fitted sizes. The wine passed on is the caller's and not the sample being
    // browsed.
    LblDialogStore();
    LblDialogDraw();
    LblDialogStore();
    ReportPrintReport(QString(), s.CallerWine, s.Definition.ToCsv(), nullptr, s.PrintTagsByDefault, true, true);
}

void LblDialogTimerTick()
{
    if (!S().PendingNewTag) return;
    // Cleared before the tag is built, so later ticks do not build it again.
    S().PendingNewTag = false;
    LblDialogNewTag();
}

void LblDialogFormMouseMove()
{
    M().positionText.clear();
}

void LblDialogSaveTemplate()
{
    TLblDialogState &s = S();
    // The template is written from the definition, so the edits have to reach it first.
    LblDialogStore();
    const QString fileName = UtilSaveFileName(QStringLiteral("Save Tag or Label Template"), UtilFolders().DataDir,
                                              kTagTemplateExtension, kTagTemplateFilter);
    if (fileName.isEmpty()) return;
    WaitCursorBegin();
    TTagTemplate layout;
    // A template holds the kind, page setup and fields; the filter and other options are not part
    // of it.
    layout.isTag = s.TagKind;
    layout.setup = s.Definition.sReportSetup();
    layout.fieldList = s.Definition.sReportFieldListCsv();
    if (TagTemplateWrite(fileName, layout)) MainUpdateStatus(fileName + QStringLiteral(" saved"));
    WaitCursorEnd();
}

void LblDialogLoadTemplate()
{
    TLblDialogState &s = S();
    const QString fileName = UtilOpenFileName(QStringLiteral("Load Tag or Label Template"), UtilFolders().DataDir,
                                              kTagTemplateExtension, kTagTemplateFilter);
    if (fileName.isEmpty()) return;
    WaitCursorBegin();
    // A file that cannot be read leaves the current layout untouched. Otherwise the setup and
    // fields are replaced and the filter is kept.
    if (const std::optional<TTagTemplate> layout = TagTemplateRead(fileName)) {
        s.TagKind = layout->isTag;
        s.Definition.Set_sReportSetup(layout->setup);
        s.Definition.Set_sReportFieldListCsv(layout->fieldList);
        LblDialogDraw();
    }
    WaitCursorEnd();
}

int LblDialogSelectedField()
{
    const TLblDialogState &s = S();
    if (s.CurrentField >= 0) return s.CurrentField;
    // Moving over the panel without a button clears CurrentField, so a command chosen afterwards
    // falls back on the field last pointed at, then on the first one.
    if (s.LastField >= 0) return s.LastField;
    LogTrace(QStringLiteral("No field selected"));
    return 0;
}

// Adds a field at a pixel position; a width or font size of 0 asks for the default. The limit on
// the number of fields is checked by the callers that insert for the user.
void LblDialogAddField(int left, int top, int width, int fontSize, const QString &fontName, const QString &name,
                       bool draw)
{
    if (name.isEmpty()) return;
    const TLabelDlgModel &m = M();
    QStringList fields = fieldList();
    // The order must match the FieldItem indexes. A width of 0 becomes half the canvas, 102 of
    // 204. The height is a quarter of the canvas; a draw replaces it for text, but a barcode keeps
    // it.
    fields << StrListToCSV({name, QString::number(width != 0 ? width : m.canvasWidth / 2),
                            QString::number(m.canvasHeight / 4), QStringLiteral("L"), QString::number(left),
                            QString::number(top), fontName, QString::number(fontSize != 0 ? fontSize : 10), QString()});
    setFieldList(fields);
    if (draw) LblDialogDraw();
}

void LblDialogInsertField(int left, int top, const QString &kind, const QString &list)
{
    if (LblDialogFieldCount() >= kLblMaxFields) {
        ConfirmMsgText(kNoMoreFields);
        return;
    }
    const QString answer = kind == kLblTextPrefix ? FldSelectPickField(QString(), kLblTextPrefix, kCaptionTextField)
                                                  : FldSelectPickField(QString(), list, kCaptionSelectField);
    if (answer.isEmpty()) return;
    // The kind is passed as the font name, by which the draw recognises a barcode.
    LblDialogAddField(left, top, 0, 0, kind, answer, true);
}

void LblDialogSetFieldAttribute(int item, const QString &prompt, const QString &value)
{
    const int field = LblDialogSelectedField();
    QString newValue = value;
    // Without a prompt the given value is stored directly, as LblDialogAlign does; with one, the
    // user edits the current value.
    if (!prompt.isEmpty()) {
        QString shown = fieldItem(field, item);
        if (isGeometryItem(item)) shown = LblPixelsToShown(StrToFloatSafe(shown), mmShown());
        newValue = UtilInputBox(QStringLiteral("Tag Layout"), prompt, shown);
        // An entry of 20 mm is stored as "75.59" and drawn at pixel 75.
        if (isGeometryItem(item)) newValue = twoDecimals(LblShownToPixels(StrToFloatSafe(newValue), mmShown()));
    }
    setFieldItems(field, {{item, newValue}});
    LblDialogDeselect(field);
    LblDialogDraw();
}

void LblDialogSelectField(int box)
{
    TLblDialogState &s = S();
    // An index without a box selects nothing and also clears the remembered last field.
    const int index = box >= 0 && box < kLblFieldBoxCount ? box : -1;
    s.CurrentField = s.LastField = index;
    LogTrace(QStringLiteral("Field selected =") + QString::number(index));
    // Relies on the cursor that the last mouse move left on the box: over the right edge, a press
    // starts resizing.
    s.FieldResizing = index >= 0 && s.Model.boxes[index].cursor == TLblCursor::SizeWE;
}

void LblDialogDeselect(int box)
{
    TLblDialogState &s = S();
    if (box >= 0 && box < kLblFieldBoxCount) s.Model.boxes[box].cursor = TLblCursor::Hand;
    // LastField is kept, so commands can still find the field after the selection ends.
    s.GrabX = s.GrabY = s.CurrentField = -1;
    s.FieldResizing = false;
    s.Definition.ReportFieldSelect(-1);
}

void LblDialogInsertFieldClick()
{
    if (LblDialogFieldCount() < kLblMaxFields) LblDialogInsertField(0, 0, QString(), InitFieldLists().SelectableFields);
}

void LblDialogInsertTextClick()
{
    if (LblDialogFieldCount() < kLblMaxFields) LblDialogInsertField(0, 0, kLblTextPrefix, QString());
}

void LblDialogInsertBarcodeClick()
{
    TLblDialogState &s = S();
    // A layout has one barcode, so this command inserts it when there is none and otherwise offers
    // to remove it.
    if (s.BarcodeField < 0) {
        if (LblDialogFieldCount() < kLblMaxFields)
            LblDialogInsertField(0, 0, kLblBarcodePrefix, InitFieldLists().TagFields);
        return;
    }
    if (!ConfirmOK(kMsgRemoveBarcode, QStringLiteral("Remove the barcode from the tag?"))) return;
    s.Definition.ReportFieldDelete(s.BarcodeField);
    // Deleting moves later fields down by one; the draw fills the boxes again and resets
    // BarcodeField.
    LblDialogDraw();
}

void LblDialogCanvasInsertField()
{
    // Inserts at the point of the last mouse press on the canvas or the area around it.
    LblDialogInsertField(S().InsertX, S().InsertY, QString(), InitFieldLists().SelectableFields);
}

void LblDialogCanvasInsertText()
{
    LblDialogInsertField(S().InsertX, S().InsertY, kLblTextPrefix, QString());
}

void LblDialogCanvasInsertBarcode()
{
    TLblDialogState &s = S();
    if (s.BarcodeField < 0) {
        LblDialogInsertField(s.InsertX, s.InsertY, kLblBarcodePrefix, InitFieldLists().TagFields);
        return;
    }
    s.Definition.ReportFieldDelete(s.BarcodeField);
    LblDialogDraw();
}

void LblDialogChangeField()
{
    const int field = LblDialogSelectedField();
    S().Definition.ReportFieldSelect(field);
    const QString name = fieldItem(field, FieldItem::Name);
    // Typed text is offered for editing, any other field is chosen from the list. An empty answer
    // keeps the old name.
    const QString answer = name.startsWith(kLblTextPrefix)
                               ? FldSelectPickField(name, name, kCaptionTextField)
                               : FldSelectPickField(name, InitFieldLists().SelectableFields, kCaptionChangeField);
    if (!answer.isEmpty()) setFieldItems(field, {{FieldItem::Name, answer}});
    LblDialogDraw();
}

void LblDialogChangeBarcodeField()
{
    const int field = LblDialogSelectedField();
    const QString name = fieldItem(field, FieldItem::Name);
    const QString answer = FldSelectPickField(name, InitFieldLists().SelectableFields, kCaptionChangeField);
    // Only the name changes; the font name that marks the field as a barcode stays.
    if (!answer.isEmpty()) setFieldItems(field, {{FieldItem::Name, answer}});
    LblDialogDraw();
}

void LblDialogAlign(QChar align)
{
    LblDialogSetFieldAttribute(FieldItem::Align, QString(), QString(align));
}

void LblDialogFont()
{
    TLblBox &box = M().boxes[selectedBox()];
    // A copy goes to the dialog, so cancelling leaves the box as it was. Underline and strike-out
    // are not part of the choice and are kept.
    TFontChoice font{box.family, box.fontSize, box.bold, box.italic};
    if (!FontDialogExecute(font)) return;
    box.family = font.family;
    box.fontSize = font.size;
    box.bold = font.bold;
    box.italic = font.italic;
    // Set here because LblDialogStore saves the box height and no draw comes in between.
    box.height = boxTextHeight(box.fontSize);
    LblDialogStore();
}

void LblDialogFieldWidth()
{
    LblDialogSetFieldAttribute(FieldItem::Width, QStringLiteral("Enter Field Width"), QString());
}

void LblDialogFieldLeft()
{
    LblDialogSetFieldAttribute(FieldItem::Left, QStringLiteral("Enter Left of Field"), QString());
}

void LblDialogFieldTop()
{
    LblDialogSetFieldAttribute(FieldItem::Top, QStringLiteral("Enter Top of Field"), QString());
}

void LblDialogBarcodeLeft()
{
    LblDialogSetFieldAttribute(FieldItem::Left, QStringLiteral("Enter Left of Barcode"), QString());
}

void LblDialogBarcodeTop()
{
    LblDialogSetFieldAttribute(FieldItem::Top, QStringLiteral("Enter Top of Barcode"), QString());
}

void LblDialogRemoveField()
{
    S().Definition.ReportFieldDelete(LblDialogSelectedField());
    // The later fields have moved down one index, so all the boxes have to be filled again.
    LblDialogShow();
}

void LblDialogFieldMouseEnter(int box)
{
    if (!M().boxesBound) return;
    // Pointing at a field is enough to select it, so a command chosen next acts on it.
    LblDialogSelectField(box);
}

void LblDialogFieldMouseDown(int box, int x, int y)
{
    TLblDialogState &s = S();
    if (!s.Model.boxesBound) return;
    LogTrace(QStringLiteral("Label MouseDown"));
    // The grab point is measured from the corner of the box; the move handler keeps that point
    // under the mouse.
    s.GrabX = x;
    s.GrabY = y;
    LblDialogSelectField(box);
    LogTrace(QStringLiteral("Label MouseDown done"));
}

void LblDialogFieldMouseMove(int boxIndex, int x, int y, bool leftButton)
{
    TLblDialogState &s = S();
    if (!s.Model.boxesBound || boxIndex < 0 || boxIndex >= kLblFieldBoxCount) return;
    // During a fast drag the mouse may cross another box; only the selected one may react.
    if (s.CurrentField >= 0 && s.CurrentField != boxIndex) return;
    try {
        TLblBox &box = s.Model.boxes[boxIndex];
        const bool inEdge = x > box.width - kLblEdgeZone;
        box.cursor = inEdge ? TLblCursor::SizeWE : TLblCursor::Hand;
        s.FieldResizing = inEdge;
        if (!leftButton) {
            s.FieldResizing = false;
            return;
        }
        if (s.FieldResizing) {
            // The right edge stays 5 pixels beyond the mouse: x of 100 gives a width of 105.
            if (x + 5 >= 0) box.width = x + 5;
        } else {
            // x is relative to the box, which moves along, so the grab point stays the same during
            // the drag. With a left of 50, grabbed at 10 and now at 14, the left becomes 54. A
            // step that would make it negative is skipped.
            if (s.GrabX >= 0 && box.left + x - s.GrabX >= 0) box.left += x - s.GrabX;
            if (s.GrabY >= 0 && box.top + y - s.GrabY >= 0) box.top += y - s.GrabY;
        }
        s.Model.positionText = positionText(box.left, box.top);
    } catch (...) {
        LogTrace(QStringLiteral("201612020 Osx Exception in mousemove"));
    }
}

void LblDialogFieldMouseUp(int boxIndex)
{
    TLblDialogState &s = S();
    if (!s.Model.boxesBound) return;
    LogTrace(QStringLiteral("MouseUp"));
    // Read before LblDialogDeselect clears the selection. The drag has changed only the box so
    // far; here it reaches the definition.
    const int field = LblDialogSelectedField();
    const TLblBox &box = s.Model.boxes[std::clamp(boxIndex, 0, kLblFieldBoxCount - 1)];
    setFieldItems(field, {{FieldItem::Top, QString::number(box.top)},
                          {FieldItem::Left, QString::number(box.left)},
                          {FieldItem::Width, QString::number(box.width)},
                          {FieldItem::Height, QString::number(box.height)}});
    LogTrace(QStringLiteral("SavedFieldAttrribs"));
    LblDialogDeselect(boxIndex);
    LogTrace(QStringLiteral("MouseUp done"));
}

void LblDialogBarcodeMouseDown(int x, int y, bool leftAlone)
{
    TLblDialogState &s = S();
    if (!s.Model.boxesBound || !leftAlone) return;
    LogTrace(QStringLiteral("Barcode MouseDown"));
    s.GrabX = x;
    s.GrabY = y;
    s.CurrentField = s.LastField = s.BarcodeField;
    // The barcode can be moved but not resized.
    s.FieldResizing = false;
    LogTrace(QStringLiteral("Barcode Field selected =") + QString::number(s.BarcodeField));
}

void LblDialogBarcodeMouseMove(int x, int y, bool leftButton)
{
    TLblDialogState &s = S();
    TLabelDlgModel &m = s.Model;
    if (!m.boxesBound) return;
    s.FieldResizing = false;
    m.barcodeCursor = TLblCursor::Hand;
    // A drag counts only when it began on the barcode, which is when the two indexes agree.
    if (!leftButton || s.BarcodeField < 0 || s.CurrentField != s.BarcodeField) return;
    m.barcodeCursor = TLblCursor::Normal;
    if (s.GrabX >= 0) m.barcodeLeft += x - s.GrabX;
    if (s.GrabY >= 0) m.barcodeTop += y - s.GrabY;
    if (s.BarcodeField < kLblFieldBoxCount) {
        // The hidden box follows the picture and turns the left edge back into the centre, because
        // the box is what gets stored.
        TLblBox &hidden = m.boxes[s.BarcodeField];
        hidden.top = m.barcodeTop;
        hidden.left = m.barcodeLeft + kLblBarcodeWidth / 2;
    }
    m.positionText = positionText(m.barcodeLeft, m.barcodeTop);
}

void LblDialogBarcodeMouseUp()
{
    TLblDialogState &s = S();
    if (!s.Model.boxesBound) return;
    const int barcode = s.BarcodeField;
    // -1 ends the drag without changing the cursor of a box.
    LblDialogDeselect(-1);
    LblDialogStore();
    if (barcode >= 0 && barcode < kLblFieldBoxCount) {
        const TLblBox &hidden = s.Model.boxes[barcode];
        setFieldItems(barcode, {{FieldItem::Top, QString::number(hidden.top)},
                                {FieldItem::Left, QString::number(hidden.left)},
                                {FieldItem::Width, QString::number(hidden.width)},
                                {FieldItem::Height, QString::number(hidden.height)}});
    }
    LblDialogDraw();
}

void LblDialogPanelMouseDown(int x, int y)
{
    TLblDialogState &s = S();
    LogTrace(QStringLiteral("Panel MouseDown"));
    s.InsertX = x;
    s.InsertY = y;
    LblDialogDeselect(-1);
    // The cursor set by the last move tells whether the press is on an edge, and so whether it
    // starts a resize.
    s.CanvasResizing = s.Model.canvasCursor == TLblCursor::SizeWE || s.Model.canvasCursor == TLblCursor::SizeNS;
    LogTrace(QStringLiteral("Panel MouseDown done"));
}

void LblDialogPanelMouseMove(int x, int y, bool leftButton)
{
    TLblDialogState &s = S();
    TLabelDlgModel &m = s.Model;
    if (!m.boxesBound) return;
    if (x > m.canvasWidth - kLblEdgeZone)
        m.canvasCursor = TLblCursor::SizeWE;
    else if (y > m.canvasHeight - kLblEdgeZone)
        m.canvasCursor = TLblCursor::SizeNS;
    else if (!s.CanvasResizing)
        m.canvasCursor = TLblCursor::Normal;
    // Also ends a drag whose button was released outside the canvas, where no mouse-up was
    // received.
    if (!leftButton) {
        s.GrabX = s.GrabY = s.CurrentField = -1;
        s.FieldResizing = s.CanvasResizing = false;
    }
    m.positionText = positionText(x, y);
    if (s.CanvasResizing) resizeCanvasTo(m.canvasCursor, x, y);
}

void LblDialogPanelMouseUp()
{
    // Nothing to store here: the size was stored at each step of the drag.
    S().CanvasResizing = false;
}

void LblDialogBodyMouseDown(int x, int y)
{
    TLblDialogState &s = S();
    s.InsertX = x;
    s.InsertY = y;
    LblDialogDeselect(-1);
    s.CanvasResizing = s.Model.bodyCursor == TLblCursor::SizeWE || s.Model.bodyCursor == TLblCursor::SizeNS;
}

void LblDialogBodyMouseMove(int x, int y, bool leftButton)
{
    TLblDialogState &s = S();
    TLabelDlgModel &m = s.Model;
    if (!m.boxesBound) return;
    LblDialogDeselect(-1);
    // The area around the canvas reacts in a narrow zone past its edges: above the bottom edge the
    // width is resized, at or below it the height.
    if (x < m.canvasWidth + kLblEdgeZone && y < m.canvasHeight + kLblEdgeZone) {
        m.bodyCursor = y < m.canvasHeight ? TLblCursor::SizeWE : TLblCursor::SizeNS;
    } else {
        m.bodyCursor = TLblCursor::Normal;
        // Leaving the zone ends the resize even with the button held.
        s.CanvasResizing = false;
    }
    if (!leftButton) s.CanvasResizing = false;
    m.positionText = positionText(x, y);
    // The mouse position is used directly as the new length, so the body and the canvas must share
    // the same top left corner.
    if (s.CanvasResizing) resizeCanvasTo(m.bodyCursor, x, y);
}
