/*
 * Walks the open cellar row by row, looks each wine up in the reference and stores the suggestions
 * the user accepts; a missing colour or wine ID can be stored without asking. One row passes
 * through updateWine: choose and load a country, find the wine or at least its winery, fill the
 * suggestions, compare both sides, ask, write, and read back. The dialog model lives in TWalk for
 * the whole walk, so texts of one wine must be reset before the next. The loaded reference country
 * is shared state that the lookups switch, so the walk notes it at the start and loads it again at
 * the end.
 */
#include "reference/RefUpdateFromGuide.h"

#include "foundation/Confirm.h"
#include "foundation/Country.h"
#include "foundation/FieldNames.h"
#include "foundation/IniSettings.h"
#include "foundation/Logger.h"
#include "foundation/Main.h"
#include "foundation/StrListFile.h"
#include "foundation/StrUtil.h"
#include "foundation/TConfirm.h"
#include "foundation/Util.h"
#include "platform/Clock.h"
#include "platform/RtlText.h"
#include "platform/StringList.h"
#include "reference/RefInit.h"
#include "reference/RefMatch.h"
#include "reference/RefNormalise.h"
#include "reference/RefRegion.h"
#include "reference/RefWinery.h"
#include "reference/TRefDataClass.h"
#include "reference/TRefStringListClass.h"
#include "store/IOCellar.h"
#include "store/IOCellarFields.h"
#include "store/Undo.h"

