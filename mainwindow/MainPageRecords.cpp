/*
 * Carries wine data between the texts of the Cellar and Add-Wine pages and a TCellar record. On
 * the way in, each pass writes the option fields first and the page's own controls after them, so
 * the controls win where an option shows the same field. On the way out, the number texts are
 * formatted from the record, and a case size of 0 is replaced in the record itself. The
 * option-slot functions settle which field a slot shows and how, and keep the slots they have
 * looked up until the settings change.
 */
#include "mainwindow/MainPageRecords.h"

#include "foundation/Country.h"
#include "foundation/IniSettings.h"
#include "foundation/Main.h"
#include "foundation/StrCase.h"
#include "foundation/StrCsv.h"
#include "foundation/StrListFile.h"
#include "foundation/StrUtil.h"
#include "platform/ModuleState.h"
#include "platform/RtlText.h"
#include "racks/Rack.h"
#include "racks/RackView.h"
#include "reference/RefRegion.h"
#include "store/IOCellarBottles.h"
#include "store/IOCellarFields.h"
#include "store/IOCellarOpen.h"
#include "store/IOCellarTexts.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <map>

namespace
{

constexpr int kPageRecordCaseSize = 12;
constexpr int kMaxAlcohol10 = 250;
constexpr quint8 kRatingMarkTopBit = 0x80;
constexpr quint8 kRatingMarkLowBits = 0x7F;
// Applies to the merit setting of the Add-Wine page alone: a score of 69 leaves the edit empty, 70
// is shown. Rating marks have no such floor.
constexpr int kAddWineLeastShownMerit = 70;

// An empty setting counts as "Merit"; any other text selects the rating mark. Reading and showing
// both ask here, so a score goes back to the place it was shown from.
bool meritSetting()
{
    return IniProgram().VRLRatingOrMerit == QLatin1String("Merit") || IniProgram().VRLRatingOrMerit.isEmpty();
}

void setText(TCellar &record, TFieldNumber field, const QString &text)
{
    IOCellarSetFieldText(QString(), record, field, 0, text);
}

// Works on a copy because the entity decoder changes its argument in place; the stored text stays
// encoded.
QString decoded(const QString &stored)
{
    QString text = stored;
    StrDecodeEntities(text);
    return text;
}

// The first comma item of a winery details text, line breaks read as commas.
QString firstDetailsItem(const QString &details)
{
    // The pair goes first, so a Windows line break becomes one comma. Replacing the single
    // characters first would leave an empty item between two lines.
    QString text = details;
    text.replace(QLatin1String("\r\n"), QLatin1String(","));
    text.replace(QLatin1Char('\r'), QLatin1Char(','));
    text.replace(QLatin1Char('\n'), QLatin1Char(','));
    return platform::Trim(StrCSVFirst(text));
}

// Alcohol is kept in tenths of a percent, cut and not rounded, with the sign dropped: "13.59"
// gives 135. The cap comes before the cast because a larger number would not fit the byte: "30"
// gives 300 and is stored as 250.
quint8 alcohol10OfText(const QString &text)
{
    const double tenths = std::fabs(StrToFloatSafe(text) * 10.0);
    return quint8(std::min<double>(std::trunc(tenths), kMaxAlcohol10));
}

// Replaces the score in the low seven bits and leaves the top bit as it was. A mark of 0xDA (top
// bit and 90) given 85 becomes 0xD5. Seven bits hold 0 to 127.
void setRatingMark(TCellar &record, int v)
{
    quint8 &mark = record.WineData.Vintage.iAvgRatingMarkV;
    mark = quint8((mark & kRatingMarkTopBit) | (quint8(v) & kRatingMarkLowBits));
}

// Identity texts go through the field setter, which keeps them in storage form.
void setIdentity(TCellar &record, const QString &winery, const QString &label, const QString &variety,
                 const QString &region)
{
    setText(record, 170_fn, winery);
    setText(record, 171_fn, label);
    setText(record, 172_fn, MainTidyVariety(variety));
    setText(record, 173_fn, region);
    // The look-up is handed the record and not the text, so the typed region has to be stored
    // before it; its answer then replaces what was typed. An empty region skips this and stays
    // empty.
    if (!region.isEmpty()) setText(record, 173_fn, RefRegionFromRegnDat(record));
}

void setStockAndCase(TCellar &record, const QString &total)
{
    // Clamped before the cast so that a large number cannot wrap to a negative stock: "40000" is
    // stored as 32767, "-5" as 0.
    record.CellarData.nwQty = qint16(std::clamp(StrToIntSafe(total), 0, 32767));
    if (record.CellarData.nwBottlesPerCase == 0) record.CellarData.nwBottlesPerCase = kPageRecordCaseSize;
}

QString alcoholText(quint8 alcohol10)
{
    return alcohol10 == 0 ? QString() : QString::number(alcohol10 / 10.0, 'f', 1);
}

// Changes the record as well as the texts: a case size of 0 has to be replaced before the
// divisions below. A stock of 30 at 12 per case gives 2 cases, 6 bottles and a total of 30.
void caseTexts(TCellar &record, TPageNumberTexts &texts)
{
    if (record.CellarData.nwBottlesPerCase == 0) record.CellarData.nwBottlesPerCase = kPageRecordCaseSize;
    const int stock = record.CellarData.nwQty;
    const int perCase = record.CellarData.nwBottlesPerCase;
    texts.cases = QString::number(stock / perCase);
    texts.bottles = QString::number(stock % perCase);
    texts.total = QString::number(stock);
}

// The column or row labels of every rack of the open cellar, each label once, after an empty item.
QString rackLabelsCsv(bool columns)
{
    // The empty first item lets the user blank the field. It also means a size of 1 at the end
    // stands for "no label found", which is answered with an empty text so that the caller can put
    // its own fallback in.
    QStringList labels{QString()};
    TCellarRackList &racks = RackCellarRacks();
    for (int i = 0; i < racks.Count(); ++i) {
        const TCellarRack *rack = racks.GetRack(i);
        const int count = columns ? rack->GetColCount() : rack->GetRowCount();
        for (int k = 1; k <= count; ++k) {
            const QString label = columns ? RackColumnLabel(rack->sRackName(), k) : RackRowLabel(rack->sRackName(), k);
            if (!label.isEmpty() && !labels.contains(label)) labels.append(label);
        }
    }
    return labels.size() > 1 ? StrListToCSV(labels) : QString();
}

} // namespace

