/*
 * Shows one dialog in two layouts, chosen in the constructor from the request: a plain message
 * with the entry controls hidden, or a take-out form with a date, a note choice and a note text.
 * In the second, picking a date writes it into the text field, and entering the picker sets it
 * from that field. The answer is read from the controls after the modal loop ends. A file-wide
 * pointer to the running form lets CloseOpenForm end it from outside.
 */
#include "forms/fMsgForm.h"

#include "foundation/ConfirmBrosk.h"
#include "foundation/Logger.h"
#include "platform/Clock.h"
#include "ui_MsgForm.h"

#include <QEvent>
#include <QPointer>
#include <QStyle>

namespace
{

// Set by Run just before exec and cleared just after, so CloseOpenForm finds a form only while one
// is running. Being a QPointer, it also turns null if the form is destroyed.
QPointer<TMsgForm> g_openForm;

} // namespace

TMsgForm::TMsgForm(const platform::DialogRequest &request, QWidget *parent) : QDialog(parent), ui(new Ui::MsgForm)
{
    ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setWindowTitle(request.caption);
    ui->Image1->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(48, 48));
    ui->sDlgMessage->setText(QString(request.text).replace(QLatin1String("\r\n"), QLatin1String("\n")));
    // An empty text keeps the caption from the form's design.
    if (!request.checkBoxText.isEmpty()) ui->CheckBoxDontShowAgain->setText(request.checkBoxText);
    connect(ui->BtnOk, &QPushButton::clicked, this, [this] { done(platform::mrOk); });
    connect(ui->BtnCancel, &QPushButton::clicked, this, [this] { done(platform::mrCancel); });
    // Both conditions must hold for the plain layout: a Message request that names a field still
    // gets the take-out layout.
    if (request.fieldName.isEmpty() && request.kind == platform::DialogKind::Message)
        ShowAsMessage(request);
    else
        ShowAsTakeOut(request);
}

TMsgForm::~TMsgForm() = default;

void TMsgForm::ShowAsMessage(const platform::DialogRequest &)
{
    for (QWidget *w : {static_cast<QWidget *>(ui->sDlgFieldname), static_cast<QWidget *>(ui->sDlgFieldValue),
                       static_cast<QWidget *>(ui->DateSelectPicker), static_cast<QWidget *>(ui->sDlgAppendBroskText),
                       static_cast<QWidget *>(ui->ComboBoxAppendNote), static_cast<QWidget *>(ui->BtnCancel)})
        w->setVisible(false);
    // The reminder box takes the note choice's row, which keeps its room while the choice is hidden.
    QSizePolicy policy = ui->ComboBoxAppendNote->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    ui->ComboBoxAppendNote->setSizePolicy(policy);
    ui->LayoutForm->removeWidget(ui->CheckBoxDontShowAgain);
    ui->LayoutForm->addWidget(ui->CheckBoxDontShowAgain, 2, 1, 1, 4, Qt::AlignTop);
}

void TMsgForm::ShowAsTakeOut(const platform::DialogRequest &request)
{
    ui->sDlgFieldname->setText(request.fieldName);
    ui->sDlgFieldValue->setText(request.editText);
    // The picker starts at today before its signal is connected; otherwise this call could replace
    // request.editText in the text field with today's date.
    ui->DateSelectPicker->setDate(platform::Today());
    ui->ComboBoxAppendNote->addItems(request.items);
    ui->ComboBoxAppendNote->setCurrentIndex(request.itemIndex);
    ui->sDlgAppendBroskText->setPlainText(request.memoText);
    ui->BtnCancel->setVisible(request.buttons == platform::OkCancel);
    // The note choice is not connected yet, so the note text's enabled state has to be set here
    // for the starting item.
    ComboBoxAppendNoteChange();

    connect(ui->DateSelectPicker, &QDateEdit::dateChanged, this, [this] { DateSelectPickerChange(); });
    connect(ui->ComboBoxAppendNote, &QComboBox::currentTextChanged, this, [this] { ComboBoxAppendNoteChange(); });
    ui->DateSelectPicker->installEventFilter(this);
    ui->ComboBoxAppendNote->installEventFilter(this);
}

void TMsgForm::DateSelectPickerChange()
{
    LogTrace(QStringLiteral("TMsgForm.DateSelectPickerChange"));
    ui->sDlgFieldValue->setText(MsgFormDateText(ui->DateSelectPicker->date()));
}

void TMsgForm::DateSelectPickerEnter()
{
    LogTrace(QStringLiteral("TMsgForm.DateSelectPickerEnter"));
    QString value = ui->sDlgFieldValue->text();
    const QDate date = MsgFormPickerDate(value);
    ui->sDlgFieldValue->setText(value);
    // Without the blocker, setDate would emit dateChanged, and DateSelectPickerChange would
    // rewrite the field the date has just come from.
    const QSignalBlocker quiet(ui->DateSelectPicker);
    ui->DateSelectPicker->setDate(date);
}

void TMsgForm::ComboBoxAppendNoteChange()
{
    ui->sDlgAppendBroskText->setEnabled(!ui->ComboBoxAppendNote->currentText().isEmpty());
}

bool TMsgForm::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == ui->ComboBoxAppendNote && (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease))
        return true; // the note field is chosen, never typed
    // The event is still passed on afterwards, so the picker takes the focus as usual.
    if (watched == ui->DateSelectPicker && event->type() == QEvent::FocusIn) DateSelectPickerEnter();
    return QDialog::eventFilter(watched, event);
}

// The controls are read whatever the result, so after Cancel the answer still holds the entries; a
// caller has to look at result first.
platform::DialogAnswer TMsgForm::Answer() const
{
    platform::DialogAnswer a;
    a.result = result();
    a.text = ui->sDlgFieldValue->text();
    a.index = ui->ComboBoxAppendNote->currentIndex();
    a.checked = ui->CheckBoxDontShowAgain->isChecked();
    a.memoText = ui->sDlgAppendBroskText->toPlainText();
    return a;
}

// Escape and the window's close button arrive here. The base version would end with
// QDialog::Rejected, while this gives the same mrCancel as the Cancel button.
void TMsgForm::reject()
{
    done(platform::mrCancel);
}

platform::DialogAnswer TMsgForm::Run(const platform::DialogRequest &request, QWidget *parent)
{
    TMsgForm form(request, parent);
    g_openForm = &form;
    form.exec();
    g_openForm.clear();
    return form.Answer();
}

bool TMsgForm::CloseOpenForm()
{
    if (!g_openForm) return false;
    // Ends the exec call inside Run, which then returns its answer with mrCancel as the result.
    g_openForm->done(platform::mrCancel);
    return true;
}
