/*
 * Moves wine data between the Cellar and Add-Wine page records and the widgets of their pages, in
 * both directions. Reading a page gathers its texts in one structure and hands it to a conversion
 * function; displaying a record decodes its stored texts and fills the widgets. Both directions
 * use one display counter through TMainBusyGuard: the guarded screen reads go on only if their
 * guard was entered, while displays do not ask and can therefore run inside a read. A display also
 * remembers the country text it left behind, which the next read compares to tell an untouched box
 * from a changed one.
 */
#include "mainwindow/MainPages.h"

#include "foundation/Country.h"
#include "foundation/FieldNames.h"
#include "foundation/IniSettings.h"
#include "foundation/Logger.h"
#include "foundation/Main.h"
#include "foundation/StrCase.h"
#include "foundation/StrCsv.h"
#include "foundation/StrListFile.h"
#include "foundation/widgets/ComboHelpers.h"
#include "foundation/widgets/ObjHelpers.h"
#include "mainwindow/DoMain.h"
#include "mainwindow/MainPageRecords.h"
#include "mainwindow/MainPageServices.h"
#include "mainwindow/MainWindowState.h"
#include "mainwindow/TFieldClass.h"
#include "mainwindow/TMainForm.h"
#include "platform/ModuleState.h"
#include "platform/RtlText.h"
#include "platform/widgets/StringGrid.h"
#include "racks/DoTag.h"
#include "reference/RefIds.h"
#include "reference/RefRegion.h"
#include "reference/RefVarietalNotes.h"
#include "reference/RefWinery.h"
#include "store/IOCellar.h"
#include "store/IOCellarFields.h"
#include "store/IOCellarOpen.h"
#include "store/IOCellarTexts.h"
#include "store/IOCellarWinery.h"
#include "store/TListRecord.h"
#include "ui_MainForm.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QToolButton>