namespace
{

// The fields of the option slots as last looked up, with the settings they were found from: every fill of
// the pages asks for each slot, and each look-up compares captions and field names one by one.
struct TPageRecordsSlotFields {
    QStringList showFields;
    QStringList captions;
    QList<TFieldNumber> fields;
    // None is a valid look-up result, so `fields` alone cannot tell a slot that shows nothing from
    // one not looked up yet. Both lists are as long as `showFields`.
    QList<bool> known;
};

TPageRecordsSlotFields &pageRecordsSlotFields()
{
    static platform::TModuleState<TPageRecordsSlotFields> state("MainPageRecords");
    return state.get();
}

// The name may be a user caption, so it is turned into a field name before its index is sought. A
// blank name is None without any search.
TFieldNumber pageRecordsLookUpSlotField(const QString &name)
{
    if (platform::Trim(name).isEmpty()) return TFieldNumber::None;
    return InitFieldIndexOfName(InitFieldNameOfCaption(name));
}

} // namespace

TFieldNumber MainOptionSlotField(int slot)
{
    // A slot's field follows from the "Show Fields" setting and the user captions alone (the field names are
    // fixed): a change of either, in place or by another cellar's settings, looks every slot up again.
    TPageRecordsSlotFields &kept = pageRecordsSlotFields();
    const QStringList &showFields = IniProgram().ShowFields;
    const QStringList &captions = IniCellar().UserFieldCaptions;
    // A slot outside the setting reads as an empty name and so gives None. It must not reach the
    // kept lists, which have no item for it.
    if (slot < 0 || slot >= showFields.size()) return pageRecordsLookUpSlotField(showFields.value(slot));
    if (kept.showFields != showFields || kept.captions != captions) {
        kept.fields = QList<TFieldNumber>(showFields.size(), TFieldNumber::None);
        kept.known = QList<bool>(showFields.size(), false);
    }
    // Equal lists kept as copies of the settings' own compare as one pointer the next time.
    kept.showFields = showFields;
    kept.captions = captions;
    // Only the slot asked for is looked up; the others wait until their own first call.
    if (!kept.known.at(slot)) {
        kept.fields[slot] = pageRecordsLookUpSlotField(showFields.at(slot));
        kept.known[slot] = true;
    }
    return kept.fields.at(slot);
}