namespace
{

constexpr int kProgressBar = 16;
// Both sides use this limit, so a merit of 68 or less is an empty text in the cellar column and in
// the suggestion alike, while 69 appears as "69".
constexpr int kMeritShownAbove = 68;

// The fields the suggestions read and write.
constexpr TFieldNumber kFieldValue{3};
// Fields 86 to 88 are only read, from the reference record, as estimates; the accepted texts go
// into the cellar wine's own date fields 200 to 202.
constexpr TFieldNumber kFieldEstTasteNext{86};
constexpr TFieldNumber kFieldEstHoldTil{87};
constexpr TFieldNumber kFieldEstDrinkBy{88};
constexpr TFieldNumber kFieldMerit{176};
constexpr TFieldNumber kFieldBest{178};
constexpr TFieldNumber kFieldTasteNext{200};
constexpr TFieldNumber kFieldHoldTil{201};
constexpr TFieldNumber kFieldDrinkBy{202};

QString field(TCellar &record, TFieldNumber number)
{
    return IOCellarGetFieldText(QString(), record, number, 0);
}

void setField(TCellar &record, TFieldNumber number, const QString &text)
{
    IOCellarSetFieldText(QString(), record, number, 0, text);
}

// Besides kNoYear the two lowest byte values, -128 and -127, count as no year. Year arithmetic on
// these bytes is done only after this test.
bool hasYear(qint8 yearByte)
{
    return yearByte != kNoYear && yearByte >= -126;
}

// A wine with no colour bit and one with all of them are treated alike: neither says which colour
// it is, so the reference may fill it in.
bool isColourUnknown(quint8 bits)
{
    return bits == 0 || bits == kColourAll;
}

bool isVarietal(const QString &variety)
{
    return !variety.isEmpty() && platform::UpperAscii(variety) != QLatin1String("BLEND");
}

QString meritText(int merit)
{
    return merit <= kMeritShownAbove ? QString() : QString::number(merit);
}

QString decoded(const QString &text)
{
    QString t = text;
    StrDecodeEntities(t);
    return t;
}

// Switches the shared reference data. Wine indexes and winery numbers belong to the loaded
// country, so one obtained before a switch must not be used after it.
void loadCountry(const QString &country)
{
    if (IniReference().Country != country) RefInitData(country);
}

void showProgress(int position, int count)
{
    TConfirm &confirm = ConfirmObject();
    confirm.iThisProgressId = kProgressBar;
    confirm.sThisProgressText = QStringLiteral("Updating");
    confirm.sThisProgressHint = QStringLiteral("Updating cellar wine information from the wine guide");
    confirm.iThisProgressMin = 0;
    confirm.iThisProgressMax = count;
    confirm.iThisProgressPos = position;
}

// Clears the bar only while it still carries this walk's ID, so a progress display that another
// task has put there since is left alone.
void endProgress()
{
    TConfirm &confirm = ConfirmObject();
    if (confirm.iThisProgressId != kProgressBar) return;
    confirm.iThisProgressId = 0;
    confirm.sThisProgressText.clear();
    confirm.sThisProgressHint.clear();
}

void waitCursor(bool on)
{
    const auto &hook = on ? MainHooks().WaitCursorOn : MainHooks().WaitCursorOff;
    if (hook) hook();
}

void clearCellarPage()
{
    if (MainHooks().ClearCellarPage) MainHooks().ClearCellarPage();
}

// Without the main window's hook only the stored peak year is returned, so there is no estimate
// and no "*" to strip.
QString peakText(const TCellar &record)
{
    if (UpdateNeighbours().MainPeakText) return UpdateNeighbours().MainPeakText(record);
    return IOCellarYearText(record.WineData.Vintage.iBest);
}

// The listed form of a country code, or empty when the code is not listed.
QString listedCountry(const QString &code)
{
    const QStringList &codes = CountryState().InitCountryCodes;
    const qsizetype j = platform::ListIndexOf(codes, code);
    return j >= 0 ? codes.at(j) : QString();
}

// The country whose reference holds the wine's winery: the region's country, the wine's, or the
// reference country the walk started with.
QString chooseCountry(const TCellar &h, const QString &winery, const QString &startCountry)
{
    // The region's first three characters are tried as a country code. Each candidate tested below
    // gets loaded by UpdateFirstWineOfWinery, so the loaded country may change several times here;
    // the caller loads the returned one itself.
    QString c = listedCountry(platform::Trim(RefRegionFromRegnDat(h).left(3)));
    if (c.isEmpty()) c = startCountry;
    for (const QString &candidate : {c, h.CellarData.sCountry, startCountry})
        if (!candidate.isEmpty() && UpdateFirstWineOfWinery(winery, candidate) > 0) return candidate;
    return startCountry;
}

// Names and vintage come in separately because the names may be those of a matched reference wine,
// while the vintage searched for stays that of the cellar wine.
TWineFilter queryOf(const TWineStrings &names, const TVintage &vintage)
{
    TWineFilter q = BlankWineFilter();
    q.Text.sWinery = names.sWinery;
    q.Text.sLabel = names.sLabel;
    q.Text.sVariety = names.sVariety;
    q.Vintage.iVintage = vintage.iVintage;
    return q;
}

// The colour of the winery's first wine of the variety, else of any wine of the variety; 0 when none.
quint8 colourOfVariety(const QString &winery, const QString &variety)
{
    const QString v = StrEscapeIfNeeded(variety);
    const QStringList &varieties = RefVarieties().StringList();
    const TRefDatabase &db = RefDb();
    QStringList wines;
    RefWinesOfWinery(StrEscapeIfNeeded(winery), wines);
    // The winery's own wines go first, since their colour for the variety is the closer evidence.
    // The first wine of the variety decides, even if its colour is 0; the scan of the whole
    // country runs only when the winery has no such wine.
    for (const QString &i : std::as_const(wines)) {
        const TWine &w = db._amWine[std::size_t(i.toInt())];
        if (w.wIDVariety < varieties.size() && platform::SameTextAscii(varieties.at(w.wIDVariety), v))
            return w.bRedOrWhite;
    }
    // Wine records are counted from 1, and the second bound keeps the index inside the array if
    // the count is larger.
    for (int i = 1; i <= db._iWines && i < int(db._amWine.size()); ++i) {
        const TWine &w = db._amWine[std::size_t(i)];
        if (w.wIDVariety < varieties.size() && platform::SameTextAscii(varieties.at(w.wIDVariety), v))
            return w.bRedOrWhite;
    }
    return 0;
}

// Tells whether a row still holds the same wine. The comparison is exact, including case, and
// leaves the vintage out.
bool sameNames(const TCellar &a, const TCellar &b)
{
    const TWineStrings &x = a.WineData.Text, &y = b.WineData.Text;
    return x.sWinery == y.sWinery && x.sLabel == y.sLabel && x.sVariety == y.sVariety;
}

QString wineName(const TCellar &h)
{
    QStringList parts;
    if (hasYear(h.WineData.Vintage.iVintage)) parts << IOCellarYearText(h.WineData.Vintage.iVintage);
    for (const QString &name : {h.WineData.Text.sWinery, h.WineData.Text.sLabel, h.WineData.Text.sVariety})
        if (!platform::Trim(name).isEmpty()) parts << platform::Trim(name);
    return decoded(parts.join(QLatin1Char(' ')));
}

// The cellar side of the dialog for the wine.
void showCellarSide(TDlgUpdateModel &m, TCellar &h, const TCellar &normalised)
{
    // The model is reused, so the "Peak *" label that an estimate may have set for the previous
    // wine has to be put back.
    m.LabelReferencePeak = QStringLiteral("Peak");
    m.LabelReferenceMerit = QStringLiteral("Merit");
    m.LabelCellarWine = wineName(h);
    m.cellar[kUpdatePeak] = IOCellarYearText(h.WineData.Vintage.iBest);
    m.cellar[kUpdateTasteNext] = field(h, kFieldTasteNext);
    m.cellar[kUpdateHoldTil] = field(h, kFieldHoldTil);
    m.cellar[kUpdateDrinkBy] = field(h, kFieldDrinkBy);
    m.cellar[kUpdateMerit] = meritText(h.WineData.Vintage.iVR);
    // The same text form as the suggestion, so that an equal value never counts as a difference.
    m.cellar[kUpdateValue] = field(h, kFieldValue);
    m.cellar[kUpdateBarcode] = h.CellarData.sBarcode;
    m.MemoCellarWineryDetails = RefWineryDetailsText(normalised, 1);
    if (UpdateNeighbours().MainShowCellarSearch) UpdateNeighbours().MainShowCellarSearch(h);
}

// Whether a checked suggestion differs from the cellar.
bool differs(const TDlgUpdateModel &m)
{
    // Reference details that are empty are no difference. Details can bring up the dialog, but
    // they are for reading: applySuggestions stores none of them.
    const QString details = platform::Trim(m.MemoReferenceWineryDetails);
    if (m.CheckboxDetails && !details.isEmpty() && details != platform::Trim(m.MemoCellarWineryDetails)) return true;
    // These items are compared as plain text. An empty suggestion has been replaced by the
    // cellar's text before this call, so it cannot count as a difference.
    for (int item : {kUpdatePeak, kUpdateHoldTil, kUpdateTasteNext, kUpdateDrinkBy, kUpdateMerit, kUpdateValue})
        if (m.checked[std::size_t(item)] && m.reference[std::size_t(item)] != m.cellar[std::size_t(item)]) return true;
    // A barcode counts only when there is one to apply.
    return m.checked[kUpdateBarcode] && !m.reference[kUpdateBarcode].isEmpty() &&
           StrDigitsToInt(m.reference[kUpdateBarcode]) != StrDigitsToInt(m.cellar[kUpdateBarcode]);
}

// The checked suggestions that are not empty, put into the wine.
void applySuggestions(const TDlgUpdateModel &m, TCellar &h)
{
    auto wanted = [&m](TUpdateItem item) {
        return m.checked[std::size_t(item)] && !m.reference[std::size_t(item)].isEmpty();
    };
    if (wanted(kUpdatePeak)) h.WineData.Vintage.iBest = IOCellarYearToShortInt(StrToIntSafe(m.reference[kUpdatePeak]));
    if (wanted(kUpdateMerit)) h.WineData.Vintage.iVR = qint8(StrToIntSafe(m.reference[kUpdateMerit]));
    if (wanted(kUpdateValue)) {
        h.WineData.Wine.rValue = float(StrToFloatSafe(StrNormaliseDecimal(m.reference[kUpdateValue])));
        // The year byte next to the value is set to the current year whenever a value is applied,
        // so the two must be changed together.
        h.WineData.Wine.iWineDataYr = IOCellarYearToShortInt(platform::Today().year());
    }
    if (wanted(kUpdateBarcode)) h.CellarData.sBarcode = m.reference[kUpdateBarcode];
    if (wanted(kUpdateTasteNext)) setField(h, kFieldTasteNext, m.reference[kUpdateTasteNext]);
    if (wanted(kUpdateHoldTil)) setField(h, kFieldHoldTil, m.reference[kUpdateHoldTil]);
    if (wanted(kUpdateDrinkBy)) setField(h, kFieldDrinkBy, m.reference[kUpdateDrinkBy]);
}

// Whether the stored record now holds what was applied.
bool written(int row, TCellar &h)
{
    TCellar stored;
    // A row that can't be read or now holds other names counts as not written. The colour, wine ID
    // and country are not compared, so a difference there goes unnoticed.
    if (!IOCellarReadRecord(QString(), stored, row) || !sameNames(stored, h)) return false;
    const TVintage &a = stored.WineData.Vintage, &b = h.WineData.Vintage;
    // The value as text: the cellar keeps it to the cent.
    return a.iBest == b.iBest && a.iVR == b.iVR && field(stored, kFieldValue) == field(h, kFieldValue) &&
           stored.CellarData.sBarcode == h.CellarData.sBarcode &&
           field(stored, kFieldTasteNext) == field(h, kFieldTasteNext) &&
           field(stored, kFieldHoldTil) == field(h, kFieldHoldTil) &&
           field(stored, kFieldDrinkBy) == field(h, kFieldDrinkBy);
}

// The suggestions from the reference wine found.
void suggestFromWine(TDlgUpdateModel &m, TCellar &h, TCellar &p)
{
    const TVintage &pv = p.WineData.Vintage;
    const TVintage &hv = h.WineData.Vintage;
    // The reference knows the vintage but not its peak, so the peak text of the cellar wine itself
    // is used. A "*" marks an estimate; it moves to the label because the suggestion must remain a
    // bare year to be compared and stored.
    if (hasYear(pv.iVintage) && !hasYear(pv.iBest) && hasYear(hv.iVintage)) {
        QString peak = peakText(h);
        if (peak.contains(QLatin1Char('*'))) {
            m.LabelReferencePeak = QStringLiteral("Peak *");
            peak.remove(QLatin1Char('*'));
        }
        m.reference[kUpdatePeak] = platform::Trim(peak);
    } else if (hasYear(pv.iVintage) && hasYear(pv.iBest) && hasYear(hv.iVintage)) {
        // Carries the time to peak over to the cellar's vintage: a 2005 reference wine peaking in
        // 2015 gives 2015 - 2005 + 2008 = 2018 for a 2008 wine. All three are year bytes with the
        // same offset, so the result is one too.
        m.reference[kUpdatePeak] = IOCellarYearText(qint8(pv.iBest - pv.iVintage + hv.iVintage));
    }

    // The reference value is brought to the cellar's bottle size before either branch below reads
    // it. A value of 20 becomes 44 for a 1.5 l bottle, whose factor is 2.2 if the rating byte is
    // 0.
    p.WineData.Wine.rValue =
        float(p.WineData.Wine.rValue * UpdateBottleFactor(h.CellarData.sBottleSize, p.WineData.Wine.ixMyRating));

    // Merit and value are taken over directly only for the same vintage, and only if the scaled
    // value exceeds 0.5. The replacements for zero ratings go into p first because the merit text
    // is then read from p.
    if (pv.iVintage == hv.iVintage) {
        if (p.WineData.Wine.rValue > 0.5f) {
            if (p.WineData.Wine.iVR == 0) p.WineData.Wine.iVR = p.WineData.Wine.nbRating;
            if (hasYear(pv.iVintage) && p.WineData.Vintage.iVR == 0) p.WineData.Vintage.iVR = 6;
            const QString merit = field(p, kFieldMerit);
            m.reference[kUpdateMerit] = StrToIntSafe(merit) <= kMeritShownAbove ? QString() : merit;
            m.reference[kUpdateValue] = field(p, kFieldValue);
        }
    } else {
        // Another vintage's value is only a stand-by for a wine that has none. The cellar text was
        // taken earlier, so a filled-in value shows up as a difference, whereas an existing value
        // is suggested unchanged.
        if (h.WineData.Wine.rValue == 0.0f) h.WineData.Wine.rValue = p.WineData.Wine.rValue;
        m.reference[kUpdateValue] = field(h, kFieldValue);
    }

    // The suggested peak goes into the reference record before the three estimated dates are read
    // from it, so that they are read with that peak in place.
    setField(p, kFieldBest, m.reference[kUpdatePeak]);
    m.reference[kUpdateTasteNext] = field(p, kFieldEstTasteNext);
    m.reference[kUpdateHoldTil] = field(p, kFieldEstHoldTil);
    m.reference[kUpdateDrinkBy] = field(p, kFieldEstDrinkBy);
}

// The suggestions when only the winery is known: the colour of its variety and the peak estimate.
void suggestFromWinery(TDlgUpdateModel &m, TCellar &h)
{
    const TWineStrings &names = h.WineData.Text;
    // Only a wine of a named variety may take the colour found; an empty variety or "BLEND" says
    // nothing about colour. This comes before the peak estimate, which receives the colour.
    if (isColourUnknown(h.WineData.Wine.bRedOrWhite)) {
        const quint8 colour = colourOfVariety(names.sWinery, names.sVariety);
        if (colour != 0 && isVarietal(names.sVariety)) h.WineData.Wine.bRedOrWhite = colour;
    }
    if (!isVarietal(names.sVariety)) return;
    // The estimate is asked for a fresh record holding just winery, variety, colour and vintage,
    // so the label and other details of the cellar wine play no part in it.
    TCellar made = BlankCellarRecord();
    made.WineData.Text.sWinery = names.sWinery;
    made.WineData.Text.sVariety = names.sVariety;
    made.WineData.Wine.bRedOrWhite = h.WineData.Wine.bRedOrWhite;
    made.WineData.Vintage = h.WineData.Vintage;
    QString peak = peakText(made);
    peak.remove(QLatin1Char('*'));
    m.reference[kUpdatePeak] = platform::Trim(peak);
}

// State that lasts for the whole walk: the model with its check boxes, the "Change All" answer
// that silences the dialog for later wines, and the figures for the final report.
struct TWalk {
    TDlgUpdateModel model;
    bool changeAll = false;
    bool cancelled = false;
    int updated = 0;
    QStringList notWritten;
};

// One wine of the walk.
void updateWine(TWalk &walk, int row, const QString &startCountry)
{
    TDlgUpdateModel &m = walk.model;
    TCellar h;
    if (!IOCellarReadRecord(QString(), h, row)) return;
    // Three copies with separate roles: h collects the changes, i has normalised names for
    // searching, and j stays as the record was read, so that a write can detect a change made in
    // the meantime.
    TCellar i = h;
    TCellar j = h;
    RefNormaliseWineNames(i, true);
    TWineFilter query = queryOf(i.WineData.Text, h.WineData.Vintage);

    showCellarSide(m, h, i);
    const TWineStrings &hn = h.WineData.Text;
    if (hn.sWinery.isEmpty() && hn.sLabel.isEmpty() && hn.sVariety.isEmpty()) return;

    const QString country = chooseCountry(h, i.WineData.Text.sWinery, startCountry);
    // The chosen country is set in h itself, so any later write of h stores it in the cellar as
    // well.
    h.CellarData.sCountry = country;
    i.CellarData.sCountry = country;
    loadCountry(country);
    if (m.MemoCellarWineryDetails.isEmpty()) m.MemoCellarWineryDetails = RefWineryDetailsText(h, 1);

    TCellar p;
    // The search widens step by step: first the normalised names, then the names of the wine with
    // the same ID or barcode, then those names normalised once more. Each step searches with the
    // cellar's vintage and runs only if the one before found nothing.
    int found = RefFindWineExact(query, p);
    if (found <= 0) {
        p = BlankCellarRecord();
        p.WineData.Text = query.Text;
        p.WineData.Wine.iVRLWineID = i.WineData.Wine.iVRLWineID;
        p.CellarData.sBarcode = i.CellarData.sBarcode;
        const int matched = RefConsensusIndexOfVRLIDorBarcode(p);
        if (matched > 0) {
            ID2Record(p, matched, 0);
            query = queryOf(p.WineData.Text, h.WineData.Vintage);
            found = RefFindWineExact(query, p);
        }
    }
    if (found <= 0) {
        RefNormaliseWineNames(p, true);
        query = queryOf(p.WineData.Text, h.WineData.Vintage);
        found = RefFindWineExact(query, p);
    }
    if (found <= 0) RefIndexOfWineStrings(p, query.Text);

    if (found > 0) {
        bool colourStep = false, idStep = false;
        if (isVarietal(query.Text.sVariety) && isColourUnknown(h.WineData.Wine.bRedOrWhite)) {
            h.WineData.Wine.bRedOrWhite = p.WineData.Wine.bRedOrWhite;
            colourStep = true;
        }
        // An ID up to 49 counts as not assigned and is replaced by that of the wine found.
        if (h.WineData.Wine.iVRLWineID <= 49) {
            h.WineData.Wine.iVRLWineID = p.WineData.Wine.iVRLWineID;
            idStep = true;
        }
        // Stored at once, before any dialog, so the colour or ID is kept even if the user ignores
        // the suggestions. An ID that came back as 0 does not trigger this write.
        if ((idStep && h.WineData.Wine.iVRLWineID != 0) || (!idStep && colourStep)) {
            IOCellarModifyRecordIfUnchanged(QString(), h, row, j);
            // The later write compares the row with j, so j has to follow what was just stored;
            // otherwise this walk's own write would look like a change by someone else.
            j = h;
        }
    } else {
        // No wine matched, but any wine of the winery can still supply the winery details. If the
        // chosen country lacks the winery too, there is nothing to suggest.
        const int first = UpdateFirstWineOfWinery(hn.sWinery, country);
        if (first <= 0) return;
        ID2Record(p, first, 0);
    }

    m.MemoReferenceWineryDetails = RefWineryDetailsFromReference(p, 1);
    // Removes the previous wine's suggestions; the helpers below fill only the items they have an
    // answer for.
    m.reference.fill(QString());
    if (found > 0)
        suggestFromWine(m, h, p);
    else
        suggestFromWinery(m, h);

    // An item without a suggestion takes the cellar's text, so the dialog shows no gap and
    // differs() sees no change.
    for (int item : {kUpdatePeak, kUpdateMerit, kUpdateValue, kUpdateHoldTil, kUpdateTasteNext, kUpdateDrinkBy})
        if (m.reference[std::size_t(item)].isEmpty()) m.reference[std::size_t(item)] = m.cellar[std::size_t(item)];
    if (!m.cellar[kUpdateBarcode].isEmpty()) {
        m.reference[kUpdateBarcode] = MainNormaliseBarcode(m.cellar[kUpdateBarcode]);
        if (m.reference[kUpdateBarcode].isEmpty()) m.cellar[kUpdateBarcode] = p.CellarData.sBarcode;
    }

    if (!differs(m)) return;
    if (!walk.changeAll) {
        // The wait cursor is lifted while the user has to answer and set again for the rest of the
        // walk.
        waitCursor(false);
        platform::DialogRequest request;
        request.caption = QStringLiteral("Update Cellar from Reference");
        const auto answer = platform::RunForm(kDlgUpdateForm, request, m);
        waitCursor(true);
        // The check boxes and any edited suggestion stay as the user left them.
        m = answer.payload;
        // "Change All" also applies to the current wine, which goes on to the write below. Ignore
        // leaves only this wine; any other answer, such as closing the dialog with Cancel, ends
        // the walk, and wines already updated stay so.
        if (answer.result() == kUpdateChangeAll) {
            walk.changeAll = true;
        } else if (answer.result() != kUpdateChange) {
            walk.cancelled = answer.result() != kUpdateIgnore;
            return;
        }
    }

    applySuggestions(m, h);
    // The dialog may have been open for long, so the row is read again. If it holds another wine
    // by now nothing is written, and the check by written() below then puts the wine on the list
    // of those not updated.
    TCellar again;
    IOCellarReadRecord(QString(), again, row);
    if (sameNames(again, j)) {
        IOCellarStampModified(h);
        IOCellarModifyRecordIfUnchanged(QString(), h, row, j);
    }
    // Only a wine whose change reached the cellar counts and goes to the rules.
    if (!written(row, h)) {
        LogTrace(QStringLiteral("DoUpdateCellarFromGuide: not written ") + QString::number(row) + QLatin1Char(' ') +
                 wineName(h));
        walk.notWritten << wineName(h);
        return;
    }
    if (UpdateNeighbours().RuleProcessEvent) UpdateNeighbours().RuleProcessEvent(QStringLiteral("Modified"), row);
    ++walk.updated;
}

QString reportText(const TWalk &walk)
{
    // "All wines were up to date" needs both counts empty. With no update but one failed write the
    // text starts with "0 wines updated" and then names the wine.
    QString text = walk.updated == 0 && walk.notWritten.isEmpty()
                       ? QStringLiteral("All wines were up to date")
                       : QString::number(walk.updated) + QStringLiteral(" wines updated");
    if (!walk.notWritten.isEmpty())
        text += QStringLiteral("\r\nNot updated, changed while the update ran: ") +
                walk.notWritten.join(QStringLiteral(", "));
    return text;
}

} // namespace

