/*
 * Looks up short notes for the grapes in a comma list and joins them with food suggestions from
 * TFood. The file's lines are held in module state as three lists that share one index, loaded
 * when a text is first asked for. RefVarietalNotesText composes the plain text and
 * RefVarietalNotesBlock sets the heading above it. Appending and removing both rebuild that block
 * from the varieties and colour, so removal finds a block only when given the same ones it was
 * built from.
 */
#include "reference/RefVarietalNotes.h"

#include "foundation/Ini.h"
#include "foundation/StrCase.h"
#include "foundation/StrCsv.h"
#include "foundation/StrListFile.h"
#include "foundation/Util.h"
#include "platform/ModuleState.h"
#include "platform/RtlText.h"
#include "platform/StringList.h"
#include "reference/RefFileCache.h"
#include "reference/TFood.h"
#include "store/IOCellarScramble.h"

#include <QStringList>

namespace
{

const QString kLineBreak = QStringLiteral("\r\n");

struct TVarietalNotesState {
    QString path;
    QString heading;
    // Indexed by the file's line number.
    QStringList names;
    QStringList related;
    QStringList notes;
};

TVarietalNotesState &VarietalNotesState()
{
    static platform::TModuleState<TVarietalNotesState> state("RefVarietalNotes");
    return state.get();
}

// Lets a grape typed as "(Syrah)" be looked up as "Syrah".
QString withoutParentheses(QString text)
{
    text.remove(QLatin1Char('('));
    text.remove(QLatin1Char(')'));
    return text;
}

// The line of a variety; 0 (never a variety) when the file does not hold it.
qsizetype lineOfVariety(const QString &variety)
{
    const qsizetype line =
        platform::ListIndexOf(VarietalNotesState().names, StrDecodeIfAny(withoutParentheses(variety)));
    return line > 0 ? line : 0;
}

// An empty setting counts as yes; any other value than "Y" turns the notes off.
bool addVarietalNotesSetting()
{
    const QString &setting = IniProgram().AddVarietalNotesToWinemakerNotes;
    return setting.isEmpty() || setting == QLatin1String("Y");
}

} // namespace

void RefLoadVarietalNotes()
{
    TVarietalNotesState &s = VarietalNotesState();
    s.path = UtilFolders().RefDir + QStringLiteral("VarietalNotes.hxt");
    s.heading = QStringLiteral("Varietal Notes:") + kLineBreak;
    QStringList lines;
    RefCachedList(s.path, lines);
    s.names.clear();
    s.related.clear();
    s.notes.clear();
    QStringList items;
    for (const QString &line : std::as_const(lines)) {
        // Each line is unscrambled and decoded before it is split. A missing field becomes an
        // empty string through value(), which keeps the three lists equally long, so an index
        // found in names is valid in the others.
        StrListFromCSV(StrDecodeIfAny(IOCellarScrambleLine(0, line)), items);
        s.names << items.value(0);
        s.related << items.value(2);
        s.notes << items.value(3);
    }
}

QString RefVarietalNotesText(const QString &varieties, int colour)
{
    TVarietalNotesState &s = VarietalNotesState();
    if (s.names.isEmpty()) RefLoadVarietalNotes();
    // Decoded first: the ";" of a stored "&#252;" would split the list.
    QStringList list;
    StrListFromCSV(StrProperCase(StrDecodeIfAny(varieties)), list);
    for (QString &variety : list)
        variety = platform::Trim(variety);

    QStringList related;
    // Relations are followed one step: the related names are gathered before any is added to the
    // list, so a related grape's own relation is not looked up.
    for (const QString &variety : std::as_const(list)) {
        const qsizetype line = lineOfVariety(variety);
        if (line == 0) continue;
        const QString &name = s.related.at(line);
        if (!name.isEmpty() && !related.contains(name)) related << name;
    }
    for (const QString &name : std::as_const(related))
        if (platform::ListIndexOf(list, name) < 0) list << name;

    QString text;
    for (qsizetype i = 0; i < list.size(); ++i) {
        const qsizetype line = lineOfVariety(list.at(i));
        if (line == 0) continue;
        if (i > 0) text += kLineBreak;
        text += list.at(i) + QLatin1Char(':') + kLineBreak + s.notes.at(line) + kLineBreak;
    }
    return text + kLineBreak + TFood().NotesWithHeading(varieties, colour);
}

QString RefVarietalNotesBlock(const QString &varieties, int colour)
{
    // The text comes first because building it loads the state that holds the heading. It contains
    // a line break even without notes, hence the trimmed test below.
    const QString text = RefVarietalNotesText(varieties, colour);
    if (platform::Trim(text).isEmpty()) return QString();
    return kLineBreak + kLineBreak + VarietalNotesState().heading + kLineBreak + text;
}

QString RefAppendVarietalNotes(const QString &text, const TCellar &record)
{
    if (!addVarietalNotesSetting()) return text;
    const QString block = RefVarietalNotesBlock(record.WineData.Text.sVariety, record.WineData.Wine.bRedOrWhite);
    // Notes shown on a page carry the block already and come back with it: it is added once, whatever the
    // form of their line breaks and characters.
    const auto oneForm = [](QString t) {
        StrDecodeEntities(t);
        return t.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1String("/n"), QLatin1String("\n"));
    };
    const QString plainBlock = oneForm(platform::Trim(block));
    if (!plainBlock.isEmpty() && oneForm(text).contains(plainBlock)) return text;
    // Empty notes take the block without its leading line breaks, which would otherwise open the
    // text.
    return text.isEmpty() ? platform::Trim(block) : text + block;
}

void RefRemoveVarietalNotes(QString &notes, const QString &varieties, int colour)
{
    const QString block = platform::Trim(RefVarietalNotesBlock(varieties, colour));
    if (!block.isEmpty()) {
        notes.remove(block, Qt::CaseInsensitive);
        // Stored notes may hold the block in escaped form, which the plain search above does not
        // match.
        notes.remove(StrEscapeIfNeeded(block), Qt::CaseInsensitive);
    }
    notes = platform::Trim(notes);
}