// Two-digit years get their century before they are packed into a byte: "7" becomes 2007 and "75"
// becomes 1975, while "1998" passes unchanged. An empty text fails the conversion and is no year,
// not 2000.
qint8 MainYearByteOfText(const QString &text)
{
    bool ok = false;
    int year = platform::Trim(text).toInt(&ok);
    if (!ok) return kNoYear;
    if (year >= 0 && year <= 50)
        year += 2000;
    else if (year > 50 && year < 100)
        year += 1900;
    return IOCellarYearToShortInt(year);
}

// The digit pattern is tested first, so a text with letters, such as a winery's name, never gets
// to the check-digit test.
bool MainIsValidBarcode(const QString &text)
{
    static const QRegularExpression digits(QStringLiteral("^[0-9]+$"));
    return digits.match(text).hasMatch() && MainBarcodeCheckDigitOK(text);
}

// For example " Merlot ,Syrah," becomes "Merlot, Syrah". Empty items inside the text are kept:
// "A,,B" becomes "A, , B".
QString MainTidyVariety(const QString &variety)
{
    QString text = platform::Trim(variety);
    if (text.endsWith(QLatin1Char(','))) text.chop(1);
    QStringList parts = text.split(QLatin1Char(','));
    for (QString &part : parts)
        part = platform::Trim(part);
    return parts.join(QStringLiteral(", "));
}

namespace
{

// A field whose text the page still shows as it was filled keeps its stored value: the page may show an
// amount without its decimals ("Hide Decimals Above"), and reading that back would lose the cents.
void setShownText(TCellar &record, TFieldNumber field, int bottle, const QString &text)
{
    // The comparison is with the field as the record gives it now, for the same bottle, so the
    // bottle index has to be the one the page was filled with.
    if (text != IOCellarGetFieldText(QString(), record, field, bottle))
        IOCellarSetFieldText(QString(), record, field, bottle, text);
}

void setShownValue(TCellar &record, const QString &text)
{
    if (text != IOCellarMoneyText(record, record.WineData.Wine.rValue))
        record.WineData.Wine.rValue = float(StrToFloatSafe(text));
}

} // namespace