namespace
{

constexpr int kDatePickerWidth = 24;
// Its presence in the winemaker notes shows that the varietal notes are already part of them.
const QString kVarietalNotesHeading = QStringLiteral("Varietal Notes:\r\n");
constexpr int kPrintOptionSmallFonts = 25; // each grid's small-fonts switch is in its print-option set

struct TMainPagesState {
    int pageDisplayCounter = 0;
    QString shownTag;            // the Cellar record's tag as last shown
    bool settingCountry = false; // the country box's change handler ignores what a display selects
    bool settingSearchFields = false;
    // The country box's text as the Cellar record's display left it: while it still shows that text, the
    // wine keeps its stored country (a code the box does not list shows as another country).
    QString shownCountry;
    QString shownAddWineCountry; // the same for the Add-Wine page
};

TMainPagesState &PagesState()
{
    static platform::TModuleState<TMainPagesState> state("MainPages");
    return state.get();
}

// A notes memo's text with CR LF line breaks, without the two its filler appends to a text that has no
// empty line: read back as the memo gives them, they would be stored and grow at every save.
QString memoNotes(QObject *memo)
{
    // All line breaks at the end go, including those the user typed: "Good\r\n\r\n\r\n" is stored
    // as "Good". Breaks inside the text stay.
    QString text = MemoGetText(memo);
    while (text.endsWith(QLatin1String("\r\n")))
        text.chop(2);
    return text;
}

// StrDecodeEntities changes its argument in place, so it works on a copy and the record keeps its
// stored form.
QString decodedStored(const QString &stored)
{
    QString text = stored;
    StrDecodeEntities(text);
    return text;
}

struct TColourButton {
    QToolButton *button;
    quint8 bit;
};

// The one table of buttons and colour bits for both pages. Reading and pressing both go through
// it, so a record shown and read back keeps its colour. The "Other" button stands for the
// fortified bit.
std::vector<TColourButton> colourButtons(Ui::TMainForm &c, bool cellarPage)
{
    if (cellarPage)
        return {{c.ButtonCellarRed, kColourRed},
                {c.ButtonCellarWhite, kColourWhite},
                {c.ButtonCellarSparkling, kColourSparkling},
                {c.ButtonCellarOther, kColourFortified},
                {c.ButtonCellarBlush, kColourBlush}};
    return {{c.ButtonAddWineRed, kColourRed},
            {c.ButtonAddWineWhite, kColourWhite},
            {c.ButtonAddWineSparkling, kColourSparkling},
            {c.ButtonAddWineOther, kColourFortified},
            {c.ButtonAddWineBlush, kColourBlush}};
}

// No pressed button gives 0, the value of a record without colour.
quint8 pressedColourBits(Ui::TMainForm &c, bool cellarPage)
{
    quint8 bits = 0;
    for (const TColourButton &b : colourButtons(c, cellarPage))
        if (b.button->isChecked()) bits |= b.bit;
    return bits;
}

// The buttons of a page exclude one another; a record of no colour leaves none pressed.
void pressColourButtons(Ui::TMainForm &c, bool cellarPage, quint8 bits)
{
    for (const TColourButton &b : colourButtons(c, cellarPage)) {
        // Qt does not let the checked button of an auto-exclusive group be unchecked by
        // setChecked(false). Without switching the property off, a record of no colour would leave
        // the previous wine's button pressed. Each button gets its former setting back afterwards.
        const bool exclusive = b.button->autoExclusive();
        b.button->setAutoExclusive(false);
        b.button->setChecked((bits & b.bit) != 0);
        b.button->setAutoExclusive(exclusive);
    }
}

// Collects the option fields of one page, starting at slot 0 for Cellar or kAddWineSlotBase for
// Add-Wine. MainSetUserField disables a slot that repeats an earlier caption, so skipping disabled
// slots stops the repeat from overwriting what was typed in the first one.
std::vector<TPageOptionText> enabledOptions(int firstSlot)
{
    std::vector<TPageOptionText> options;
    for (int n = 0; n < kOptionFieldCount; ++n) {
        TField *field = MainOptionField(firstSlot + n);
        const TFieldNumber number = MainOptionSlotField(firstSlot + n);
        if (field != nullptr && field->Enabled() && number != TFieldNumber::None)
            options.push_back({number, field->Text()});
    }
    return options;
}

// A field that does not exist reads as empty, and setIdentityText ignores it, so callers need no
// null test.
QString identityText(TField *field)
{
    return field != nullptr ? field->Text() : QString();
}

void setIdentityText(TField *field, const QString &text)
{
    if (field != nullptr) field->SetText(text);
}

void showCaseTexts(QLineEdit *cases, QLineEdit *bottles, QLineEdit *total, const TPageNumberTexts &t)
{
    cases->setText(t.cases);
    bottles->setText(t.bottles);
    total->setText(t.total);
}

// The winery details an Add-Wine record shows: the user's own for its winery, else the record's when
// they are about that winery, else the reference's.
QString addWineWineryDetails(const TCellar &r)
{
    const QString winery = decodedStored(r.WineData.Text.sWinery);
    // An empty result moves on to the next source, so the order of these steps is the order of
    // preference.
    QString details = IOCellarGetWineryDetails(QString(), r);
    if (details.isEmpty()) {
        details = decodedStored(r.sWineryDetails);
        QString firstLine = details;
        // Details begin with the winery's name, so line breaks become commas and the first CSV
        // item is that name: "North Hill\r\nValley Road" gives "North Hill". CR LF is replaced
        // before the single characters, so a pair makes one comma. Details that begin with another
        // name belong to another winery and are dropped.
        firstLine.replace(QLatin1String("\r\n"), QLatin1String(","));
        firstLine.replace(QLatin1Char('\n'), QLatin1Char(','));
        firstLine.replace(QLatin1Char('\r'), QLatin1Char(','));
        if (platform::Trim(StrCSVFirst(firstLine)) != platform::Trim(winery)) details.clear();
    }
    if (details.isEmpty()) details = RefWineryDetailsFromReference(r, 0);
    return details;
}

void showPicture(const TCellar &record, bool cellarPage)
{
    const auto &show = MainPageNeighbours().ShowPicture;
    if (!show) return;
    // The conversion gets a copy, so the page's record cannot be changed by it.
    TCellar copy = record;
    TListRecord wine;
    wine.FromOldRecord(copy);
    show(wine, cellarPage);
}

} // namespace

