/*
 * Fills the options dialog's model from the ini settings, serves its handlers and writes the model
 * back. PrefShowDialog runs the form on a model built by PrefOpenModel and PrefLoadIniStrings;
 * DoTPrefDialogFormCloseQuery checks the user names and calls PrefSaveIniStrings. Tables tie
 * control names to member pointers, so one row serves both loading and saving. Some handlers write
 * settings at once, others change only the model until a save. What must outlast one handler call
 * is kept in prefState, and other modules are reached through the hooks of nb.
 */
#include "foundation/DoPref.h"

#include "foundation/Confirm.h"
#include "foundation/Country.h"
#include "foundation/DoColor.h"
#include "foundation/DoFldSelect.h"
#include "foundation/FieldNames.h"
#include "foundation/Ini.h"
#include "foundation/IniSettings.h"
#include "foundation/Logger.h"
#include "foundation/Main.h"
#include "foundation/MainTimer.h"
#include "foundation/StrCase.h"
#include "foundation/StrCsv.h"
#include "foundation/StrUtil.h"
#include "foundation/Util.h"
#include "platform/ModuleState.h"
#include "platform/RtlText.h"

#include <QFileInfo>

#include <cmath>

namespace
{

// The handlers receive only the model, so facts that must last from one handler to the next are
// kept here rather than in a control.
struct TPrefState {
    int dialogBusy = 0; // held while the dialog is open
    // Raised when the next-tag edit is entered and lowered when it is left or the settings are
    // loaded again, so the clean-up on exit runs once for each entry.
    bool nextTagEditing = false;
    // Raised by a key press in the next-to-print edit and lowered only by PrefOpenModel.
    // saveTagsAndRacks looks at it before it moves the printed tags.
    bool nextPrintableTyped = false;
    QString pendingLogo; // the logo picked in this opening, taken into "Report Logo" on OK
};

TPrefState &prefState()
{
    static platform::TModuleState<TPrefState> s("DoPref");
    return s.get();
}

const QString kY = QStringLiteral("Y");
const QString kN = QStringLiteral("N");
// The largest limit kept for hiding decimals: an empty setting becomes this on loading, and an
// entry of 100000 or more becomes this on saving.
const QString kHideDecimalsMax = QStringLiteral("99999");
// Ten user fields and two user notes share one numbering: 0 to 9 are the fields, 10 and 11 the
// notes. It must stay equal to kUserFieldRows plus 2.
constexpr int kUserNames = 12;
constexpr int kUserFieldRows = 10;
constexpr int kAutosaveMaxMinutes = 120;
constexpr int kMinMonthsOfTransactions = 12;
constexpr int kHeaderSlotLargeFont = 14;
constexpr quint32 kOpaqueBlack = 0xFF000000u;
constexpr quint32 kOpaqueWhite = 0xFFFFFFFFu;

QString yn(bool on)
{
    return on ? kY : kN;
}

// The three ways a yes/no setting shows in a check box.
bool boxYesNo(const QString &s)
{
    return s == kY || s == QStringLiteral("Y1");
}
// An empty setting counts as ticked here, which suits options that are on until the user turns
// them off.
bool boxUnlessN(const QString &s)
{
    return s != kN;
}
// An empty setting counts as unticked here, unlike in boxUnlessN. Swapping the two would change
// what a setting that was never stored means.
bool boxWhenY(const QString &s)
{
    return s == kY;
}

// A drop-down shows its list and selects the setting, adding a text the list lacks.
void selectIn(TPrefControl &c, const QStringList &items, const QString &text)
{
    c.items = items;
    // Even an empty text is added. A stored value that the list lacks, such as the name of a rack
    // that is gone, thus stays selected and is saved again unchanged.
    if (!c.items.contains(text)) c.items << text;
    c.text = text;
}

QStringList csvItems(const QString &text)
{
    QStringList list;
    StrListFromCSV(text, list);
    return list;
}

// Each hook may be unset and is tested before it is called. Without it the step is left out or a
// value from the settings is used, so new calls need the same test.
const TPrefNeighbours &nb()
{
    return PrefNeighbours();
}

// Positions of an option string count from 1.
bool optionAt(const TPrintOptions &set, int position)
{
    // Position 28 is element 27. A position must be at least 1, because 0 would turn into a huge
    // unsigned index.
    return set[std::size_t(position - 1)] != 0;
}
// Writes exactly 1 or 0, while optionAt takes any value other than zero as on.
void setOptionAt(TPrintOptions &set, int position, bool on)
{
    set[std::size_t(position - 1)] = on ? 1 : 0;
}

// One row ties a check box to one position in one of the two option sets. The same position may
// appear twice, as 27 and 28 do, because the flag tells the sets apart.
struct TOptionBox {
    bool cellar; // the [Cellar] set, else [Reference]
    int position;
    const char *control;
};
// In the exchange's order.
const TOptionBox kOptionBoxes[] = {
    {true, 27, "ChkPrefCellarWordWrap"},    {true, 28, "ChkPrefCellarShadeAltLine"},
    {false, 5, "ChkPrefRefWinery"},         {false, 6, "ChkPrefRefLabel"},
    {false, 7, "ChkPrefRefVariety"},        {false, 1, "ChkPrefRefVintage"},
    {false, 2, "ChkPrefRefBestAt"},         {false, 3, "ChkPrefRefVR"},
    {false, 4, "ChkPrefRefValue"},          {false, 16, "ChkPrefRefWineNotes"},
    {false, 20, "ChkPrefRefWineryDetails"}, {false, 27, "ChkPrefWordWrap"},
    {false, 28, "ChkPrefRefShadeAltLine"},
};

// Exactly one of the two member pointers is set in a row. settingOf tests only the first, so a row
// with neither would go through a null member pointer.
struct TYesNoBox {
    const char *control;
    QString TIniProgram::*program; // or null for a [Cellar] one
    QString TIniCellar::*cellar;
};
// In the exchange's order, after "Alternate Cellar Enabled".
const TYesNoBox kYesNoBoxes[] = {
    {"ChkPrefCellarAutoBackupOnClose", nullptr, &TIniCellar::AutomaticallyBackupCellarOnClose},
    {"ChkPrefCellarAutoBackup", nullptr, &TIniCellar::AutomaticallyBackupCellar},
    {"ChkPrefCopyBarcodeToSKU", &TIniProgram::CopyBarcodeToSKU, nullptr},
    {"ChkPrefAddwinesClearAllFieldsOnEntry", &TIniProgram::AutoClearAllAddWineFields, nullptr},
    {"ChkPrefAddwinesClearAllFieldsAfterAdd", &TIniProgram::AutoClearAllAddWineFieldsAfterAdd, nullptr},
    {"ChkPrefCellarClearAllFields", &TIniProgram::AutoClearAllCellarFields, nullptr},
    {"ChkPrefCellarClearAfterBrosk", &TIniProgram::AutoClearAllCellarFieldsAfterBrosk, nullptr},
    {"ChkPrefCellarClearAfterModify", &TIniProgram::AutoClearAllCellarFieldsAfterModify, nullptr},
    {"PrefAddwineAutosize", &TIniProgram::AutosizeAddwineColumns, nullptr},
    {"PrefAddWineAutosizeOnStartup", &TIniProgram::AutosizeAddWineColumnsOnStartup, nullptr},
    {"PrefCellarAutosize", &TIniProgram::AutosizeCellarColumns, nullptr},
    {"PrefCellarAutosizeOnStartup", &TIniProgram::AutosizeCellarColumnsOnStartup, nullptr},
    {"PrefAddVarietalNotesToWinemakerNotes", &TIniProgram::AddVarietalNotesToWinemakerNotes, nullptr},
    {"ChkPrefCellarSendWineInfo", &TIniProgram::ContributeWineNames, nullptr},
};

// Returns a reference, so PrefExchangeControls can read the setting when filling and assign to it
// when saving.
QString &settingOf(const TYesNoBox &box)
{
    return box.program ? IniProgram().*box.program : IniCellar().*box.cellar;
}

// The factors are stored as fractions and edited as percentages: 0.05 is shown as 5.0, and 5.0 is
// stored as 0.05. Each user of this table has to convert.
struct TFactorEdit {
    const char *control;
    double TWineValueFactors::*factor;
};
const TFactorEdit kFactorEdits[] = {
    {"sPrefInflation", &TWineValueFactors::rInflation},     {"sPrefYoungRate", &TWineValueFactors::rYoung},
    {"sPrefImprovingRate", &TWineValueFactors::rImproving}, {"sPrefMatureRate", &TWineValueFactors::rMature},
    {"sPrefAgedRate", &TWineValueFactors::rAged},
};

struct THeaderSlot {
    const char *control;
    QString TIniProgram::*setting;
};
// These seven slots are loaded, offered the same word list and saved by loops over this table.
// Which slot lies below which is not known here but in PrefHeaderSlotsEnable.
const THeaderSlot kHeaderSlots[] = {
    {"PrefHeaderTopCentre", &TIniProgram::ReportHeaderTopCentre},
    {"PrefHeaderTopRight", &TIniProgram::ReportHeaderTopRight},
    {"PrefHeaderMidCentre", &TIniProgram::ReportHeaderMidCentre},
    {"PrefHeaderMidRight", &TIniProgram::ReportHeaderMidRight},
    {"PrefHeaderBottomLeft", &TIniProgram::ReportHeaderBottomLeft},
    {"PrefHeaderBottomCentre", &TIniProgram::ReportHeaderBottomCentre},
    {"PrefHeaderBottomRight", &TIniProgram::ReportHeaderBottomRight},
};

// These controls are hidden on each load, but the three colour boxes among them still receive
// their colours, and their click handlers still keep them up to date.
const char *const kColourBoxesHidden[] = {"PrefAddWineBGColor",    "LabelAddWineBGColor", "PrefAltCellarBGColor",
                                          "LabelAltCellarBGColor", "PrefCellarBGColor",   "LabelCellarBGColor"};

struct THint {
    const char *control;
    const char *hint;
};
const THint kHints[] = {
    {"PrefVintages", "Select how many vintages of each wine to be shown on the \"Add-Wine\" page"},
    {"PrefsAltReference", "If enabled, show matching wines from your cellar below matching wines from the Brosk "
                          "database"},
    {"SpinKeepDailyBackups", "Number of automated backup CSV files to save"},
    {"sPrefBackupDirectory", "Folder where automated backups are saved"},
    {"PrefsNextTag", "Enter the next tag number to be allocated to a wine"},
    {"PrefsLastTag", "Program will not automatically allocate tag numbers greater than this"},
    {"PrefsNextTagToPrint", "Enter the next tag to be printed via \"Tags Not Printed\" report"},
    {"sPrefInflation", "Percentage to increase the wines value per year due to inflation"},
    {"sPrefYoungRate", "Percentage to increase the wines value per year while it is YOUNG"},
    {"sPrefImprovingRate", "Percentage to increase the wines value per year while it is IMPROVING"},
    {"sPrefMatureRate", "Percentage to increase the wines value per year while it is MATURE"},
    {"sPrefAgedRate", "Percentage to increase the wines value per year while it is AGED"},
    {"ButtonPrefComputeCellarValue", "Adjust the values of all wines in your calllar based on vintage and the above "
                                     "factors "},
    {"PrefGridExchangeRates", "Multiply the supplied vaues in the database to allow for foreign currency exchange "
                              "rates"},
    {"sPrefMonthsOfTransactions", "Less means faster record updates and transaction reports, but limits how long "
                                  "you can review past transactions"},
    {"EditCustomSearchURL", "Paste the URL from your internet search result page"},
    {"EditCustomSearchName", "Name of this internet search"},
    {"EditCustomSearchDefault", "Select which site to use as your favorite wine website"},
    {"BtnPrefAddWineDefaults", "Reset all display preferences to the default values"},
    {"BtnPrefCellarDispDefaults", "Reset all display preferences to the default values"},
    {"BitBtn1", "Reset all value preferences to the default values"},
    {"ButtonDefaultReportHeader", "Reset all report preferences"},
    {"sPrefWineHtmlTemplate", "Wine Html Template for command \"View, Selected Wine In Browser\""},
};

// PrefOpenModel puts this marker into the help text, and PrefExchangeControls takes it out again
// during the same opening, before the form runs.
const QString kGeneralHelpMarker = QStringLiteral("[DontSetGridColor]");

} // namespace