bool MainAddWineTextsToRecord(const TAddWinePageTexts &texts, TCellar &record)
{
    // Taken before setIdentity overwrites the winery; the details check below needs the old name.
    const QString wineryBefore = decoded(record.WineData.Text.sWinery);
    record.wID = 0;
    record.WineData.Wine.bRedOrWhite = 0;
    for (const TPageOptionText &option : texts.options)
        setShownText(record, option.field, 0, option.text);

    record.sWineryDetails = texts.wineryDetails;
    // While the fields below are set, the record has details only if their first item is the
    // winery it had before. The page's own text is put back at the end, whatever this check
    // decided.
    if (firstDetailsItem(texts.wineryDetails) != wineryBefore) record.sWineryDetails.clear();
    setIdentity(record, texts.winery, texts.label, texts.variety, texts.region);
    record.CellarData.sCountry = InitCountryCodeOf(texts.country);

    const qint8 vintage = MainYearByteOfText(texts.vintage);
    record.WineData.Wine.iVintage = vintage;
    record.WineData.Vintage.iVintage = vintage;
    // Set after the options, so the pressed colour buttons replace anything an option field wrote
    // into the colour.
    record.WineData.Wine.bRedOrWhite = texts.colourBits;
    record.WineData.Vintage.iBest = MainYearByteOfText(texts.bestAt);

    const int v = StrToIntSafe(texts.merit);
    // With merit, 0 to 100 goes into both score bytes. With ratings, only the mark's low bits
    // change and the merit bytes keep their values.
    if (meritSetting()) {
        const int merit = std::clamp(v, 0, 100);
        record.WineData.Vintage.iVR = qint8(merit);
        record.WineData.Wine.iVR = quint8(merit);
    } else {
        setRatingMark(record, v);
    }
    record.WineData.Vintage.iAlcohol10 = alcohol10OfText(texts.alcohol);
    // An asterisk in the shown value is not part of the amount; it is removed before the text is
    // compared and read as a number.
    setShownValue(record, QString(texts.value).remove(QLatin1Char('*')));
    setStockAndCase(record, texts.total);
    record.CellarData.sBarcode = StrEscapeIfNeeded(texts.barcode);
    setText(record, 196_fn, texts.notes1);
    setText(record, 193_fn, texts.notes2);

    bool redisplay = false;
    // A barcode may have been typed or scanned into the winery field, wholly or in part: barcode
    // "1234" with winery "5670" joins to "12345670", which has a valid check digit. It then
    // becomes the barcode and the winery is emptied. An empty winery is left out, or every valid
    // barcode would ask for the page to be shown again.
    const QString winery = decoded(record.WineData.Text.sWinery);
    const QString typed = StrTrimLeadingZeros(texts.barcode + winery);
    if (!winery.isEmpty() && MainIsValidBarcode(typed)) {
        record.CellarData.sBarcode = typed;
        record.WineData.Text.sWinery.clear();
        redisplay = true;
    }
    record.sWineryDetails = platform::Trim(texts.wineryDetails);
    return redisplay;
}

void MainCellarTextsToRecord(const TCellarPageTexts &texts, TCellar &record)
{
    record.WineData.Wine.bRedOrWhite = 0;
    // Found from the tag still in the record, before the page's tag replaces it further down, so
    // the option texts go to the bottle the page was showing.
    const int bottle = MainTagBottleIndex(record);
    for (const TPageOptionText &option : texts.options)
        setShownText(record, option.field, bottle, option.text);

    setIdentity(record, texts.winery, texts.label, texts.variety, texts.region);
    record.CellarData.sCountry = texts.country.isEmpty() ? QString() : InitCountryCodeOf(texts.country);

    const qint8 vintage = MainYearByteOfText(texts.vintage);
    record.WineData.Wine.iVintage = vintage;
    record.WineData.Vintage.iVintage = vintage;
    record.WineData.Wine.bRedOrWhite = texts.colourBits;
    record.WineData.Vintage.iBest = MainYearByteOfText(texts.bestAt);

    const int v = StrToIntSafe(texts.merit);
    // 0 stays 0, anything else below 50 is raised to 50, and 100 is the ceiling: 30 becomes 50, 72
    // stays, 120 becomes 100. The Add-Wine pass only clamps to 0-100. The vintage's byte takes
    // this score under either setting, while the rating mark takes the number as typed.
    const int merit = v >= 100 ? 100 : v == 0 ? 0 : v < 50 ? 50 : v;
    record.WineData.Vintage.iVR = qint8(merit);
    if (meritSetting()) {
        record.WineData.Wine.iVR = quint8(merit);
        record.WineData.Wine.nbRating = quint8(merit);
    } else {
        setRatingMark(record, v);
    }
    record.WineData.Vintage.iAlcohol10 = alcohol10OfText(texts.alcohol);
    setShownValue(record, texts.value);
    setStockAndCase(record, texts.total);
    record.CellarData.sBarcode = StrEscapeIfNeeded(texts.barcode);
    record.CellarData.sTag = StrEscapeIfNeeded(texts.tag);

    auto notes = [](const QString &text) {
        // The HTML is stripped first, so the entities written for the plus signs do not go through
        // the stripping.
        return StrStripHtml(text).replace(QLatin1Char('+'), QLatin1String("&#43;"));
    };
    setText(record, 196_fn, notes(texts.notes1));
    setText(record, 193_fn, notes(texts.notes2));
    IOCellarSetWineLogText(QString(), record, texts.wineLog);
}

