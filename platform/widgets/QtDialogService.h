#pragma once

#include "platform/DialogService.h"

#include <QHash>
#include <functional>

class QWidget;

namespace platform
{

// The dialog seam shown with real Qt dialogs: the confirmation and message forms, the input box, the
// file and folder choosers, and the named forms that modules register.
class QtDialogService : public DialogService
{
public:
    using FormRunner = std::function<DialogAnswer(const DialogRequest &request, QWidget *parent)>;

    QtDialogService();

    DialogAnswer Run(const DialogRequest &request) override;
    bool CloseMessage() override;

    // A form of its own, shown for requests of kind Form with its name; the runner finds the form's data
    // model in the request's payload and returns it, as the user left it, in the answer's.
    template <class Payload> void RegisterForm(TFormId<Payload> form, FormRunner runner)
    {
        forms_.insert(QString::fromLatin1(form.name), std::move(runner));
    }

    // Converts "Caption|pattern|Caption|pattern" to the chooser's "Caption (pattern);;..." form.
    static QString FileFilter(const QString &filter);

private:
    QHash<QString, FormRunner> forms_;
};

} // namespace platform
