/*
 * Shows a dialog request on screen and hands the outcome back as a DialogAnswer. Run picks the
 * path by the request's kind: confirmations, messages, text input and choosers have fixed
 * handlers, while a named form is looked up in forms_, so it has to be registered before it is
 * requested. The window active at the time of the call becomes the dialog's parent.
 */
#include "platform/widgets/QtDialogService.h"

#include "forms/OKBottomDlg1.h"
#include "forms/fMsgForm.h"
#include "foundation/Confirm.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QStringList>

namespace platform
{

namespace
{

QWidget *ownerWindow()
{
    // Null when no window of the application is active; the dialog then opens without a parent.
    return QApplication::activeWindow();
}

DialogAnswer runConfirm(const DialogRequest &request)
{
    TOKBottomDlg1 form(request, ownerWindow());
    form.exec();
    return form.Answer();
}

DialogAnswer runInput(const DialogRequest &request)
{
    bool ok = false;
    const QString text =
        QInputDialog::getText(ownerWindow(), request.caption, request.text,
                              request.masked ? QLineEdit::Password : QLineEdit::Normal, request.editText, &ok);
    DialogAnswer a;
    a.result = ok ? mrOk : mrCancel;
    // Cancelling gives back the initial text, so only the result tells a cancel from an unchanged
    // OK.
    a.text = ok ? text : request.editText;
    return a;
}

DialogAnswer runChooser(const DialogRequest &request)
{
    QString chosen;
    const QString filter = QtDialogService::FileFilter(request.filter);
    switch (request.kind) {
    case DialogKind::OpenFile:
        chosen = QFileDialog::getOpenFileName(ownerWindow(), request.caption, request.folder, filter);
        break;
    case DialogKind::SaveFile:
        chosen = QFileDialog::getSaveFileName(ownerWindow(), request.caption, request.folder, filter);
        // With defaultExt "csv", "report" becomes "report.csv" but "report.txt" stays; a cancelled
        // chooser must stay empty, as that marks the cancel below.
        if (!chosen.isEmpty() && !request.defaultExt.isEmpty() && QFileInfo(chosen).suffix().isEmpty())
            chosen += QLatin1Char('.') + request.defaultExt;
        break;
    // Only Folder gets here, as Run sends no other kind.
    default:
        chosen = QFileDialog::getExistingDirectory(ownerWindow(), request.caption, request.folder);
        break;
    }
    DialogAnswer a;
    a.result = chosen.isEmpty() ? mrCancel : mrOk;
    a.text = chosen;
    return a;
}

} // namespace

QtDialogService::QtDialogService()
{
    // A Form request with this name thus reaches the same function as a Message request.
    RegisterForm(kMsgForm, &TMsgForm::Run);
}

DialogAnswer QtDialogService::Run(const DialogRequest &request)
{
    switch (request.kind) {
    case DialogKind::Confirm:
        return runConfirm(request);
    case DialogKind::Message:
        return TMsgForm::Run(request, ownerWindow());
    case DialogKind::Input:
        return runInput(request);
    case DialogKind::OpenFile:
    case DialogKind::SaveFile:
    case DialogKind::Folder:
        return runChooser(request);
    case DialogKind::Form:
        break;
    }
    const auto runner = forms_.constFind(request.formName);
    if (runner == forms_.constEnd()) {
        qWarning("No dialog form registered as %s", qPrintable(request.formName));
        return DialogAnswer{};
    }
    return (*runner)(request, ownerWindow());
}

bool QtDialogService::CloseMessage()
{
    return TMsgForm::CloseOpenForm();
}

QString QtDialogService::FileFilter(const QString &filter)
{
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList entries;
    // Takes caption and pattern in pairs: "Text|*.txt;*.log|All|*" gives "Text (*.txt *.log);;All
    // (*)". A last caption without a pattern is dropped, and an empty filter gives an empty
    // result.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QStringList patterns = parts.at(i + 1).split(QLatin1Char(';'), Qt::SkipEmptyParts);
        entries.append(parts.at(i) + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')'));
    }
    return entries.join(QStringLiteral(";;"));
}

} // namespace platform