void DoUpdateCellarFromGuide()
{
    LogTrace(QStringLiteral("> DoUpdateCellarFromGuide"));
    TWalk walk;
    // Kept for two uses: the last candidate when a wine's country is chosen, and the country to
    // load again when the walk is over.
    const QString startCountry = IniReference().Country;
    waitCursor(true);
    UndoClear();
    clearCellarPage();
    bool terminated = false;
    int n = 0;
    {
        // Held for the walk, so that no background display reads the records it changes.
        TMainBusyGuard busy(MainState().MainDisplayCounter);
        if (IOCellarIsOpen()) {
            n = IOCellarRecordCount(QString(), BlankCellarRecord());
            UtilLongTaskBegin();
            showProgress(0, n);
            for (int row = 1; row <= n && !walk.cancelled; ++row) {
                showProgress(row, n);
                // Leaves the loop rather than the function, so the long task is ended, the country
                // restored and the progress bar cleared even when the application is closing.
                if (UtilAppTerminating()) {
                    terminated = true;
                    break;
                }
                if (UpdateNeighbours().MainSelectCellarPage) UpdateNeighbours().MainSelectCellarPage();
                updateWine(walk, row, startCountry);
            }
            UtilLongTaskEnd();
        }
        waitCursor(false);
        // Done while the busy guard still holds, so background displays resume only with the
        // original country loaded.
        loadCountry(startCountry);
    }
    UndoClear();
    clearCellarPage();
    waitCursor(false);
    endProgress();
    // No report for an empty or closed cellar, after Cancel, or while the application is closing.
    if (n != 0 && !walk.cancelled && !terminated) ConfirmMsgText(reportText(walk));
    LogTrace(QStringLiteral("< DoUpdateCellarFromGuide"));
}