// The barcode is tried before the tag, and a record that matches neither is left untouched. With
// tag "A1" and winery "2", a cellar that has the tag "A12" gets that tag and an empty winery. Tags
// must match exactly, including case.
bool MainCellarTakeOverWinery(TCellar &record, const QStringList &cellarTags)
{
    const QString winery = decoded(record.WineData.Text.sWinery);
    if (winery.isEmpty()) return false;
    const QString barcode = decoded(record.CellarData.sBarcode) + winery;
    if (MainIsValidBarcode(barcode)) {
        record.CellarData.sBarcode = barcode;
        record.WineData.Text.sWinery.clear();
        return true;
    }
    const QString tag = decoded(record.CellarData.sTag) + winery;
    if (cellarTags.contains(tag)) {
        record.CellarData.sTag = StrEscapeIfNeeded(tag);
        record.WineData.Text.sWinery.clear();
        return true;
    }
    return false;
}

namespace
{

// Field numbers against the cellar's lists. MainFieldListIsCellars and MainFieldDropDownCsv both
// read this map, so one entry here serves the two of them.
const std::map<int, TDropdownList> &pageRecordsCellarLists()
{
    static const std::map<int, TDropdownList> userLists = {
        {16, TDropdownList::Location},     {13, TDropdownList::BottleSize},  {24, TDropdownList::UserField3},
        {77, TDropdownList::UserField4},   {78, TDropdownList::UserField5},  {79, TDropdownList::UserField6},
        {189, TDropdownList::UserField7},  {190, TDropdownList::UserField8}, {191, TDropdownList::UserField9},
        {192, TDropdownList::UserField10}, {216, TDropdownList::RackName}};
    return userLists;
}

} // namespace

bool MainFieldListIsCellars(TFieldNumber field)
{
    return pageRecordsCellarLists().count(FieldNumberValue(field)) != 0;
}

QString MainFieldDropDownCsv(TFieldNumber field)
{
    const std::map<int, TDropdownList> &userLists = pageRecordsCellarLists();
    const int n = FieldNumberValue(field);
    switch (n) {
    case 14:
    case 175:
        // The leading comma makes an empty first item, with which the field can be blanked.
        return QStringLiteral(",Red,White,Blush,Sparkling,Other");
    case 82:
        return QStringLiteral(",1,3,6,12");
    case 267:
    case 268:
    case 81:
    case 80:
    case 12:
    case 17:
    case 31:
        return kDateFieldList;
    default:
        break;
    }
    const auto list = userLists.find(n);
    QString csv;
    if (n == 217 || n == 218)
        csv = rackLabelsCsv(n == 217);
    else if (list != userLists.end())
        csv = StrListToCSV(IOCellarDropdownList(list->second));
    // A field without a list, or with an empty one, still gets a text, so an empty `csv` in
    // TOptionFieldKind is left for dates and for lists put off until later.
    return csv.isEmpty() ? QStringLiteral(" ,") : csv;
}

TOptionFieldKind MainOptionFieldKind(TFieldNumber field, bool listLater)
{
    const int n = FieldNumberValue(field);
    // Field 82 is treated as a user field although its list is fixed. It is not in the cellar's
    // map, so its list is never put off.
    const bool userField = InitFieldNameOfIndex(field).contains(QLatin1String("User Field")) || n == 82;
    // A user field is never a date field, so its kind needs no list: the cellar's lists, made from every
    // record, wait until a combo asks for its items.
    if (listLater && userField && MainFieldListIsCellars(field)) {
        TOptionFieldKind kind;
        kind.isDropDown = true;
        kind.csvLater = true;
        return kind;
    }
    const QString list = MainFieldDropDownCsv(field);
    TOptionFieldKind kind;
    // The date marker travels as list text. User fields are ruled out so that a list that happens
    // to read the same is not taken for a date.
    if (list == kDateFieldList && !userField) {
        kind.isDate = true;
        return kind;
    }
    // Fields that are not drop-downs carry their list too, as the look-up list of a plain edit.
    kind.isDropDown = userField || n == 14 || n == 216;
    kind.csv = list;
    return kind;
}

