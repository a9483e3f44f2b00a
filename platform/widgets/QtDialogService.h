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

    // A form of its own, shown for requests of kind Form with this name.
    void RegisterForm(const QString &formName, FormRunner runner);

    // Converts "Caption|pattern|Caption|pattern" to the chooser's "Caption (pattern);;..." form.
    static QString FileFilter(const QString &filter);

private:
    QHash<QString, FormRunner> forms_;
};

} // namespace platform