// Returned by reference because the guards count in this very variable; a copy would hide a
// running display from the others.
int &MainPageDisplayCounter()
{
    return PagesState().pageDisplayCounter;
}

QString &MainShownTag()
{
    return PagesState().shownTag;
}

// Sets up one option slot from the record: label, kind of input, value and enabled state. The
// captions list carries the captions already used on the page, so the slots of a page must be set
// in order with one list that starts empty. If two slots are both set to "Location", the first is
// enabled and the second shows the value but is disabled.
void MainSetUserField(QStringList &captions, int bottle, TCellar &record, int slot)
{
    TField *field = MainOptionField(slot);
    QLabel *label = MainOptionLabel(slot);
    const TFieldNumber f = MainOptionSlotField(slot);
    // Until the "Show Fields" setting is read a slot names no field and keeps what it shows.
    if (field == nullptr || f == TFieldNumber::None) return;
    // Opened only after the early return above, so each begin has its end.
    field->FieldBeginUpdate();
    const QString caption = MainOptionCaption(f);
    if (label != nullptr) label->setText(caption);

    const TOptionFieldKind kind = MainOptionFieldKind(f, true);
    field->SetIsDropDown(kind.isDropDown);
    field->SetIsDate(kind.isDate);
    // The list is built by a function that can run after this one has returned, so it captures the
    // field number by value.
    if (kind.csvLater)
        field->SetCsvLater([f] { return MainFieldDropDownCsv(f); }, FieldNumberValue(f));
    else
        field->SetCsv(kind.csv);
    field->SetText(MainOptionFieldValue(record, f, bottle));
    // Tested before this slot's own caption is appended below; the other way round every slot
    // would find itself in the list and be disabled.
    field->SetEnabled(!captions.contains(caption));

    if (QWidget *picker = field->DatePicker()) {
        const bool shown = field->IsDate() && field->Visible();
        // Follows the enabled state set just above, so a disabled repeat cannot be changed through
        // its date picker either.
        picker->setEnabled(field->Enabled());
        // Only its button shows, in the layout's column beside the text box: a move of its own would stay over
        // the box until something else makes the layout run again.
        if (shown && field->Field() != nullptr) picker->setFixedWidth(kDatePickerWidth);
    }
    captions.append(caption);
    field->FieldEndUpdate();
}

// Refreshes more than captions: each option field's text is set again from its page record. Text
// typed there and not yet read into the record is lost, so a page with pending input has to be
// read first, as UpdatePageRecordFromScreen does.
void MainSetUserFieldCaptions()
{
    Ui::TMainForm *c = controls();
    if (c == nullptr) return;
    TMainBusyGuard guard(MainPageDisplayCounter());
    TMainState &m = MainState();
    const int bottle = MainTagBottleIndex(m.MainCellarPageRecord);
    QStringList captions;
    for (int slot = 0; slot < kOptionFieldCount; ++slot)
        MainSetUserField(captions, bottle, m.MainCellarPageRecord, slot);
    // Repeats count only within a page; without clearing, a field shown on both pages would be
    // disabled on Add-Wine.
    captions.clear();
    for (int slot = kAddWineSlotBase; slot < kAddWineSlotBase + kOptionFieldCount; ++slot)
        MainSetUserField(captions, bottle, m.MainAddWinePageRecord, slot);

    // The notes tabs keep their own captions until the user captions are read.
    if (!IniCellar().UserFieldCaptions.isEmpty()) {
        // The first notes tab belongs to field 196 and the second to 193, the same numbers that
        // fill the memos in the display functions. Keep them in step, or a caption stands over the
        // other field's text.
        const QString notes1 = InitFieldCaptionOfIndex(196_fn);
        const QString notes2 = InitFieldCaptionOfIndex(193_fn);
        TabSetText(c->CellarNotesPages, c->CellarNotesPages->indexOf(c->CellarNotes1TabSheet), notes1);
        TabSetText(c->AddWineNotesPages, c->AddWineNotesPages->indexOf(c->AddWineNotes1Tabsheet), notes1);
        TabSetText(c->CellarNotesPages, c->CellarNotesPages->indexOf(c->CellarNotes2TabSheet), notes2);
        TabSetText(c->AddWineNotesPages, c->AddWineNotesPages->indexOf(c->AddWineNotes2Tabsheet), notes2);
    }
    const QString merit =
        IniProgram().VRLRatingOrMerit.isEmpty() ? QStringLiteral("Merit") : IniProgram().VRLRatingOrMerit;
    c->LabelAddwineMerit->setText(merit);
    c->LabelCellMerit->setText(merit);
}