// --- Tags and racks --------------------------------------------------------------------------------

bool PrefTagsEnabled()
{
    // The setting packs two answers: a leading D switches tags off, and a Y anywhere makes them
    // automatic. "Y" is on and automatic, "N" is on by hand, and "DY" is off but remembers the
    // automatic choice. An empty text counts as on.
    return !IniProgram().TagEnable.startsWith(QLatin1Char('D'), Qt::CaseInsensitive);
}

bool PrefAutoTags()
{
    // Searches the whole text, since the Y stands second when a D precedes it. Testing only the
    // first letter would lose the choice while tags are off.
    return IniProgram().TagEnable.contains(QLatin1Char('Y'));
}

bool PrefAutoRackAllocation()
{
    // The first letter tells whether racks are allocated automatically; what follows it is the
    // direction, as in "YL" or "YLeft".
    return IniProgram().RackAllocation.startsWith(QLatin1Char('Y'));
}

bool PrefTagPerBottle()
{
    return IniProgram().TagPerBottle.contains(QLatin1Char('Y'));
}

namespace
{

// The first letters must stay different, because fillTagsAndRacks recognises a stored direction by
// its first letter alone.
const QStringList kRackDirections{QStringLiteral("Bottom"), QStringLiteral("Left"), QStringLiteral("Top"),
                                  QStringLiteral("Right")};

// Goes by the check box and not by the stored setting, so a click takes effect on the page before
// anything is saved. On loading, the box must therefore be filled first.
void prefEnableTagControls(TPrefModel &m)
{
    const bool on = m["ChkPrefTagEnable"].checked;
    for (const char *name : {"ChkPrefTagAuto", "ChkPrefTag1Bottle", "ChkPrefTag1Record", "LabelNextTag", "LabelLastTag",
                             "PrefsNextTag", "PrefsLastTag", "PrefsNextTagToPrint", "ChkPrefRackAuto",
                             "PrefRackComboAuto", "LabelRackDefault", "PrefRackComboName"})
        m[name].enabled = on;
}

QString nextPrintableTag()
{
    const QString previous = IniProgram().PreviousPrintedTag;
    // The hook's answer is preferred. Without the hook, or when it finds nothing, the number after
    // the last printed tag is used, so "41" gives "42".
    const QString found = nb().FindNextTag ? nb().FindNextTag(previous) : QString();
    if (!found.isEmpty()) return found;
    // The sum is made in 64 bits, so adding one to the largest int does not overflow.
    return IntToStrOrEmpty(qint64(StrToIntSafe(previous)) + 1);
}

void fillTagsAndRacks(TPrefModel &m)
{
    TIniProgram &p = IniProgram();
    // This box must be set before the call below, which reads it to enable or disable the other
    // tag and rack controls.
    m["ChkPrefTagEnable"].checked = PrefTagsEnabled();
    prefEnableTagControls(m);
    m["ChkPrefTag1Bottle"].checked = PrefTagPerBottle();
    m["ChkPrefTag1Record"].checked = !PrefTagPerBottle();
    m["ChkPrefTagAuto"].checked = PrefAutoTags();
    m["ChkPrefRackAuto"].checked = PrefAutoRackAllocation();
    TPrefControl &direction = m["PrefRackComboAuto"];
    direction.items = kRackDirections;
    // The second letter is the direction: both "YL" and the saved form "YLeft" give L and select
    // "Left". A text of one letter gives a null character that matches no direction, and the combo
    // box keeps its text.
    const QChar letter = p.RackAllocation.size() > 1 ? p.RackAllocation.at(1) : QChar();
    for (const QString &d : kRackDirections)
        if (d.at(0) == letter) direction.text = d;
    const QStringList racks = nb().RackNames ? nb().RackNames() : QStringList();
    selectIn(m["PrefRackComboName"], racks, p.RackAllocationName);
    m["LabelRackLeft"].visible = true;
    selectIn(m["PrefComboRacktoShowOnTheLeft"], racks, p.RackLeftRack);
    selectIn(m["PrefComboBoxRacktoShowOnTheRight"], racks, p.RackRightRack);
    // The second rack is offered only when there are at least two. The count comes from the racks
    // themselves, as selectIn may have added a text to a control's own list.
    m["CheckBoxPrefRackDualView"].enabled = racks.size() > 1;
    m["PrefComboBoxRacktoShowOnTheRight"].enabled = racks.size() > 1;
    m["LabelRackRight"].enabled = racks.size() > 1;
    m["CheckBoxPrefRackShowWineName"].checked = boxUnlessN(p.RackShowWineNames);
    m["CheckBoxPrefRackShowHint"].checked = boxUnlessN(p.RackShowHint);
    m["CheckBoxPrefRackDualView"].checked = boxWhenY(p.RackDualView);
    m["PrefsNextTag"].text = p.TagNext;
    m["PrefsLastTag"].text = p.TagLast;
    // With no tag printed yet there is nothing to count on from, so the edit is not filled.
    if (!p.PreviousPrintedTag.isEmpty()) m["PrefsNextTagToPrint"].text = nextPrintableTag();
}

void saveTagsAndRacks(TPrefModel &m)
{
    TIniProgram &p = IniProgram();
    const bool enabled = m["ChkPrefTagEnable"].checked;
    const bool automatic = m["ChkPrefTagAuto"].checked;
    // The D has to come first, because PrefTagsEnabled looks only at the start. Tags off with the
    // automatic box ticked gives "DY", so the tick is still there when tags are switched on again.
    p.TagEnable = QString(enabled ? QString() : QStringLiteral("D")) + (automatic ? kY : kN);
    p.RackAllocationName = m["PrefRackComboName"].text;
    // Joins the yes/no letter and the direction into one text, such as "YLeft" or "NTop". The
    // letter must lead, as the readers go by position.
    p.RackAllocation = yn(m["ChkPrefRackAuto"].checked) + m["PrefRackComboAuto"].text;
    p.TagPerBottle = yn(m["ChkPrefTag1Bottle"].checked);
    p.TagNext = StrStripLeadingE(m["PrefsNextTag"].text);
    p.TagLast = StrStripLeadingE(StrKeepDigits(m["PrefsLastTag"].text));
    // The edit names the next tag while the setting holds the last printed one, hence the minus
    // one: typing 42 stores 41, and nextPrintableTag counts on from there.
    const QString toPrint = m["PrefsNextTagToPrint"].text;
    // Only a number the user typed in this opening moves the tags already printed.
    if (!toPrint.isEmpty() && prefState().nextPrintableTyped)
        p.PreviousPrintedTag = IntToStrOrEmpty(qint64(StrToIntSafe(StrStripLeadingE(toPrint))) - 1);
    p.RackShowHint = yn(m["CheckBoxPrefRackShowHint"].checked);
    p.RackShowWineNames = yn(m["CheckBoxPrefRackShowWineName"].checked);
    p.RackDualView = yn(m["CheckBoxPrefRackDualView"].checked);
    p.RackRightRack = m["PrefComboBoxRacktoShowOnTheRight"].text;
    p.RackLeftRack = m["PrefComboRacktoShowOnTheLeft"].text;
    // The combo box holds decorated names, so the choice is turned back into the plain name that
    // the setting keeps.
    p.RackCustomMouseover = InitFieldPlainUserName(m["ComboPrefRackShowCustomField"].text);
}

// --- User fields -----------------------------------------------------------------------------------

QString userName(int i)
{
    // The stored list may hold fewer than twelve names; a missing one reads as empty instead of
    // running past the end.
    const QStringList &names = IniCellar().UserFieldCaptions;
    return i < names.size() ? names.at(i) : QString();
}
QString userDefault(int i)
{
    const QStringList &defaults = IniCellar().UserFieldDefaults;
    return i < defaults.size() ? defaults.at(i) : QString();
}
void setUserItem(QStringList &list, int i, const QString &value)
{
    // Fills the gap with empty texts, so setting item 3 of an empty list leaves four items. The
    // index must not be negative.
    while (list.size() <= i)
        list << QString();
    list[i] = value;
}

// Row 0 of both grids holds the headings, so user field i stands in row i + 1, with its name in
// column 1 and its default in column 2. Saving and checking count on this layout.
void prefDisplayIniUsernameStrings(TPrefModel &m)
{
    QVector<QStringList> fields{{QString(), QStringLiteral("Field Name"), QStringLiteral("Default Value")}};
    for (int i = 0; i < kUserFieldRows; ++i)
        fields << QStringList{QString::number(i + 1), userName(i), userDefault(i)};
    m["PrefUserfieldGrid"].cells = fields;
    QVector<QStringList> notes{{QString(), QStringLiteral("Notes Name")}};
    // The notes are names 10 and 11 but are numbered 1 and 2 for the user. Their default texts
    // have no column here, as editNotesDefault edits them in a dialog of their own.
    for (int i = 0; i < 2; ++i)
        notes << QStringList{QString::number(i + 1), userName(kUserFieldRows + i)};
    m["PrefUsernotesGrid"].cells = notes;
}

QString cell(const TPrefControl &grid, int row, int column)
{
    // A cell outside the grid reads as empty, which also covers rows shorter than expected. Only
    // the upper ends are tested, so row and column must not be negative.
    if (row >= grid.cells.size() || column >= grid.cells.at(row).size()) return QString();
    return grid.cells.at(row).at(column);
}
void setCell(TPrefControl &grid, int row, int column, const QString &text)
{
    // Adds the missing rows and then the missing cells before writing, so a repaired name can be
    // stored even if the grid came back smaller.
    while (grid.cells.size() <= row)
        grid.cells << QStringList();
    while (grid.cells[row].size() <= column)
        grid.cells[row] << QString();
    grid.cells[row][column] = text;
}

// Name i (0 to 11): the user fields' name cells, then the user notes'.
QString userNameCell(TPrefModel &m, int i)
{
    // The notes start again at row 1 of their own grid: 10 - 9 gives row 1 and 11 - 9 gives row 2,
    // below the headings. setUserNameCell uses the same sum, and the two must agree.
    return i < kUserFieldRows ? cell(m["PrefUserfieldGrid"], i + 1, 1) : cell(m["PrefUsernotesGrid"], i - 9, 1);
}
void setUserNameCell(TPrefModel &m, int i, const QString &text)
{
    if (i < kUserFieldRows)
        setCell(m["PrefUserfieldGrid"], i + 1, 1, text);
    else
        setCell(m["PrefUsernotesGrid"], i - 9, 1, text);
}

void saveUserNames(TPrefModel &m)
{
    TIniCellar &c = IniCellar();
    for (int i = 0; i < kUserFieldRows; ++i) {
        const QString name = cell(m["PrefUserfieldGrid"], i + 1, 1);
        // An empty name skips the whole row, so both the stored name and its stored default stay
        // as they were. A default can be cleared only while its row has a name.
        if (name.isEmpty()) continue;
        setUserItem(c.UserFieldCaptions, i, name);
        setUserItem(c.UserFieldDefaults, i, cell(m["PrefUserfieldGrid"], i + 1, 2));
    }
    for (int i = 0; i < 2; ++i) {
        const QString name = cell(m["PrefUsernotesGrid"], i + 1, 1);
        // Only the name is taken from this grid. The default text of a notes field was already
        // stored by editNotesDefault.
        if (!name.isEmpty()) setUserItem(c.UserFieldCaptions, kUserFieldRows + i, name);
    }
}

// Writes straight to the cellar settings. A caller with an open dialog has to show the names
// again, or the next save would put the old grid contents back.
void defaultUserNames()
{
    TIniCellar &c = IniCellar();
    c.UserFieldCaptions.clear();
    c.UserFieldDefaults.clear();
    for (int i = 1; i <= kUserFieldRows; ++i)
        c.UserFieldCaptions << QStringLiteral("User Field ") + QString::number(i);
    c.UserFieldCaptions << QStringLiteral("User Notes 1") << QStringLiteral("User Notes 2");
    // One empty default for each of the twelve names, which keeps both lists equally long.
    for (int i = 0; i < kUserNames; ++i)
        c.UserFieldDefaults << QString();
}

void editNotesDefault(int notes)
{
    // The argument is 1 or 2: notes 1 is item 10 + 1 - 1 = 10 of the shared lists, notes 2 is item
    // 11.
    const int i = kUserFieldRows + notes - 1;
    QString text =
        FldSelectEditNotes(userDefault(i), QStringLiteral("Default text for User Notes ") + QString::number(notes));
    text.replace(QLatin1Char('\t'), QLatin1Char(' '));
    // Stored at once, without waiting for OK in the options dialog. After Cancel in the editor the
    // text is the one it was given, so storing it again keeps it apart from the tabs replaced
    // above.
    setUserItem(IniCellar().UserFieldDefaults, i, text);
}

// --- Passwords -------------------------------------------------------------------------------------

enum class TPassword { Global, CellarReadOnly, CellarAccess, RecordDeletion };

// The four numbers are passed to ConfirmMsg for the outcomes that passwordButton tells apart:
// wrong current password, protection removed, password replaced, and password set for the first
// time.
struct TPasswordButton {
    TPassword which;
    const char *label;
    const char *protection;
    int wrong;
    int removed;
    int replaced;
    int applied;
};
// The rows must follow the order of TPassword, because passwordButton uses the enum value as the
// index.
const TPasswordButton kPasswordButtons[] = {
    {TPassword::Global, "LabelPasswordEnabled", "Global Read Only", 54, 51, 53, 52},
    {TPassword::CellarReadOnly, "LabelCellarPasswordEnabled", "Read Only", 59, 56, 58, 57},
    {TPassword::CellarAccess, "LabelCellarAccessPasswordEnabled", "Cellar Access", 64, 61, 63, 62},
    {TPassword::RecordDeletion, "LabelRecordDeletePasswordEnabled", "Record Deletion", 54, 51, 53, 53},
};

// Three of the passwords are in the program settings, while the cellar's read-only one is reached
// through a hook. An empty result means that no password is set, and the labels and the prompts go
// by that.
QString storedPassword(TPassword which)
{
    switch (which) {
    case TPassword::Global:
        return IniProgram().Password;
    case TPassword::CellarReadOnly:
        return nb().CellarReadOnlyPassword ? nb().CellarReadOnlyPassword() : QString();
    case TPassword::CellarAccess:
        return IniProgram().AccessPassword;
    case TPassword::RecordDeletion:
        return IniProgram().RecordDeletionPassword;
    }
    return QString();
}

// Stores the hashed form; typed is the text the user gave (letters and digits).
void setPassword(TPassword which, const QString &typed)
{
    const QString stored = IniPasswordToStored(typed);
    switch (which) {
    case TPassword::Global:
        IniProgram().Password = stored;
        // Setting a password does not put this run into read-only mode.
        IniState().IniEnteredPassword = typed;
        break;
    case TPassword::CellarReadOnly:
        if (nb().SetCellarReadOnlyPassword) nb().SetCellarReadOnlyPassword(stored, typed);
        break;
    case TPassword::CellarAccess:
        IniProgram().AccessPassword = stored;
        break;
    case TPassword::RecordDeletion:
        IniProgram().RecordDeletionPassword = stored;
        break;
    }
    // The global password takes no part in this; a change of each of the other three is reported
    // through the hook when there is one.
    if (which != TPassword::Global && nb().MarkProtectionChanged) nb().MarkProtectionChanged();
}

QString cellarFileName()
{
    return nb().CellarFileName ? nb().CellarFileName() : QString();
}

QString currentPrompt(TPassword which)
{
    switch (which) {
    case TPassword::Global:
        return QStringLiteral("Please enter the current password");
    case TPassword::CellarReadOnly:
        return QStringLiteral("Please enter the current password for Read-Only protection of ") + cellarFileName();
    case TPassword::CellarAccess:
        return QStringLiteral("Please enter the current password for Cellar Access protection of ") + cellarFileName();
    case TPassword::RecordDeletion:
        return QStringLiteral("Please enter the current password for Record Deletion");
    }
    return QString();
}

QString newPrompt(TPassword which)
{
    switch (which) {
    case TPassword::Global:
        return QStringLiteral("Please enter the new Read-Only-Mode password\n\n ... or leave blank to turn off "
                              "Read-Only-Mode");
    case TPassword::CellarReadOnly:
        return QStringLiteral("Please enter the new Read-Only password for ") + cellarFileName() +
               QStringLiteral("\n       (or leave blank to remove Read-Only protection)");
    case TPassword::CellarAccess:
        return QStringLiteral("Please enter the new Cellar Access password for ") + cellarFileName() +
               QStringLiteral("\n       (or leave blank to remove Read-Only protection)");
    case TPassword::RecordDeletion:
        return QStringLiteral("Please enter the new password for Record-Deletion\nor leave blank to remove "
                              "Record-Deletion protection");
    }
    return QString();
}

void showPasswordLabels(TPrefModel &m)
{
    // Each label shows exactly when its password is set. It is asked anew each time instead of
    // being tracked, so it also holds after a prompt that changed nothing.
    for (const TPasswordButton &b : kPasswordButtons)
        m[b.label].visible = !storedPassword(b.which).isEmpty();
}

// The typed answer reduced to letters and digits; false when the prompt was closed without OK.
bool askPassword(const QString &prompt, QString &typed)
{
    const QString answer = ConfirmPassword(QStringLiteral("Password Entry"), prompt, QString());
    // The flag must be read straight after the prompt. An empty answer given with OK means that
    // the password is to be removed, so it cannot also stand for Cancel.
    if (ConfirmState().inputCancelled) return false;
    typed = StrAlphaNumOnly(answer);
    return true;
}

// Runs the whole dialogue for one password: the current one has to be given if there is one, then
// the new one is asked for, stored and confirmed. Labels and menus are brought up to date on every
// path.
void passwordButton(TPrefModel &m, TPassword which)
{
    const TPasswordButton &b = kPasswordButtons[int(which)];
    const bool webCellar = nb().CellarIsWebCellar && nb().CellarIsWebCellar();
    if (IniProgram().AccessPassword.isEmpty() && webCellar) {
        ConfirmMsgText(StrReplaceAll(QStringLiteral("You cannot apply ~~ protection to web cellars"),
                                     QStringLiteral("~~"), QString::fromLatin1(b.protection)));
    } else {
        const QString stored = storedPassword(which);
        // Must be taken before setPassword runs, as afterwards a first password could no longer be
        // told from a replaced one.
        const bool wasSet = !stored.isEmpty();
        // A prompt closed without OK changes nothing.
        bool proceed = true;
        // With nothing stored there is nothing to compare, so the new password is asked for
        // directly. Otherwise both Cancel and a wrong answer end the matter before the second
        // prompt.
        if (wasSet) {
            QString typed;
            if (!askPassword(currentPrompt(which), typed))
                proceed = false;
            else if (!IniPasswordMatches(stored, typed)) {
                ConfirmMsg(b.wrong, QString());
                proceed = false;
            }
        }
        QString typed;
        if (proceed && askPassword(newPrompt(which), typed)) {
            setPassword(which, typed);
            // The message follows from two facts: an empty entry reports removal whether or not a
            // password was set, and otherwise wasSet decides between replaced and applied.
            ConfirmMsg(typed.isEmpty() ? b.removed : (wasSet ? b.replaced : b.applied), QString());
        }
    }
    showPasswordLabels(m);
    MainUpdateMenus();
}

// --- Sounds ----------------------------------------------------------------------------------------

bool soundChecked(const QString &setting)
{
    // Raised to capitals first, so "y" and "yes" count as ticked too. Saving writes only Y or N.
    const QString s = platform::UpperAscii(setting);
    return s == kY || s == QStringLiteral("YES");
}

void pickSoundFile(TPrefModel &m, const char *field)
{
    TPrefControl &edit = m[field];
    // Starts in the folder of the present sound with its name filled in, or at the root when none
    // is chosen.
    const QString chosen = UtilOpenFileName(
        QStringLiteral("Select a sound"), edit.text.isEmpty() ? QStringLiteral("/") : QFileInfo(edit.text).path(),
        QStringLiteral("wav"), QStringLiteral("Sounds (*.wav;)|*.wav|All Files (*.*)|*.*"),
        edit.text.isEmpty() ? QString() : QFileInfo(edit.text).fileName());
    // Cancel or a file that does not exist keeps the earlier path. The beep below follows in
    // either case and uses whatever path the edit then holds.
    if (!chosen.isEmpty() && QFileInfo::exists(chosen)) edit.text = chosen;
    MainBeep(4, edit.text);
}

void testSound(TPrefModel &m, const char *box, const char *field, const QString &message)
{
    // The message is only a reminder and does not end the test: the sound call is made with the
    // box unticked as well.
    if (!m[box].checked) ConfirmMsgText(message);
    MainBeep(4, m[field].text);
}

// --- Exchange rates and web search -----------------------------------------------------------------

void fillExchangeRates(TPrefModel &m)
{
    const TCountryState &countries = CountryState();
    QVector<QStringList> rows{{QStringLiteral("Country"), QStringLiteral("Multiply by")}};
    for (int i = 0; i < countries.InitCountryNames.size(); ++i) {
        // The names and rates are parallel lists, and the rates may be shorter. A missing, zero or
        // negative rate is shown as 1.0, which leaves a value unchanged when multiplied.
        const QString rate = i < countries.InitCountryRates.size() ? countries.InitCountryRates.at(i) : QString();
        rows << QStringList{countries.InitCountryNames.at(i), StrToFloatSafe(rate) > 0 ? rate : QStringLiteral("1.0")};
    }
    m["PrefGridExchangeRates"].cells = rows;
}

void saveExchangeRates(TPrefModel &m)
{
    TCountryState &countries = CountryState();
    const TPrefControl &grid = m["PrefGridExchangeRates"];
    for (int row = 1; row < grid.cells.size(); ++row) {
        // The row is matched by its country name and not by its number, so a changed row order
        // does no harm and an unknown name is passed over.
        const int i = int(countries.InitCountryNames.indexOf(cell(grid, row, 0)));
        if (i < 0) continue;
        // Rates that were never stored are filled with the neutral 1.0 up to this country. With
        // two rates stored and country 4 edited, items 2 and 3 become 1.0.
        while (countries.InitCountryRates.size() <= i)
            countries.InitCountryRates << QStringLiteral("1.0");
        countries.InitCountryRates[i] = cell(grid, row, 1);
    }
}

// The sites of the search list, then the custom search.
QStringList searchSites(const QString &customName)
{
    QStringList sites;
    for (const QString &line : IniState().IniSearchWwwList)
        sites << StrCSVItem(0, line);
    // The custom name is added only when it is not empty and not already a listed site, so the
    // drop-down shows it once.
    if (!customName.isEmpty() && !sites.contains(customName)) sites << customName;
    return sites;
}

QStringList searchFieldNames()
{
    QStringList names = csvItems(InitFieldLists().SelectableFields);
    // Takes the four characters of the prefix off the start of a name only. The list must match
    // what is stored for the custom search, as fillWebSearch compares the two directly.
    for (QString &name : names)
        if (name.startsWith(QStringLiteral("2005"))) name = name.mid(4);
    return names;
}

void fillWebSearch(TPrefModel &m)
{
    TIniProgram &p = IniProgram();
    m["EditCustomSearchName"].text = p.CustomSearchName;
    m["EditCustomSearchURL"].text = p.CustomSearchURL;
    TPrefControl &site = m["EditCustomSearchDefault"];
    // The running list of sites is preferred when its hook is set; otherwise it is put together
    // from the settings. The selected site is chosen in the same way below.
    site.items = nb().WebSearchSites ? nb().WebSearchSites() : searchSites(p.CustomSearchName);
    site.text = nb().WebSearchSite ? nb().WebSearchSite() : p.WwwSearch;
    const QStringList fields = searchFieldNames();
    for (int i = 0; i < 5; ++i) {
        TPrefControl &combo = m[QStringLiteral("EditCustomSearchField") + QString::number(i)];
        combo.items = fields;
        const QString name = i < p.CustomSearchFieldNames.size() ? p.CustomSearchFieldNames.at(i) : QString();
        // Unlike in selectIn, a stored name that the list lacks is not added: the combo box is
        // left empty, and the next save stores that empty choice.
        combo.text = fields.contains(name) ? name : QString();
    }
}

void saveWebSearch(TPrefModel &m)
{
    TIniProgram &p = IniProgram();
    p.CustomSearchURL = m["EditCustomSearchURL"].text;
    p.CustomSearchName = m["EditCustomSearchName"].text;
    const TPrefControl &site = m["EditCustomSearchDefault"];
    p.WwwSearch = site.text;
    // Hands over the list together with the choice, because a new custom name may have changed
    // both.
    if (nb().SetWebSearchSites) nb().SetWebSearchSites(site.items, site.text);
    // The stored list may be shorter than the five combo boxes, so it is filled up before being
    // written by index.
    while (p.CustomSearchFieldNames.size() < 5)
        p.CustomSearchFieldNames << QString();
    for (int i = 0; i < 5; ++i)
        p.CustomSearchFieldNames[i] = m[QStringLiteral("EditCustomSearchField") + QString::number(i)].text;
}

// --- Reports page ----------------------------------------------------------------------------------

const QStringList kGroupBy{QStringLiteral("Country"), QStringLiteral("Country Plus Region"),
                           QStringLiteral("Varietal")};

void saveReportHeader(TPrefModel &m)
{
    TIniProgram &p = IniProgram();
    p.ReportMenuGroupBy = m["PrefReportMenuGroupBy"].text;
    p.ReportHeaderText = m["PrefHeaderCustomText"].text;
    // PrefShowReportHeader puts the stored logo here on each load, so a save without a new pick
    // writes the same path back. Saving without an earlier load would store whatever was left
    // here.
    p.ReportLogo = prefState().pendingLogo;
    for (const THeaderSlot &slot : kHeaderSlots)
        p.*slot.setting = m[slot.control].text;
    p.ReportFooterText = m["PrefFooterText"].text;
    p.ReportHeaderFontName = m.headerFont.family;
    // Taken from the colour box, which holds the colour as stored or picked. The model's
    // headerFontColour may be the black put in its place for display.
    p.ReportHeaderFontColor = m["PrefReportHeaderColor"].colour;
    // Rounded to a whole number, so 17.6 becomes "18", because PrefShowReportHeader reads the size
    // back as an integer.
    p.ReportHeaderFontSize = IntToStrOrEmpty(qint64(std::nearbyint(m.headerFont.size)));
    // A style that is off is stored as an empty text and not as N. Loading tests for Y alone, so
    // both would read as off.
    p.ReportHeaderFontBold = m.headerFont.bold ? kY : QString();
    p.ReportHeaderFontItalic = m.headerFont.italic ? kY : QString();
}

} // namespace

