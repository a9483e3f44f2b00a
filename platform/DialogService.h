#pragma once

#include "platform/Seam.h"

#include <QString>
#include <QStringList>
#include <QVector>

#include <any>

// The one way logic reaches the user with a modal question, message, input box or file chooser.
// Logic describes the dialog; the user interface (or a test script) answers it.
namespace platform
{

// Modal results as callers see them.
enum ModalResult { mrNone = 0, mrOk = 1, mrCancel = 2, mrYes = 6, mrNo = 7 };

// Button sets of the general confirmation form.
enum ButtonSet { OkOnly = 0, OkCancel = 1, YesNoCancel = 2, YesNo = 3 };

enum class DialogKind {
    Confirm,  // general confirmation form: text, buttons, optional check box, edit box or list
    Message,  // information or error message form
    Input,    // text input box
    OpenFile, // file chooser for reading
    SaveFile, // file chooser for writing
    Folder,   // folder chooser
    Form,     // a named dialog form of its own (formName), answered as a whole
};

// A dialog form of its own, named once by this identifier. Payload is the form's whole data model: it
// goes out with the request and comes back, as the user left it, with the answer.
template <class Payload> struct TFormId {
    const char *name;
};

// The payload of a form that needs nothing beyond the request's own fields.
struct TNoPayload {
};

struct DialogRequest {
    DialogKind kind = DialogKind::Confirm;
    QString formName; // for DialogKind::Form, and to tell forms apart in tests
    QString caption;
    QString text;         // message, prompt or label
    int number = 0;       // message or prompt number (0: none)
    int buttons = OkOnly; // ButtonSet
    QString checkBoxText; // empty: no check box
    QString fieldName;    // label before the edit box
    bool editBox = false;
    bool masked = false;
    QString editText;   // default text of the edit box
    QStringList items;  // list to pick from (combo)
    int itemIndex = -1; // list item selected when the dialog opens
    QString memoText;   // a second, multi-line text (a note to append)
    QString folder;     // starting folder of a chooser
    QString filter;     // "Caption|*.ext|Caption|*.ext" as the callers give it
    QString defaultExt;
    bool error = false; // an error message rather than information
    std::any payload;   // a form's data model (RunForm)
};

struct DialogAnswer {
    int result = mrCancel; // ModalResult
    QString text;          // edited text, chosen file or folder
    int index = -1;        // chosen list item
    bool checked = false;  // state of the check box when the dialog closed
    QString memoText;      // the second, multi-line text as the user left it
    std::any payload;      // a form's data model as the user left it (RunForm)
};

class DialogService
{
public:
    virtual ~DialogService() = default;
    virtual DialogAnswer Run(const DialogRequest &request) = 0;
    // Closes the open message form as if closed without an answer (Cancel). False when none is open.
    virtual bool CloseMessage() { return false; }
    // Whether information messages are shown here at once even before the main window runs (the real
    // service leaves them to the status line until then; a script sees everything the user is told).
    virtual bool ShowsEarlyMessages() const { return false; }
};

// Until a service is installed every dialog is answered as closed (Cancel) and nothing is shown: a
// question that cannot be shown never counts as agreement.
class NoDialogs : public DialogService
{
public:
    DialogAnswer Run(const DialogRequest &) override { return DialogAnswer{}; }
};

// Installed by the program entry (the Qt dialogs) or by a test (ScriptedDialogs).
using TDialogSeam = TSeam<DialogService, NoDialogs>;

inline DialogService &Dialogs()
{
    return TDialogSeam::Get();
}

// What a form answered, with its data model typed again.
template <class Payload> struct TFormAnswer {
    DialogAnswer answer;
    Payload payload;
    int result() const { return answer.result; }
};

// Shows a form of its own with its data model. The caption, text and other fields of `request` go
// with it; an answer that carries no model of the form's type (a Cancel, a form closed without one)
// gives the model back unchanged.
template <class Payload>
TFormAnswer<Payload> RunForm(TFormId<Payload> form, DialogRequest request, const Payload &payload)
{
    request.kind = DialogKind::Form;
    request.formName = QString::fromLatin1(form.name);
    request.payload = payload;
    TFormAnswer<Payload> result{Dialogs().Run(request), payload};
    if (const Payload *edited = std::any_cast<Payload>(&result.answer.payload)) result.payload = *edited;
    return result;
}

// The data model a request carries for the form `form`; nullptr when it carries another.
template <class Payload> const Payload *FormPayload(TFormId<Payload> form, const DialogRequest &request)
{
    if (request.formName != QLatin1String(form.name)) return nullptr;
    return std::any_cast<Payload>(&request.payload);
}

// Answers dialogs in the order given and records what was asked; once the script is used up,
// every further dialog is answered Cancel and counted as unanswered.
class ScriptedDialogs : public DialogService
{
public:
    DialogAnswer Run(const DialogRequest &request) override;
    bool ShowsEarlyMessages() const override { return earlyMessages_; }
    void setEarlyMessages(bool on) { earlyMessages_ = on; }

    ScriptedDialogs &answer(int result, const QString &text = QString(), int index = -1, bool checked = false);
    ScriptedDialogs &answer(const DialogAnswer &a);
    // Answers that form, with its data model as the user would leave it. Another dialog asked while this
    // answer is next is answered Cancel and counted as unanswered; the answer waits for its form.
    template <class Payload> ScriptedDialogs &answerForm(TFormId<Payload> form, int result, const Payload &payload)
    {
        DialogAnswer a;
        a.result = result;
        a.payload = payload;
        return answer(a, QString::fromLatin1(form.name));
    }

    const QVector<DialogRequest> &asked() const { return asked_; }
    int unanswered() const { return unanswered_; }
    int pending() const { return int(script_.size()); }
    void clear();

private:
    ScriptedDialogs &answer(const DialogAnswer &a, const QString &formName);

    struct Scripted {
        DialogAnswer answer;
        QString formName; // empty: whatever is asked
    };
    QVector<Scripted> script_;
    QVector<DialogRequest> asked_;
    int unanswered_ = 0;
    bool earlyMessages_ = true;
};

} // namespace platform