// Reads the whole Add-Wine page into its record. It takes no guard of its own;
// MainUpdateAddWinePageRecordFromScreen is the guarded way in. The cases and bottles boxes are not
// read, only the total.
void MainAddWinePageToRecord(bool)
{
    Ui::TMainForm *c = controls();
    if (c == nullptr) return;
    TAddWinePageTexts t;
    t.options = enabledOptions(kAddWineSlotBase);
    t.wineryDetails = c->AddWineWineryDetails->toPlainText();
    t.winery = identityText(MainAddWineIdentityField(TIdentityField::Winery));
    t.label = identityText(MainAddWineIdentityField(TIdentityField::Label));
    t.variety = identityText(MainAddWineIdentityField(TIdentityField::Variety));
    t.region = identityText(MainAddWineIdentityField(TIdentityField::Region));
    t.country = c->sAddWineCountry->text();
    t.vintage = c->sAddWineVintage->text();
    t.colourBits = pressedColourBits(*c, false);
    t.bestAt = c->sAddWineBestAt->text();
    t.merit = c->sAddWineMerit->text();
    t.alcohol = c->sAddWineAlc->text();
    t.value = c->sAddWineValue->text();
    t.total = c->sAddWineTotal->text();
    t.barcode = c->sAddwineBarcode->text();
    t.notes1 = memoNotes(c->AddWineNotes1);
    t.notes2 = memoNotes(c->AddWineNotes2);
    TCellar &record = MainState().MainAddWinePageRecord;
    // Taken before the conversion, which is given the country shown and may replace the stored
    // code.
    const QString storedCountry = record.CellarData.sCountry;
    const bool redisplay = MainAddWineTextsToRecord(t, record);
    // An untouched country gets its stored code back, but only if there was one; an empty code
    // leaves what the conversion made of the text. This has to come before the redisplay, which
    // shows the record's country and remembers it anew.
    if (t.country == PagesState().shownAddWineCountry && !storedCountry.isEmpty())
        record.CellarData.sCountry = storedCountry;
    if (redisplay) MainDisplayAddWinePageRecord();
}

// If the guard is not entered, nothing is read and the record stays as it was.
void MainUpdateAddWinePageRecordFromScreen(bool flag)
{
    TMainBusyGuard guard(MainPageDisplayCounter());
    if (guard.entered()) MainAddWinePageToRecord(flag);
}

// Takes over the year alone and leaves the rest of the record as it is. The record holds the year
// in two places, which must be written together to stay equal.
void MainAddWineVintageFromScreen()
{
    if (Ui::TMainForm *c = controls()) {
        const qint8 year = MainYearByteOfText(c->sAddWineVintage->text());
        MainState().MainAddWinePageRecord.WineData.Wine.iVintage = year;
        MainState().MainAddWinePageRecord.WineData.Vintage.iVintage = year;
    }
}