// --- Filling and taking back -----------------------------------------------------------------------

void PrefExchangeControls(TPrefModel &m, bool fill)
{
    // The flag fill gives the direction: true goes from settings to controls, false from controls
    // to settings. The two directions stand side by side, so a box added to one of the tables is
    // both loaded and saved.
    TIniProgram &p = IniProgram();
    for (const TOptionBox &box : kOptionBoxes) {
        TPrintOptions &set = box.cellar ? IniCellar().PrintOptions : IniReference().PrintOptions;
        if (fill)
            m[box.control].checked = optionAt(set, box.position);
        else
            setOptionAt(set, box.position, m[box.control].checked);
        // The alternate cellar box is not in either table and takes its turn here, after the
        // cellar's position 28. The test for the cellar set is needed because the reference set
        // has a position 28 too.
        if (box.position == 28 && box.cellar) {
            if (fill)
                m["ChkPrefAltReference"].checked = boxYesNo(p.AlternateCellarEnabled);
            else
                p.AlternateCellarEnabled = yn(m["ChkPrefAltReference"].checked);
        }
    }
    // An empty choice becomes an explicit N before the loop reads it. This happens in both
    // directions.
    if (p.ContributeWineNames.isEmpty()) p.ContributeWineNames = kN;
    for (const TYesNoBox &box : kYesNoBoxes) {
        if (fill)
            m[box.control].checked = boxYesNo(settingOf(box));
        else
            settingOf(box) = yn(m[box.control].checked);
    }
    m["ChkPrefShowGridColors"].visible = false;
    TPrefControl &help = m["MemoGeneralHelp"];
    help.text.replace(kGeneralHelpMarker, QString());
    TIniCellar &c = IniCellar();
    if (fill) {
        // The number of vintages is kept as a plain number in the same array as the yes/no
        // options, at an index of its own.
        m["sPrefRefVintagesPerWine"].text = IntToStrSafe(IniReference().PrintOptions[kPrintVintagesIndex]);
        // The setting joins two values, such as "Y,7" for a ticked box and seven copies. value()
        // gives an empty text for a part that is absent, and a count of 0 is shown as 5.
        const QStringList daily = csvItems(c.BackupNewFileDaily);
        m["ChkPrefNewFileEveryDay"].checked = daily.value(0) == kY;
        const int copies = StrToIntSafe(daily.value(1));
        m["SpinKeepDailyBackups"].text = copies == 0 ? QStringLiteral("5") : QString::number(copies);
        if (nb().SetGridTextScale) nb().SetGridTextScale();
    } else {
        IniReference().PrintOptions[kPrintVintagesIndex] = quint8(StrToIntSafe(m["sPrefRefVintagesPerWine"].text));
        c.BackupNewFileDaily =
            yn(m["ChkPrefNewFileEveryDay"].checked) + QLatin1Char(',') + m["SpinKeepDailyBackups"].text;
    }
}

