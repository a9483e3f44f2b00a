/*
 * Fits one general form to a request and turns what the user leaves in it into an answer. LayOut
 * fills the controls, then lets the rules of ConfirmLayoutDialog decide what shows and which
 * result each button carries. A button closes the form with its own result, and other ways of
 * closing pass through reject(). Answer() is meant to be read once the form has closed, because it
 * takes the result code from the dialog.
 */
#include "forms/OKBottomDlg1.h"

#include "foundation/Confirm.h"
#include "ui_OKBottomDlg1.h"

#include <QEvent>
#include <QLineEdit>
#include <QStyle>

namespace
{

// The result travels on the button as a dynamic property, so one click handler serves whatever
// meaning LayOut gives the button.
const char *kResultProperty = "modalResult";

// "one\r\ntwo" becomes "one\ntwo"; a single carriage return is left alone.
QString displayText(const QString &text)
{
    return QString(text).replace(QLatin1String("\r\n"), QLatin1String("\n"));
}

void placeButton(QPushButton *button, const TConfirmFormButton &b)
{
    button->setText(b.caption);
    button->setProperty(kResultProperty, b.result);
    button->setVisible(b.visible);
}

} // namespace

TOKBottomDlg1::TOKBottomDlg1(const platform::DialogRequest &request, QWidget *parent)
    : QDialog(parent), ui(new Ui::OKBottomDlg1)
{
    ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    for (QPushButton *button : {ui->ButtonLeft, ui->ButtonMiddle, ui->ButtonRight}) {
        // The property is read at the click, so it does not matter that LayOut sets it after this
        // connection is made.
        connect(button, &QPushButton::clicked, this,
                [this, button] { done(button->property(kResultProperty).toInt()); });
    }
    // A press anywhere on the list's field drops the list down.
    ui->ComboBox->lineEdit()->installEventFilter(this);
    LayOut(request);
}

TOKBottomDlg1::~TOKBottomDlg1() = default;

void TOKBottomDlg1::LayOut(const platform::DialogRequest &request)
{
    setWindowTitle(request.caption);
    const QStyle::StandardPixmap icon =
        request.buttons == platform::OkOnly ? QStyle::SP_MessageBoxInformation : QStyle::SP_MessageBoxQuestion;
    ui->Image1->setPixmap(style()->standardIcon(icon).pixmap(48, 48));

    ui->Label1->setText(displayText(request.text));
    ui->LabelFieldname->setText(request.fieldName);
    ui->ComboBox->clear();
    ui->ComboBox->addItems(request.items);
    // This must follow addItems, which can select the first item of an empty box by itself; an
    // index of -1 leaves nothing selected.
    ui->ComboBox->setCurrentIndex(request.itemIndex);
    ui->EditBox->setEchoMode(request.masked ? QLineEdit::Password : QLineEdit::Normal);
    ui->EditBox->setText(request.editText);
    ui->CheckBox->setText(request.checkBoxText);
    ui->CheckBox->setChecked(false);
    ui->DatePicker->setVisible(false);

    // The form's rules say what shows and what each button answers; the layouts of the form place them.
    const TConfirmFormLayout l = ConfirmLayoutDialog(request, TConfirmFormMetrics());
    ui->Label1->setVisible(l.label1Visible);
    ui->LabelFieldname->setVisible(l.fieldNameVisible);
    ui->ComboBox->setVisible(l.comboBoxVisible);
    ui->EditBox->setVisible(l.editBoxVisible);
    ui->CheckBox->setVisible(l.checkBoxVisible);
    // OK alone stands centred; otherwise a hidden button keeps its room, so the others keep their places.
    const bool centred = request.buttons == platform::OkOnly;
    for (QPushButton *button : {ui->ButtonLeft, ui->ButtonMiddle, ui->ButtonRight}) {
        QSizePolicy policy = button->sizePolicy();
        policy.setRetainSizeWhenHidden(!centred);
        button->setSizePolicy(policy);
    }
    // For OK alone the stretches are 1 and 1, so the spare room is shared by both ends; otherwise
    // they are 0 and 1 and it all goes to the far end.
    ui->LayoutButtons->setStretch(0, centred ? 1 : 0);
    ui->LayoutButtons->setStretch(4, 1);
    placeButton(ui->ButtonLeft, l.buttonLeft);
    placeButton(ui->ButtonMiddle, l.buttonMiddle);
    placeButton(ui->ButtonRight, l.buttonRight);
    ui->ButtonMiddle->setDefault(true);
    if (l.editBoxVisible) ui->EditBox->setFocus();
}

platform::DialogAnswer TOKBottomDlg1::Answer() const
{
    platform::DialogAnswer a;
    a.result = result();
    // Text and check state are read even when their controls are hidden, so a hidden edit box
    // returns the request's editText.
    a.text = ui->EditBox->text();
    a.checked = ui->CheckBox->isChecked();
    // With item 1 "Red" current and "Re" typed over it, the texts differ and the index becomes -1.
    const int index = ui->ComboBox->currentIndex();
    // A text typed in place of a choice selects nothing.
    a.index = (index >= 0 && ui->ComboBox->currentText() == ui->ComboBox->itemText(index)) ? index : -1;
    return a;
}

void TOKBottomDlg1::reject()
{
    // QDialog sends Esc and the title bar's close button here; its own version would answer
    // Rejected instead of mrCancel.
    done(platform::mrCancel);
}

bool TOKBottomDlg1::eventFilter(QObject *watched, QEvent *event)
{
    // The press is not swallowed: the base call lets it go on to the line edit.
    if (watched == ui->ComboBox->lineEdit() && event->type() == QEvent::MouseButtonPress) ui->ComboBox->showPopup();
    return QDialog::eventFilter(watched, event);
}