// Reads the whole Cellar page into its record without a guard of its own;
// UpdatePageRecordFromScreen adds the guard and the redisplay.
void MainCellarPageToRecord(bool)
{
    Ui::TMainForm *c = controls();
    if (c == nullptr) return;
    TCellarPageTexts t;
    t.options = enabledOptions(0);
    t.winery = identityText(MainCellarIdentityField(TIdentityField::Winery));
    t.label = identityText(MainCellarIdentityField(TIdentityField::Label));
    t.variety = identityText(MainCellarIdentityField(TIdentityField::Variety));
    t.region = identityText(MainCellarIdentityField(TIdentityField::Region));
    t.country = c->sFieldcellarCountry->currentText();
    t.vintage = c->sCellarVintage->text();
    t.colourBits = pressedColourBits(*c, true);
    t.bestAt = c->sCellarBestAt->text();
    t.merit = c->sCellarVR->text();
    t.alcohol = c->sCellarAlc->text();
    t.value = c->sCellarValue->text();
    t.total = c->sCellarTotal->text();
    t.barcode = c->sCellarBarcode->text();
    t.tag = c->sCellarTag->currentText();
    t.notes1 = memoNotes(c->sCellarNotes1);
    t.notes2 = memoNotes(c->sCellarNotes2);
    // MemoSetPlainText fills the log, not the filler used for the notes, so there are no appended
    // line breaks for memoNotes to remove.
    t.wineLog = c->MemoCellarLog->toPlainText();
    TCellar &record = MainState().MainCellarPageRecord;
    const QString storedCountry = record.CellarData.sCountry;
    MainCellarTextsToRecord(t, record);
    // Unlike on the Add-Wine page, an empty stored code is put back too. The display can leave an
    // earlier wine's country in the box, and that must not become this wine's country merely
    // because the page was read.
    if (t.country == PagesState().shownCountry) record.CellarData.sCountry = storedCountry;
}

// Stores a single Cellar option field, for the bottle that the record's tag selects. Slots from
// kOptionFieldCount upwards are refused, so no Add-Wine field is written into the Cellar record,
// and a disabled repeat is not stored.
void MainCellarOptionToRecord(int slot)
{
    TField *field = MainOptionField(slot);
    const TFieldNumber number = MainOptionSlotField(slot);
    if (field == nullptr || !field->Enabled() || slot >= kOptionFieldCount || number == TFieldNumber::None) return;
    TCellar &record = MainState().MainCellarPageRecord;
    IOCellarSetFieldText(QString(), record, number, MainTagBottleIndex(record), field->Text());
}

// The order matters: the screen is read first, then the winery take-over works on the fresh
// record, and a change it reports is displayed. That display runs although this guard is still
// held, because displays do not ask whether they entered.
void UpdatePageRecordFromScreen(bool flag)
{
    TMainBusyGuard guard(MainPageDisplayCounter());
    if (!guard.entered()) return;
    MainCellarPageToRecord(flag);
    if (MainCellarTakeOverWinery(MainState().MainCellarPageRecord, TagCellarTagList())) MainDisplayCellarPageRecord();
    // Needed also without a redisplay: the option fields then show the values as the record now
    // holds them.
    MainSetUserFieldCaptions();
}