void PrefLoadIniStrings(TPrefModel &m)
{
    TIniProgram &p = IniProgram();
    TIniCellar &c = IniCellar();
    TIniReference &r = IniReference();
    // The text of the next-tag edit is about to be replaced, so an entry begun earlier must not be
    // cleaned up when the edit is left.
    prefState().nextTagEditing = false;
    prefDisplayIniUsernameStrings(m);

    m["sPrefBackupDirectory"].text = c.BackupDirectory;
    // Raised to at least 12 here and again on saving, so a smaller stored number is neither shown
    // nor kept.
    m["sPrefMonthsOfTransactions"].text = IntToStrSafe(std::max(c.MonthsOfTransactions, kMinMonthsOfTransactions));
    // Turns fractions into percentages with one decimal; saving divides by 100 again.
    for (const TFactorEdit &edit : kFactorEdits)
        m[edit.control].text = FloatToStrOrEmpty(1, c.ValueFactors.*edit.factor * 100.0);
    m["sPrefValuationMethod"].items = QStringList{QStringLiteral("Do not automatically estimate values"),
                                                  QStringLiteral("Estimate using the Estimation Factors")};

    for (const char *name : kColourBoxesHidden)
        m[name].visible = false;
    m["PrefCellarBGColor"].colour = p.CellarColor;
    m["PrefAddWineBGColor"].colour = p.ReferenceColor;
    m["PrefRackUnavailableColor"].colour = p.RackUnavailableColor;
    m["PrefRackHighlitColor"].colour = p.RackHighlitColor;

    m["ChkPrefCellarRegionCountry"].checked = c.RegionFormat == QStringLiteral("C");
    m["sPrefSaveMinutes"].text = p.CellarAutosaveMinutes;
    m["ChkPrefAutoSaveCellar"].checked = boxUnlessN(p.CellarAutosaveEnabled);
    TPrefControl &zeroStock = m["ChkPrefCellarHideZeroStockAfterClear"];
    zeroStock.checked = boxUnlessN(p.CellarHideZeroStock);
    zeroStock.text = QStringLiteral("Hide Records With Zero Stock in text searches and when clearing all fields");
    m["ChkPrefCellarShowValueAfterClear"].checked = boxUnlessN(p.CellarShowValue);
    m["ChkPrefCellarSelectPartialTagNumber"].checked = boxWhenY(p.SelectPartiallyEnteredTags);
    // The default goes into the setting itself and not only into the edit, so it holds from the
    // first load even if the dialog is cancelled.
    if (p.HideDecimalsAbove.isEmpty()) p.HideDecimalsAbove = kHideDecimalsMax;
    m["sPrefHideDecimalsAbove"].text = IntToStrSafe(StrToIntSafe(p.HideDecimalsAbove));
    m["sPrefWineHtmlTemplate"].text = p.HtmlWineTemplate;
    // The box is hidden but still filled above and read on saving, so the setting passes through
    // the dialog.
    m["ChkPrefCellarShowValueAfterClear"].visible = false;
    m["ChkPrefCellarSelectPartialTagNumber"].visible = true;

    InitKeepColoursApart();
    m["PrefAltCellarBGColor"].colour = p.AlternateCellarColor;

    TPrefControl &mouseover = m["ComboPrefRackShowCustomField"];
    mouseover.items.clear();
    for (const QString &name : csvItems(InitFieldLists().SelectableFields))
        mouseover.items << InitFieldDecoratedName(name);
    // Handing the control its own list is harmless, since QStringList allows assignment to itself.
    // The call is there to add and select the stored field.
    selectIn(mouseover, mouseover.items, InitFieldDecoratedName(p.RackCustomMouseover));

    // Both defaults must be in place before fillTagsAndRacks reads them. A space means tags on but
    // not automatic, since it is neither D nor Y; "YL" means automatic racks from the left.
    if (p.TagEnable.isEmpty()) p.TagEnable = QStringLiteral(" ");
    if (p.RackAllocation.isEmpty()) p.RackAllocation = QStringLiteral("YL");
    fillTagsAndRacks(m);

    m["PrefVintages"].text = IntToStrOrEmpty(r.MaxVintages);
    m["PrefsAltReference"].text = p.AlternateCellar;

    fillExchangeRates(m);
    showPasswordLabels(m);
    fillWebSearch(m);
    selectIn(m["PrefStartupPage"],
             QStringList{QStringLiteral("Search"), QStringLiteral("Add Wine"), QStringLiteral("Cellar")}, p.StartPage);

    for (const char *name : {"PrefCheckboxSoundAdd", "PrefCheckboxSoundBrosk"})
        m[name].visible = true;
    for (const char *name : {"PrefEditSoundAdd", "PrefEditSoundBrosk", "SpeedButtonAddSound", "SpeedButtonBroskSound"})
        m[name].visible = false;
    m["PrefCheckboxSoundAdd"].checked = soundChecked(IniState().IniSoundAdd);
    m["PrefCheckboxSoundBrosk"].checked = soundChecked(IniState().IniSoundBrosk);

    selectIn(m["PrefReportMenuGroupBy"], kGroupBy, p.ReportMenuGroupBy);
    // This also sets the pending logo back to the stored one, so a logo picked earlier in this
    // opening is dropped when a defaults button loads the settings again.
    PrefShowReportHeader(m);

    PrefExchangeControls(m, true);
}

