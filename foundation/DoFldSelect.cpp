/*
 * Turns the callers' strings into a model for one shared dialog form and turns its answer back
 * into a string. Lists arrive as comma text; names are shown decorated and returned plain. An
 * empty result means that nothing was chosen, except in the notes editor, which then returns the
 * text it was given.
 */
#include "foundation/DoFldSelect.h"

#include "foundation/FieldNames.h"
#include "foundation/StrCase.h"
#include "foundation/StrCsv.h"
#include "platform/ModuleState.h"

namespace
{

struct TFldSelectState {
    bool pickFieldOpen = false;
};

TFldSelectState &fldSelectState()
{
    static platform::TModuleState<TFldSelectState> s("DoFldSelect");
    return s.get();
}

QStringList itemsOf(const QString &commaText)
{
    QStringList list;
    StrListFromCSV(commaText, list);
    return list;
}

// The item the user left selected, or empty after Cancel.
QString chosenItem(const platform::TFormAnswer<TFieldSelectModel> &answer)
{
    if (answer.result() != platform::mrOk) return QString();
    const TFieldSelectModel &m = answer.payload;
    // The index may be -1 when the typed text matches no item, so it is checked before at().
    if (m.itemIndex < 0 || m.itemIndex >= m.items.size()) return QString();
    return m.items.at(m.itemIndex);
}

QString pickNameOrText(const QString &current, const QString &items, const QString &caption, bool cancelShown,
                       bool pickField)
{
    TFieldSelectModel model;
    model.caption = caption;
    model.cancelShown = cancelShown;
    // The whole string is one value here: "Text:abc" edits "abc". The prefix is put back on OK, so
    // an emptied text returns "Text:" and differs from the empty result of Cancel.
    if (items.startsWith(kFldSelectFreeText)) {
        model.textMode = true;
        model.freeText = items.mid(kFldSelectFreeText.size());
        const auto answer = platform::RunForm(kDlgFieldSelectForm, platform::DialogRequest{}, model);
        if (answer.result() != platform::mrOk) return QString();
        return kFldSelectFreeText + answer.payload.freeText;
    }
    QString commaText = items;
    if (pickField) StrReplaceAllInPlace(commaText, QStringLiteral("2005"), QString());
    for (const QString &item : itemsOf(commaText))
        model.items << InitFieldDecoratedName(item);
    model.capList = pickField;
    // Both sides are decorated, as a plain name would not match the items shown; -1 means no
    // selection.
    model.itemIndex = int(model.items.indexOf(InitFieldDecoratedName(current)));
    const QString chosen = chosenItem(platform::RunForm(kDlgFieldSelectForm, platform::DialogRequest{}, model));
    return chosen.isEmpty() ? QString() : InitFieldPlainUserName(chosen);
}

} // namespace

QString FldSelectPickFromList(const QString &current, const QString &items, const QString &caption, bool cancelShown)
{
    TFieldSelectModel model;
    model.caption = caption;
    model.cancelShown = cancelShown;
    model.items = itemsOf(items);
    model.itemIndex = int(model.items.indexOf(current));
    return chosenItem(platform::RunForm(kDlgFieldSelectForm, platform::DialogRequest{}, model));
}

QString FldSelectPickNameOrText(const QString &current, const QString &items, const QString &caption, bool cancelShown)
{
    return pickNameOrText(current, items, caption, cancelShown, false);
}

QString FldSelectPickField(const QString &current, const QString &items, const QString &caption)
{
    if (fldSelectState().pickFieldOpen) return current;
    fldSelectState().pickFieldOpen = true;
    // The destructor lowers the flag however the function is left, so a later call is not turned
    // away.
    struct Leave {
        ~Leave() { fldSelectState().pickFieldOpen = false; }
    } leave;
    return pickNameOrText(current, items, caption, true, true);
}

QString FldSelectEditNotes(const QString &text, const QString &caption)
{
    TFieldSelectModel model;
    model.caption = caption;
    model.notesMode = true;
    model.notes = StrReplaceAll(text, QStringLiteral("/n"), QStringLiteral("\n"));
    const auto answer = platform::RunForm(kDlgFieldSelectForm, platform::DialogRequest{}, model);
    if (answer.result() != platform::mrOk) return text;
    QString notes = answer.payload.notes;
    // CR LF becomes LF first, so "a\r\nb" is stored as "a/nb" with no stray carriage return.
    notes.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return StrReplaceAll(notes, QStringLiteral("\n"), QStringLiteral("/n"));
}

void FldSelectClearNotes(TFieldSelectModel &model)
{
    model.notes.clear();
}