// Leaves the given country loaded, which callers must reckon with. The exact name is looked up in
// the index first; only if it is missing are the wines scanned without regard to case, which is
// slower but returns the lowest matching index.
int UpdateFirstWineOfWinery(const QString &winery, const QString &country)
{
    loadCountry(country);
    const QString stored = StrEscapeIfNeeded(winery);
    if (RefData().RefWineryExists(stored)) return RefFirstIndexOfWinery(RefWineryIndex(stored));
    const QString upper = stored.toUpper();
    const QStringList &names = RefData().sWineryName();
    const TRefDatabase &db = RefDb();
    for (int i = 1; i <= db._iWines && i < int(db._amWine.size()); ++i) {
        const int w = db._amWine[std::size_t(i)].wIDWinery;
        if (w < names.size() && names.at(w).toUpper() == upper) return i;
    }
    return 0;
}

double UpdateBottleFactor(const QString &bottleSize, quint8 myRating)
{
    double f = 1.0;
    QString t = bottleSize;
    t.replace(QLatin1String(" ml"), QLatin1String("ml"));
    t.replace(QLatin1String(" l"), QLatin1String("l"));
    // Litres are turned into millilitres by text: "1.5 l" becomes "1.5l", "1.5000ml", then
    // "1500ml", while "3 l" becomes "3000ml". Sizes already in ml contain an "m" and skip this.
    if (!t.contains(QLatin1Char('m')) && t.contains(QLatin1Char('l'))) {
        t.replace(QLatin1Char('l'), QLatin1String("000ml"));
        t.replace(QLatin1String(".5000"), QLatin1String("500"));
        t.remove(QLatin1Char('.'));
    }
    t.remove(QLatin1String("ml"));
    const int ml = StrToIntSafe(t);
    // Outside 101 to 9999 the number is not taken as a size and the factor stays 1. Otherwise 1500
    // gives 2 and 375 gives 0.5.
    if (ml >= 101 && ml <= 9999) f = ml / 750.0;
    static const std::pair<const char *, double> names[] = {
        {"MAGNUM", 2},   {"DOUBLE MAGNUM", 2}, {"JEROBOAM", 4},        {"REHOBOAM", 6},
        {"IMPERIAL", 8}, {"METHUSELAH", 16},   {"NEBUCHADNEZZAR", 20},
    };
    // A name must be the whole text, in any case, to count: "Jeroboam" gives 4, but with a size
    // added it does not match.
    const QString upper = bottleSize.toUpper();
    for (const auto &[name, factor] : names)
        if (upper == QLatin1String(name)) f = factor;
    // The rating byte is a factor in tenths, and 0 means none: 15 multiplies by 1.5.
    if (myRating != 0) f = f * myRating / 10.0;
    // The surcharge comes last and depends on the combined factor. A 375 ml bottle ends at 0.5 *
    // 1.1 = 0.55, and a 750 ml bottle with rating 15 at 1.65, while a plain 750 ml bottle stays at
    // exactly 1.
    if (f != 1.0) f *= 1.1;
    return f;
}