// Takes the whole model into the settings. Besides a permitted close, it is called by the preview,
// the backup folder button and the valuation method's exit, so what those calls store remains even
// if the dialog is cancelled later.
void PrefSaveIniStrings(TPrefModel &m)
{
    TIniProgram &p = IniProgram();
    TIniCellar &c = IniCellar();
    saveUserNames(m);

    c.MonthsOfTransactions = std::max(StrToIntSafe(m["sPrefMonthsOfTransactions"].text), kMinMonthsOfTransactions);
    c.RegionFormat = m["ChkPrefCellarRegionCountry"].checked ? QStringLiteral("C") : QString();
    // Held between 0 and 120 minutes, so an entry of 500 is stored as 120.
    const int minutes = std::clamp(StrToIntSafe(m["sPrefSaveMinutes"].text), 0, kAutosaveMaxMinutes);
    p.CellarAutosaveMinutes = QString::number(minutes);
    const int countdown = nb().AutosaveCountdown ? nb().AutosaveCountdown() : 0;
    // The countdown runs in seconds. It is restarted when it stands at zero or is longer than the
    // new interval: with 5 minutes, 600 becomes 300 while 200 runs on. Saving thus does not keep
    // putting off an autosave that is already due sooner.
    if ((countdown == 0 || countdown > minutes * 60) && nb().SetAutosaveCountdown)
        nb().SetAutosaveCountdown(minutes * 60);
    p.CellarAutosaveEnabled = yn(m["ChkPrefAutoSaveCellar"].checked);
    p.CellarHideZeroStock = yn(m["ChkPrefCellarHideZeroStockAfterClear"].checked);
    p.CellarShowValue = yn(m["ChkPrefCellarShowValueAfterClear"].checked);
    p.SelectPartiallyEnteredTags = yn(m["ChkPrefCellarSelectPartialTagNumber"].checked);
    const QString decimals = m["sPrefHideDecimalsAbove"].text;
    // Numbers of six digits or more fall back to 99999; a smaller entry is stored as typed.
    p.HideDecimalsAbove = StrToIntSafe(decimals) >= 100000 ? kHideDecimalsMax : decimals;
    p.HtmlWineTemplate = m["sPrefWineHtmlTemplate"].text;

    saveTagsAndRacks(m);

    IniReference().MaxVintages = StrToIntSafe(m["PrefVintages"].text);
    p.AlternateCellar = m["PrefsAltReference"].text;

    // saveUserNames has run by now, so these three calls find the new captions in the settings.
    // Moving them above it would have them work with the old names.
    InitResetFieldNames();
    InitListPlainFieldNames(c.Columns);
    if (nb().SetUserFieldCaptions) nb().SetUserFieldCaptions();

    // Has to come before the folder check below, which reads the automatic backup setting that
    // this call takes from its box.
    PrefExchangeControls(m, false);

    const QString folder = m["sPrefBackupDirectory"].text;
    if (folder != c.BackupDirectory) {
        // The dated backups still go to the old folder; the copy goes to the new one.
        if (nb().MakeBackups) nb().MakeBackups();
        c.BackupDirectory = folder;
        // The copy is made only with automatic backup on, going by the box as it stands in this
        // save.
        if (c.AutomaticallyBackupCellar == kY && nb().BackupToCsv) nb().BackupToCsv();
    }

    p.StartPage = m["PrefStartupPage"].text;
    IniState().IniSoundAdd = yn(m["PrefCheckboxSoundAdd"].checked);
    IniState().IniSoundBrosk = yn(m["PrefCheckboxSoundBrosk"].checked);

    saveExchangeRates(m);
    // Follows saveExchangeRates, so the rates just edited are already stored when it runs.
    InitRefCountryDefault();

    for (const TFactorEdit &edit : kFactorEdits)
        c.ValueFactors.*edit.factor = StrToFloatSafe(m[edit.control].text) / 100.0;

    saveWebSearch(m);
    saveReportHeader(m);
}