// Shows the Add-Wine record. The identity fields are filled before the varietal notes, which take
// the variety from its field and not from the record.
void MainDisplayAddWinePageRecord()
{
    Ui::TMainForm *c = controls();
    if (c == nullptr) return;
    TCellar &r = MainState().MainAddWinePageRecord;
    LogTrace(QStringLiteral("> MainDisplayAddWinePageRecord ") + IOCellarWineName(r));
    TMainBusyGuard guard(MainPageDisplayCounter());
    const TPageNumberTexts t = MainAddWineNumberTexts(r);
    c->sAddWineVintage->setText(t.vintage);
    c->sAddWineBestAt->setText(t.bestAt);
    c->sAddWineAlc->setText(t.alcohol);
    c->sAddWineMerit->setText(t.merit);
    setIdentityText(MainAddWineIdentityField(TIdentityField::Winery), decodedStored(r.WineData.Text.sWinery));
    setIdentityText(MainAddWineIdentityField(TIdentityField::Label), decodedStored(r.WineData.Text.sLabel));
    setIdentityText(MainAddWineIdentityField(TIdentityField::Variety), decodedStored(r.WineData.Text.sVariety));
    setIdentityText(MainAddWineIdentityField(TIdentityField::Region), decodedStored(RefRegionDisplayName(r)));
    c->sAddWineValue->setText(t.value);
    pressColourButtons(*c, false, r.WineData.Wine.bRedOrWhite);
    const QString country = InitCountryNameOfCode(r.CellarData.sCountry);
    // A code without a known name leaves the previous country on the page. The line below
    // therefore remembers the text really shown, not the name looked up, so the next read compares
    // with what the user saw.
    if (!country.isEmpty()) c->sAddWineCountry->setText(country);
    PagesState().shownAddWineCountry = c->sAddWineCountry->text();
    c->sAddwineBarcode->setText(decodedStored(r.CellarData.sBarcode));
    showCaseTexts(c->sAddWineCases, c->sAddWineBottles, c->sAddWineTotal, t);
    MainSetUserFieldCaptions();
    // The user's own winemaker notes take precedence over those that came with the record; the
    // varietal notes are added to whichever is used.
    QString winemakerNotes = decodedStored(r.CellarData.sUserWinemakerNotes);
    if (winemakerNotes.isEmpty()) winemakerNotes = decodedStored(r.sWinemakerNotes);
    winemakerNotes = RefAppendVarietalNotes(winemakerNotes, r);
    const QString wineryDetails = addWineWineryDetails(r);
    MemoSetTextWithLinks(winemakerNotes, c->AddWineWinemakerNotes);
    MemoSetTextWithLinks(wineryDetails, c->AddWineWineryDetails);
    MemoSetTextWithLinks(MainRecordFieldText(r, 196_fn, 0), c->AddWineNotes1);
    MemoSetTextWithLinks(MainRecordFieldText(r, 193_fn, 0), c->AddWineNotes2);
    // The first link in the winery details becomes the page's web link, which
    // MainOpenWineryWebsite opens.
    MainSetPageWebLink(kPageAddWine, MainFirstLinkInText(wineryDetails));
    const TField *variety = MainAddWineIdentityField(TIdentityField::Variety);
    c->AddWineVarietalNotes->setPlainText(
        RefVarietalNotesText(variety != nullptr ? variety->Text() : QString(), r.WineData.Wine.bRedOrWhite));
    MainShowAddWineMaturity(r);
    // A consensus id of 0 means there is none to show, so the button is disabled.
    c->ButtonAddwineConsensus->setEnabled(RefWineGetConsensusID(r.WineData.Wine) != 0);
    LogTrace(QStringLiteral("< MainDisplayAddWinePageRecord"));
}