QString MainOptionFieldValue(TCellar &record, TFieldNumber field, int bottle)
{
    if (FieldNumberValue(field) == 14) {
        const QString name = IOCellarColourName(QChar(), record.WineData.Wine.bRedOrWhite);
        // An unknown colour is shown as an empty field, not as a question mark.
        return name == QLatin1String("?") ? QString() : name;
    }
    return MainRecordFieldText(record, field, bottle);
}

QString MainOptionCaption(TFieldNumber field)
{
    QString caption = InitFieldCaptionOfIndex(field);
    caption.replace(QLatin1String("Row-Column"), QLatin1String("R-C"), Qt::CaseInsensitive);
    caption.replace(QLatin1String("Column-Row"), QLatin1String("C-R"), Qt::CaseInsensitive);
    return caption;
}

QString MainRecordFieldText(TCellar &record, TFieldNumber field, int bottle)
{
    return IOCellarGetFieldText(QString(), record, field, bottle);
}

int MainTagBottleIndex(TCellar &record)
{
    if (record.CellarData.sTag.isEmpty()) return 0;
    // A negative index becomes 0, so a tag that is not found falls back to the first bottle and
    // callers never index below it.
    return std::max(IOCellarBottleIndexOfTag(QString(), record, decoded(record.CellarData.sTag)), 0);
}

TPageNumberTexts MainCellarNumberTexts(TCellar &record)
{
    TPageNumberTexts texts;
    const TVintage &v = record.WineData.Vintage;
    if (v.iVintage != kNoYear) texts.vintage = IOCellarYearText(v.iVintage);
    texts.bestAt = IOCellarYearText(v.iBest);
    texts.alcohol = alcoholText(v.iAlcohol10);
    // A record without winery, label and variety counts as blank, and its merit of 50 is hidden; a
    // blank record with 80 still shows "80", and a named one shows its 50. A rating mark shows
    // only for a named record, and a score of 0 never does.
    const bool named = !(record.WineData.Text.sWinery.isEmpty() && record.WineData.Text.sLabel.isEmpty() &&
                         record.WineData.Text.sVariety.isEmpty());
    if (!meritSetting()) {
        const int mark = v.iAvgRatingMarkV & kRatingMarkLowBits;
        if (named && mark != 0) texts.merit = QString::number(mark);
    } else if (v.iVR != 0 && (named || v.iVR != 50)) {
        texts.merit = QString::number(v.iVR);
    }
    texts.value = MainRecordFieldText(record, 177_fn, 0);
    caseTexts(record, texts);
    return texts;
}

TPageNumberTexts MainAddWineNumberTexts(TCellar &record)
{
    TPageNumberTexts texts;
    const TVintage &v = record.WineData.Vintage;
    // Without a vintage, best year and alcohol stay empty here too, whereas the Cellar page shows
    // them regardless.
    if (v.iVintage != kNoYear) {
        texts.vintage = IOCellarYearText(v.iVintage);
        texts.bestAt = IOCellarYearText(v.iBest);
        texts.alcohol = alcoholText(v.iAlcohol10);
    }
    if (meritSetting()) {
        // Worked out from two score bytes together, not read from the merit byte alone as on the
        // Cellar page.
        const int merit = RatingTo100(v.iVR, record.WineData.Wine.nbRating);
        if (merit >= kAddWineLeastShownMerit) texts.merit = QString::number(merit);
    } else {
        const int mark = v.iAvgRatingMarkV & kRatingMarkLowBits;
        if (mark != 0) texts.merit = QString::number(mark);
    }
    texts.value = MainRecordFieldText(record, 3_fn, 0);
    caseTexts(record, texts);
    return texts;
}