// --- Opening and closing ---------------------------------------------------------------------------

TPrefModel PrefOpenModel(int page)
{
    // Lowered here and not in PrefLoadIniStrings, so a defaults button that loads the settings
    // again does not undo what a key press has recorded.
    prefState().nextPrintableTyped = false;
    prefState().nextTagEditing = false;
    TPrefModel m;
    m["MemoGeneralHelp"].text = QStringLiteral("Sounds: tick a box to hear a sound when you add or remove a wine; "
                                               "\"Test\" plays it.\n") +
                                kGeneralHelpMarker +
                                QStringLiteral("\nStartup: the page shown when the program starts.");
    // These two print options are carried but never offered.
    m["ChkPrefRefWineNotes"].visible = false;
    m["ChkPrefRefWineryDetails"].visible = false;
    m["PrefsNextTagToPrint"].visible = true;
    m["LabelNextTagToPrint"].visible = true;
    // The help text must be set before this call, which removes the marker from it.
    PrefLoadIniStrings(m);
    for (const THint &hint : kHints)
        m[hint.control].hint = QString::fromLatin1(hint.hint);
    m.pageVisible.fill(true);
    // The web setup page is the one page kept from view, so it must not become the active page
    // below.
    m.pageVisible[kPrefPageWebSetup] = false;
    // Page 1 opens the racks and 2 the reports; any other number opens the Add Wine page.
    m.activePage = page == 1 ? kPrefPageRacks : page == 2 ? kPrefPageReports : kPrefPageAddWine;
    return m;
}

bool PrefShowDialog(int page)
{
    // A second request while the dialog is open is refused with false, which a caller cannot tell
    // from Cancel. Two dialogs at once would share the flags and the pending logo in prefState.
    if (prefState().dialogBusy > 0) return false;
    ++prefState().dialogBusy;
    // Counts down on every way out, including an exception, as otherwise the dialog could not be
    // opened again.
    struct Leave {
        ~Leave() { --prefState().dialogBusy; }
    } leave;
    platform::DialogRequest request;
    request.caption = QStringLiteral("Options");
    const auto answer = platform::RunForm(kPrefForm, request, PrefOpenModel(page));
    const bool ok = answer.result() == platform::mrOk;
    // Nothing is saved here; that is done in DoTPrefDialogFormCloseQuery. These hooks only bring
    // the rest of the program up to date after OK.
    if (ok) {
        if (nb().ClearPagesDisplayed) nb().ClearPagesDisplayed();
        if (nb().RefreshCaption) nb().RefreshCaption();
    }
    return ok;
}

// Returns whether the dialog may close. The names are checked even when the user cancels, but they
// are saved only when the check passes and cancelled is false.
bool DoTPrefDialogFormCloseQuery(TPrefModel &m, bool cancelled)
{
    LogTrace(QStringLiteral("> DoTPrefDialogFormCloseQuery"));
    QStringList typed;
    QStringList names;
    for (int i = 0; i < kUserNames; ++i) {
        typed << userNameCell(m, i);
        // The names are compared in the form StrProperCase gives them, while the text as typed is
        // kept for the message.
        names << StrProperCase(typed.last());
    }
    QString message;
    // Each name is looked up among those before it: with A, B, A the third is found in the first
    // two. Empty names are left to the next loop. The loop runs to its end, so the last duplicate
    // is the one reported.
    for (int i = 1; i < kUserNames; ++i)
        if (!names.at(i).isEmpty() && names.mid(0, i).contains(names.at(i)))
            message = typed.at(i) + QStringLiteral(" is duplicated - Each user field must have a unique name");
    // Ends at the first message, so one attempt to close repairs at most one name, and after a
    // duplicate none is looked at. The user sees one problem at a time.
    for (int i = 0; message.isEmpty() && i < kUserNames; ++i) {
        const bool field = i < kUserFieldRows;
        const QString kind = field ? QStringLiteral("Field") : QStringLiteral("Notes");
        // Names 0 to 9 are fields 1 to 10; names 10 and 11 are notes 1 and 2.
        const QString number = QString::number(field ? i + 1 : i - kUserFieldRows + 1);
        const QString ownName = QStringLiteral("User ") + kind + QLatin1Char(' ') + number;
        QString name = names.at(i);
        if (platform::Trim(name).isEmpty()) {
            name = ownName;
            message = QStringLiteral("You cannot have a blank name for User ") + kind + QLatin1Char(' ') + number +
                      QStringLiteral("\nWe have changed it to a default setting to avoid the problem");
        } else {
            const QStringList &fieldNames = InitFieldNames();
            int clash = int(fieldNames.indexOf(name));
            // Names in the list may carry the prefix, so a name is also looked up with it.
            // Otherwise a clash with such an entry would go unnoticed.
            if (clash < 0) clash = int(fieldNames.indexOf(QStringLiteral("2005") + name));
            // A match at the field's own place is no clash, so user field 3 may be called "User
            // Field 3", while user field 4 may not take that name.
            if (clash >= 0 && TFieldNumber(clash) != InitFieldIndexOfName(ownName)) {
                name += QLatin1Char('.');
                message = QStringLiteral("The name you have chosen for User ") + kind + QLatin1Char(' ') + number +
                          QStringLiteral(" conflicts with a pre-defined fieldname\n\nWe have added a full stop to the "
                                         "name you have entered for User ") +
                          kind + QLatin1Char(' ') + number + QStringLiteral(" to avoid the problem");
            }
        }
        // The repaired name goes into the grid although closing is refused, so the user can see it
        // and the next attempt starts from it.
        if (!message.isEmpty()) setUserNameCell(m, i, name);
    }
    const bool allowed = message.isEmpty();
    if (allowed && !cancelled) PrefSaveIniStrings(m);
    if (!allowed) ConfirmMsgText(message);
    LogTrace(QStringLiteral("< DoTPrefDialogFormCloseQuery"));
    return allowed;
}

// --- Handlers --------------------------------------------------------------------------------------

void DoTPrefDialogBtnPrefAddWineDefaultsClick(TPrefModel &m)
{
    TIniProgram &p = IniProgram();
    p.ReferenceColor = kOpaqueWhite;
    p.AlternateCellarColor = kOpaqueWhite;
    p.AlternateCellarEnabled.clear();
    p.CopyBarcodeToSKU.clear();
    p.AlternateCellar.clear();
    // N without a D leaves tags switched on and only ends their automatic numbering.
    p.TagEnable = kN;
    p.TagPerBottle = kN;
    p.AutoClearAllAddWineFieldsAfterAdd = kY;
    p.AddVarietalNotesToWinemakerNotes = kY;
    IniReference().MaxVintages = 1;
    PrefDefaultReferencePrintOptions();
    PrefLoadIniStrings(m);
}