// Shows the Cellar record, and may also write to it: an empty tag is filled from the tag box. Tag,
// tag list and country depend on what the page showed before, so those steps need their order.
void MainDisplayCellarPageRecord()
{
    Ui::TMainForm *c = controls();
    if (c == nullptr) return;
    TCellar &r = MainState().MainCellarPageRecord;
    TMainPagesState &s = PagesState();
    LogTrace(QStringLiteral("    > MainDisplayCellarPageRecord ") + IOCellarWineName(r));
    TMainBusyGuard guard(MainPageDisplayCounter());
    // Remembered as the country to fall back on when the record names none.
    const QString countryBefore = c->sFieldcellarCountry->currentText();
    const QString winery = decodedStored(r.WineData.Text.sWinery);
    setIdentityText(MainCellarIdentityField(TIdentityField::Winery), winery);
    setIdentityText(MainCellarIdentityField(TIdentityField::Label), decodedStored(r.WineData.Text.sLabel));
    setIdentityText(MainCellarIdentityField(TIdentityField::Variety), decodedStored(r.WineData.Text.sVariety));
    setIdentityText(MainCellarIdentityField(TIdentityField::Region), decodedStored(RefRegionDisplayName(r)));

    const TPageNumberTexts t = MainCellarNumberTexts(r);
    c->sCellarVintage->setText(t.vintage);
    c->sCellarBestAt->setText(t.bestAt);
    c->sCellarAlc->setText(t.alcohol);
    c->sCellarVR->setText(t.merit);
    c->sCellarValue->setText(t.value);
    pressColourButtons(*c, true, r.WineData.Wine.bRedOrWhite);
    c->sCellarBarcode->setText(decodedStored(r.CellarData.sBarcode));
    showCaseTexts(c->sCellarCases, c->sCellarBottles, c->sCellarTotal, t);

    // A record without a tag takes over the tag standing in the box, matched against this record
    // and escaped for storing. This comes before the box is set, which would otherwise lose that
    // choice.
    if (r.CellarData.sTag.isEmpty() && !c->sCellarTag->currentText().isEmpty())
        r.CellarData.sTag = StrEscapeIfNeeded(TagFirstMatchingTag(r, c->sCellarTag->currentText()));
    c->sCellarTag->setEditText(TagFirstMatchingTag(r, decodedStored(r.CellarData.sTag)));
    s.shownTag = r.CellarData.sTag;

    MainSetUserFieldCaptions();
    // Runs after the tag box got its text, because filling the list preserves the text it finds
    // there.
    MainFillCellarTagList(r);
    MemoSetTextWithLinks(MainRecordFieldText(r, 196_fn, 0), c->sCellarNotes1);
    MemoSetTextWithLinks(MainRecordFieldText(r, 193_fn, 0), c->sCellarNotes2);
    // The record's own notes come first; the reference look-up is asked only when they are empty
    // and its slot is filled.
    QString winemakerNotes = MainRecordFieldText(r, 210_fn, 0);
    if (winemakerNotes.isEmpty())
        if (const auto &reference = MainPageNeighbours().ReferenceWinemakerNotes) winemakerNotes = reference(r);
    winemakerNotes = StrSlashNToLineBreak(winemakerNotes);
    // Notes that already contain the heading are left alone, otherwise the varietal notes would
    // appear twice.
    if (!winemakerNotes.contains(kVarietalNotesHeading)) winemakerNotes = RefAppendVarietalNotes(winemakerNotes, r);
    MemoSetPlainText(c->CellarWinemakerNotesMemo, winemakerNotes);
    MemoSetPlainText(c->MemoCellarLog, MainRecordFieldText(r, 198_fn, 0));
    MemoSetPlainText(c->CellarVarietalNotes,
                     RefVarietalNotesText(decodedStored(r.WineData.Text.sVariety), r.WineData.Wine.bRedOrWhite));

    s.settingCountry = true;
    QString name = countryBefore;
    // A record counts as having a country when its code is set or the first three characters of
    // its region are not all blank. With an empty code and region the name stays the one shown
    // before; with a region but no code, the look-up gets the empty code.
    if (!platform::Trim(r.WineData.Text.sRegion.left(3)).isEmpty() || !r.CellarData.sCountry.isEmpty())
        name = InitCountryNameOfCode(r.CellarData.sCountry);
    if (!name.isEmpty()) {
        // A text of one or two characters is taken for a country code and looked up once more to
        // get a name.
        if (name.size() <= 2) name = InitCountryNameOfCode(name);
        // A record with neither winery nor country leaves the box untouched, so clearing the page
        // keeps the country chosen there.
        if (!winery.isEmpty() || !r.CellarData.sCountry.isEmpty()) c->sFieldcellarCountry->setCurrentText(name);
    } else {
        c->sFieldcellarCountry->setCurrentIndex(-1);
    }
    // Read back from the box, since an entry it does not list may leave another text than the one
    // asked for.
    s.shownCountry = c->sFieldcellarCountry->currentText();
    s.settingCountry = false;
    // The link comes from the details memo as it stands now; this function does not itself fill
    // that memo.
    MainSetPageWebLink(kPageCellar, MainFirstLinkInText(c->CellarWineryDetailsMemo->toPlainText()));
    MainShowCellarMaturity(r);
    showPicture(r, true);
    LogTrace(QStringLiteral("    < MainDisplayCellarPageRecord"));
}