void DoTPrefDialogButnPrefCellarDispDefaultsClick(TPrefModel &m)
{
    TIniProgram &p = IniProgram();
    p.CellarColor = kOpaqueWhite;
    p.RackLocationColor = 0xFFA4A0A0u;
    p.RackUnavailableColor = 0xFF87CEEBu;
    // Called after the new colours are set, so that it works on these and not on the former ones.
    InitKeepColoursApart();
    p.ContributeWineNames = kN;
    // An explicit N is needed, as an empty text would read as ticked here. For the same reason,
    // clearing CellarShowValue below turns that option on, while clearing
    // SelectPartiallyEnteredTags turns it off.
    p.CellarHideZeroStock = kN;
    p.HideDecimalsAbove = kHideDecimalsMax;
    p.CellarShowValue.clear();
    p.SelectPartiallyEnteredTags.clear();
    p.AddVarietalNotesToWinemakerNotes = kY;
    InitDefaultCellarColumns();
    InitBackupDefaults();
    defaultUserNames();
    PrefDefaultCellarPrintOptions();
    PrefExchangeControls(m, true);
    PrefLoadIniStrings(m);
    MainRequestDisplayIfIdle();
}

void DoTPrefDialogBitBtn1Click(TPrefModel &m)
{
    InitValuationDefaults();
    // Only the five factor edits are filled again, so other entries that are not saved yet stay in
    // the dialog.
    for (const TFactorEdit &edit : kFactorEdits)
        m[edit.control].text = FloatToStrOrEmpty(1, IniCellar().ValueFactors.*edit.factor * 100.0);
}

void DoTPrefDialogsPrefSaveMinutesChange(TPrefModel &m)
{
    const QString text = m["sPrefSaveMinutes"].text;
    // Takes effect while the user types, with the text as it stands; the limit of 120 minutes is
    // applied only by PrefSaveIniStrings.
    IniProgram().CellarAutosaveMinutes = text;
    if (nb().SetAutosaveCountdown) nb().SetAutosaveCountdown(StrToIntSafe(text) * 60);
}

void DoTPrefDialogsPrefValuationMethodExit(TPrefModel &m)
{
    PrefSaveIniStrings(m);
}

void DoTPrefDialogBtnDefaultUserNamesClick(TPrefModel &m)
{
    defaultUserNames();
    prefDisplayIniUsernameStrings(m);
}

void DoTPrefDialogBitBtn2Click(TPrefModel &)
{
    editNotesDefault(1);
}

void DoTPrefDialogBitBtn3Click(TPrefModel &)
{
    editNotesDefault(2);
}

void DoTPrefDialogChkPrefTagEnableClick(TPrefModel &m)
{
    prefEnableTagControls(m);
}

void DoTPrefDialogChkPrefTag1BottleClick(TPrefModel &m)
{
    // The two boxes work as a pair of which exactly one is ticked. Saving reads only the
    // per-bottle box, so the other must always be its opposite.
    m["ChkPrefTag1Record"].checked = !m["ChkPrefTag1Bottle"].checked;
}

void DoTPrefDialogChkPrefTag1RecordClick(TPrefModel &m)
{
    m["ChkPrefTag1Bottle"].checked = !m["ChkPrefTag1Record"].checked;
}

void DoTPrefDialogPrefsNextTagEnter(TPrefModel &)
{
    prefState().nextTagEditing = true;
}

void DoTPrefDialogPrefsNextTagExit(TPrefModel &m)
{
    // Without an entry since the last exit or load there is nothing to clean up.
    if (!prefState().nextTagEditing) return;
    prefState().nextTagEditing = false;
    m["PrefsNextTag"].text = StrStripLeadingE(m["PrefsNextTag"].text);
}

void DoTPrefDialogPrefsNextTagToPrintKeyDown(TPrefModel &)
{
    // The key press is recorded because the program fills this edit itself, so its text alone
    // cannot show whether the user meant to change it.
    prefState().nextPrintableTyped = true;
}

void DoTPrefDialogPrefPasswordBtnClick(TPrefModel &m)
{
    passwordButton(m, TPassword::Global);
}

void DoTPrefDialogPrefCellarPasswordBtnClick(TPrefModel &m)
{
    passwordButton(m, TPassword::CellarReadOnly);
}

void DoTPrefDialogPrefCellarAccessPasswordBtnClick(TPrefModel &m)
{
    passwordButton(m, TPassword::CellarAccess);
}

void DoTPrefDialogPrefRecordDeletePasswordBtnClick(TPrefModel &m)
{
    passwordButton(m, TPassword::RecordDeletion);
}

void DoTPrefDialogSpeedButtonAddSoundClick(TPrefModel &m)
{
    pickSoundFile(m, "PrefEditSoundAdd");
}

void DoTPrefDialogSpeedButtonBroskSoundClick(TPrefModel &m)
{
    pickSoundFile(m, "PrefEditSoundBrosk");
}

void DoTPrefDialogSpeedButtonAddTestSoundClick(TPrefModel &m)
{
    testSound(m, "PrefCheckboxSoundAdd", "PrefEditSoundAdd",
              QStringLiteral("Tick to box to make a sound when you Add a wine"));
}

void DoTPrefDialogSpeedButtonBroskTestSoundClick(TPrefModel &m)
{
    testSound(m, "PrefCheckboxSoundBrosk", "PrefEditSoundBrosk",
              QStringLiteral("Tick to box to make a sound when you remove a wine"));
}

void DoTPrefDialogButtonPrefSendWineNamesClick(TPrefModel &)
{
    MainInfoContribute();
    MainWaitCursorOff();
    ConfirmMsg(47, QString());
}

void DoTPrefDialogButtonPrefComputeCellarValueClick(TPrefModel &)
{
    if (nb().RecalculateWineValues) nb().RecalculateWineValues();
}

void DoTPrefDialogButtonHelpVRLClick(TPrefModel &)
{
    if (nb().ShowHelpTopic) nb().ShowHelpTopic(QStringLiteral("The Zurodoz Cellar\\Wine Values"));
}

void DoTPrefDialogButtonHelpWebCellarsClick(TPrefModel &)
{
    if (nb().ShowHelpTopic) nb().ShowHelpTopic(QStringLiteral("How do I-View my cellar on the internet"));
}

void DoTPrefDialogEditCustomSearchNameChange(TPrefModel &m)
{
    const QString name = m["EditCustomSearchName"].text;
    TPrefControl &site = m["EditCustomSearchDefault"];
    // Built afresh from the stored sites on each change, so half-typed names do not pile up: after
    // "Wi" becomes "Win", only "Win" follows the sites.
    site.items = searchSites(name);
    // With the name emptied, the first site is selected, or nothing if there are no sites.
    site.text = site.items.contains(name) ? name : site.items.value(0);
}

void DoTPrefDialogButtonBackupFolderBrowseClick(TPrefModel &m)
{
    TPrefControl &field = m["sPrefBackupDirectory"];
    // Slashes at the end are taken off both paths, so "cellar/" and "cellar" count as the same
    // folder.
    const auto withoutSlash = [](QString path) {
        while (path.endsWith(QLatin1Char('/')))
            path.chop(1);
        return path;
    };
    QString start = field.text;
    // With no folder set, or with the data folder itself, browsing starts in the usual backup
    // folder instead.
    if (start.isEmpty() || platform::SameTextAscii(withoutSlash(start), withoutSlash(UtilFolders().DataDir)))
        start = UtilFolders().BackupDir;
    const QString chosen =
        UtilSelectFolder(start, QStringLiteral("Select folder where automatic backups will be saved"));
    if (!chosen.isEmpty()) field.text = chosen;
    // Saves the whole model at once, even after Cancel in the folder dialog. A changed folder thus
    // starts the backup steps of PrefSaveIniStrings right away.
    PrefSaveIniStrings(m);
}

namespace
{

void pickColour(TPrefModel &m, const char *box, quint32 TIniProgram::*setting)
{
    TIniProgram &p = IniProgram();
    // The setting changes at once and not on OK. The box is filled after InitKeepColoursApart, so
    // it shows the setting as that call leaves it.
    p.*setting = ColorPick(p.*setting);
    InitKeepColoursApart();
    m[box].colour = p.*setting;
}

} // namespace

void DoTPrefDialogButtonPrefAddwineBrowseClick(TPrefModel &m)
{
    TPrefControl &field = m["PrefsAltReference"];
    const QString chosen =
        UtilOpenFileName(QStringLiteral("Display wines from Cellar on Add Wine page"), UtilFolders().DataDir,
                         QStringLiteral("clr"), QStringLiteral("Cellar (*.clr)|*.clr"), field.text);
    // The name can be typed in the file dialog, so a file that does not exist is turned down and
    // the earlier entry stays.
    if (!chosen.isEmpty() && QFileInfo::exists(chosen)) field.text = chosen;
}

void DoTPrefDialogButtonWineHtmlBrowseClick(TPrefModel &m)
{
    const QString chosen =
        UtilOpenFileName(QStringLiteral("Select Wine HtmlTemplate"), UtilFolders().TemplateDir, QStringLiteral("html"),
                         QStringLiteral("Html Files (*.htm; *.html)|*.htm;*.html"), QString());
    if (!chosen.isEmpty()) m["sPrefWineHtmlTemplate"].text = chosen;
}

void DoTPrefDialogxPrefAddWineBGColorClick(TPrefModel &m)
{
    pickColour(m, "PrefAddWineBGColor", &TIniProgram::ReferenceColor);
}

void DoTPrefDialogPrefAltCellarBGColorClick(TPrefModel &m)
{
    pickColour(m, "PrefAltCellarBGColor", &TIniProgram::AlternateCellarColor);
}

void DoTPrefDialogPrefCellarBGColorClick(TPrefModel &m)
{
    pickColour(m, "PrefCellarBGColor", &TIniProgram::CellarColor);
}

void DoTPrefDialogPrefRackUnavailableColorClick(TPrefModel &m)
{
    pickColour(m, "PrefRackUnavailableColor", &TIniProgram::RackUnavailableColor);
}

void DoPrefRackHighlitColorClick(TPrefModel &m)
{
    pickColour(m, "PrefRackHighlitColor", &TIniProgram::RackHighlitColor);
}

// --- Reports page ----------------------------------------------------------------------------------

QStringList PrefHeaderSlotList()
{
    // The empty first entry lets a slot stay blank. "Custom Text" is compared word for word in
    // PrefHeaderSlotsEnable, and PrefDefaultReportHeader stores these same words, so a change here
    // has to be made there too.
    return QStringList{QString(),
                       QStringLiteral("Cellar"),
                       QStringLiteral("Custom Text"),
                       QStringLiteral("Date"),
                       QStringLiteral("Date-Time"),
                       QStringLiteral("Page Number"),
                       QStringLiteral("Report Name"),
                       QStringLiteral("Time")};
}

void PrefShowReportHeader(TPrefModel &m)
{
    TIniProgram &p = IniProgram();
    prefState().pendingLogo = p.ReportLogo;
    for (const THeaderSlot &slot : kHeaderSlots)
        selectIn(m[slot.control], PrefHeaderSlotList(), p.*slot.setting);
    m["PrefHeaderCustomText"].text = p.ReportHeaderText;
    m.headerFont = TFontChoice{p.ReportHeaderFontName, double(StrToIntSafe(p.ReportHeaderFontSize)),
                               p.ReportHeaderFontBold == kY, p.ReportHeaderFontItalic == kY};
    // A stored colour without alpha would be invisible: such text shows in black.
    m.headerFontColour = p.ReportHeaderFontColor > 0x00FFFFFFu ? p.ReportHeaderFontColor : kOpaqueBlack;
    // The box keeps the stored colour even if black is shown in its place, so saving does not
    // alter a setting the user left alone.
    m["PrefReportHeaderColor"].colour = p.ReportHeaderFontColor;
    m["PrefFooterText"].text = p.ReportFooterText;
    // Needs both the slot texts and the font size, so it comes after they are filled. The logo
    // call likewise relies on the pending logo set at the top.
    PrefHeaderSlotsEnable(m);
    PrefShowReportLogo(m);
}

void PrefHeaderSlotsEnable(TPrefModel &m)
{
    // Large means above 14; a size of exactly 14 still leaves the slots below free.
    const bool large = m.headerFont.size > kHeaderSlotLargeFont;
    // Each pair is an upper slot and the one beneath it, and the order runs from top to bottom. If
    // the middle slot is emptied by the first pair, the third pair sees it empty and leaves the
    // bottom slot enabled.
    const char *const pairs[][2] = {{"PrefHeaderTopCentre", "PrefHeaderMidCentre"},
                                    {"PrefHeaderTopRight", "PrefHeaderMidRight"},
                                    {"PrefHeaderMidCentre", "PrefHeaderBottomCentre"},
                                    {"PrefHeaderMidRight", "PrefHeaderBottomRight"}};
    for (const auto &pair : pairs) {
        TPrefControl &below = m[pair[1]];
        below.enabled = !large || m[pair[0]].text != QStringLiteral("Custom Text");
        // At size 18 with custom text at top centre, the middle centre slot is emptied as well as
        // disabled. Going back to a smaller font enables it again but does not bring its text
        // back.
        if (!below.enabled) below.text.clear();
    }
}

void PrefShowReportLogo(TPrefModel &m)
{
    const QString logo = prefState().pendingLogo;
    // A missing file is replaced only in the picture shown; the pending path stays and is saved as
    // it is.
    m["PrefReportLogoImage"].text =
        !logo.isEmpty() && QFileInfo::exists(logo) ? logo : UtilFolders().ImgDir + QStringLiteral("Zurodoz.png");
}

void DoTPrefDialogPrefHeaderTextChange(TPrefModel &m)
{
    PrefHeaderSlotsEnable(m);
}

void DoTPrefDialogPrefReportLogoImageClick(TPrefModel &m)
{
    const QString chosen = UtilOpenFileName(
        QStringLiteral("Select Logo"), UtilFolders().WineImageDir, QStringLiteral("*.jpg"),
        QStringLiteral("JPEG Pictures (*.jpg, *.jpeg)|*.jpg;*.jpeg|All Pictures (*.bmp,*.gif,*.jpg,*.png)|*.bmp;*.gif;"
                       "*.jpg;*.jpeg;*.png|All Files (*.*)|*.*"),
        QString());
    if (chosen.isEmpty()) return;
    // Held back until a save, so Cancel leaves the stored logo as it was unless something saved in
    // the meantime.
    prefState().pendingLogo = chosen;
    PrefShowReportLogo(m);
}

void DoTPrefDialogButtonCustomFontClick(TPrefModel &m)
{
    TFontChoice font = m.headerFont;
    if (!FontDialogExecute(font, kFontDialogMinSize, kFontDialogMaxSize)) return;
    m.headerFont = font;
    // The new size may cross the limit of 14, so the slots have to be judged again.
    PrefHeaderSlotsEnable(m);
}

void DoTPrefDialogPrefReportHeaderColorClick(TPrefModel &m)
{
    TPrefControl &box = m["PrefReportHeaderColor"];
    // Only the model changes here, unlike in pickColour; saveReportHeader stores the colour later.
    box.colour = ColorPick(box.colour);
    m.headerFontColour = box.colour;
}

void DoTPrefDialogButtonDefaultReportHeaderClick(TPrefModel &m)
{
    PrefDefaultReportHeader();
    // The defaults are in the settings by now, and showing them replaces all edits of the report
    // header, the pending logo included.
    PrefShowReportHeader(m);
}

void DoTPrefDialogButtonPreviewClick(TPrefModel &m)
{
    // The preview hook receives none of the dialog's entries, so they are stored first.
    PrefSaveIniStrings(m);
    // A preview asked for from within the report area must run past that area's busy guard.
    const bool held = nb().ReportBusy && nb().ReportBusy();
    if (held && nb().SetReportBusy) nb().SetReportBusy(false);
    PrefPreviewReport();
    // Raised again only if it was up before, so a preview started from elsewhere does not leave
    // the report area marked as busy.
    if (held && nb().SetReportBusy) nb().SetReportBusy(true);
}

void PrefPreviewReport()
{
    // Creates 31 empty texts, numbered 0 to 30. Items are set by position and the rest stay empty,
    // so the joined text keeps its full number of fields.
    QStringList items(31);
    items[0] = QStringLiteral("Cellar Summary");
    items[1] = kY;
    items[6] = QStringLiteral("---");
    items[10] = QStringLiteral("List Report");
    items[13] = QStringLiteral("NNNNNNN");
    items[23] = QStringLiteral("0");
    items[24] = QStringLiteral("0");
    items[29] = QStringLiteral("3");
    if (nb().ReportPrintReport)
        nb().ReportPrintReport(QString(), QString(), StrListToCSV(items), QStringList{QStringLiteral(".")}, 0, 1, 1);
}

// --- Defaults --------------------------------------------------------------------------------------

void PrefDefaultReportHeader()
{
    // Changes the settings alone; an open dialog shows the result only after PrefShowReportHeader.
    TIniProgram &p = IniProgram();
    p.ReportLogo = UtilFolders().ImgDir + QStringLiteral("zurodoz.jpg");
    p.ReportHeaderTopCentre = QStringLiteral("Custom Text");
    p.ReportHeaderTopRight = QStringLiteral("Date");
    // Left empty to agree with PrefHeaderSlotsEnable: at the size 18 set below, the slot under
    // custom text is not available.
    p.ReportHeaderMidCentre.clear();
    p.ReportHeaderMidRight = QStringLiteral("Report Name");
    p.ReportHeaderBottomLeft.clear();
    p.ReportHeaderBottomCentre = QStringLiteral("Cellar");
    p.ReportHeaderBottomRight = QStringLiteral("Page Number");
    p.ReportHeaderFontName = QStringLiteral("Arial");
    p.ReportHeaderFontSize = QStringLiteral("18");
    p.ReportHeaderFontColor = 0xFF800000u;
    p.ReportHeaderFontBold.clear();
    p.ReportHeaderFontItalic.clear();
    p.ReportFooterText =
        QStringLiteral("Values shown are estimates for your own records and are not an offer to buy or sell.");
}

namespace
{

// Positions in neither list keep their value, so the result depends partly on the earlier set. For
// the cellar these are 10 to 13 and 20 to 23.
void setPositions(TPrintOptions &set, std::initializer_list<int> on, std::initializer_list<int> off)
{
    for (int position : on)
        setOptionAt(set, position, true);
    for (int position : off)
        setOptionAt(set, position, false);
    // Written by its direct index and not through setOptionAt, since it holds a count: one vintage
    // per wine.
    set[kPrintVintagesIndex] = 1;
}

} // namespace

void PrefDefaultCellarPrintOptions()
{
    // Positions 27 and 28 are the cellar's word wrap and shading boxes, so both come out unticked.
    setPositions(IniCellar().PrintOptions, {1, 2, 3, 4, 5, 6, 7, 9, 26}, {8, 14, 15, 16, 17, 18, 19, 24, 25, 27, 28});
}

void PrefDefaultReferencePrintOptions()
{
    // Positions 1 to 7 are the seven boxes from vintage to variety in kOptionBoxes and come out
    // ticked. Positions 16 and 20 belong to the two boxes that PrefOpenModel hides, and they are
    // switched off.
    setPositions(IniReference().PrintOptions, {1, 2, 3, 4, 5, 6, 7, 26}, {8, 15, 16, 20, 21, 27, 28});
}

void PrefDefaultPrintAndReport()
{
    PrefDefaultReportHeader();
    PrefDefaultCellarPrintOptions();
    PrefDefaultReferencePrintOptions();
}