// Puts winery, label and variety on the Cellar page without touching the page's record; the other
// fields keep what they show.
void MainSetCellarSearchFields(const TCellar &record)
{
    TMainBusyGuard guard(MainPageDisplayCounter());
    PagesState().settingSearchFields = true;
    setIdentityText(MainCellarIdentityField(TIdentityField::Winery), decodedStored(record.WineData.Text.sWinery));
    setIdentityText(MainCellarIdentityField(TIdentityField::Label), decodedStored(record.WineData.Text.sLabel));
    setIdentityText(MainCellarIdentityField(TIdentityField::Variety), decodedStored(record.WineData.Text.sVariety));
    PagesState().settingSearchFields = false;
}

// Converts a copy, so the caller's record stays as it is.
void MainSetCellarSearchFieldsFromRecord(const TListRecord &record)
{
    TListRecord copy;
    copy.CopyFrom(record);
    MainSetCellarSearchFields(copy.ToOldRecord());
}

void MainSetGridTextScale()
{
    MainSetUserFieldCaptions();
    Ui::TMainForm *c = controls();
    if (c == nullptr) return;
    // Qt answers -1 for a font sized in pixels; the grids then keep their size.
    const double base = QApplication::font().pointSizeF();
    const std::pair<platform::TStringGrid *, bool> grids[] = {
        {c->StringGridCellarWines, IniCellar().PrintOptions[kPrintOptionSmallFonts] != 0},
        {c->StringGridAddWineWines, IniReference().PrintOptions[kPrintOptionSmallFonts] != 0}};
    for (const auto &[grid, small] : grids) {
        QFont font = grid->font();
        // The scale takes 9 points as the normal size: a 9 point application font gives 8 (small)
        // or 10, and 13.5 gives 12 or 15. It starts from the application font and not from the
        // grid's, so repeated calls do not shrink or enlarge the text further.
        if (base > 0) font.setPointSizeF(base * (small ? 8.0 : 10.0) / 9.0);
        grid->setFont(font);
    }
}

// Offers the tags of the record's bottles in the tag box. A record without winery, label and
// variety leaves the old list in place, while a named wine with no bottles gets an empty one.
void MainFillCellarTagList(TCellar &record)
{
    Ui::TMainForm *c = controls();
    if (c == nullptr) return;
    if (record.WineData.Text.sWinery.isEmpty() && record.WineData.Text.sLabel.isEmpty() &&
        record.WineData.Text.sVariety.isEmpty())
        return;
    QStringList tags;
    // Bottles count from 0, so a quantity of 3 asks for the tags 0, 1 and 2; bottles without a tag
    // add no entry.
    for (int bottle = 0; bottle < record.CellarData.nwQty; ++bottle) {
        const QString tag = MainRecordFieldText(record, 215_fn, bottle);
        if (!tag.isEmpty()) tags.append(tag);
    }
    // Saved and put back because refilling a combo box can replace the text in its edit field.
    const QString typed = c->sCellarTag->currentText();
    ComboSetList(c->sCellarTag, StrListToCSV(tags));
    c->sCellarTag->setEditText(typed);
}

// Gives the Cellar page's identity fields their drop-down lists as functions, so the lists need
// not be gathered from the cellar here. Fields that do not exist are skipped.
void MainFillIdentityDropdowns()
{
    const std::pair<TIdentityField, TDropdownList> lists[] = {{TIdentityField::Winery, TDropdownList::Winery},
                                                              {TIdentityField::Label, TDropdownList::Label},
                                                              {TIdentityField::Variety, TDropdownList::Variety},
                                                              {TIdentityField::Region, TDropdownList::Region}};
    for (const auto &[which, list] : lists)
        if (TField *field = MainCellarIdentityField(which))
            field->SetCsvLater([list = list] {
                QStringList items = IOCellarDropdownList(list);
                // A blend written with commas would not stand as one item of the variety filter.
                if (list == TDropdownList::Variety)
                    items.removeIf([](const QString &item) { return item.contains(QLatin1Char(',')); });
                return StrListToCSV(items);
            });
}
