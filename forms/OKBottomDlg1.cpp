#include "forms/OKBottomDlg1.h"

#include "foundation/Confirm.h"
#include "ui_OKBottomDlg1.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QLineEdit>
#include <QStyle>
#include <QtMath>

namespace
{

const char *kResultProperty = "modalResult";

QString displayText(const QString &text)
{
    return QString(text).replace(QLatin1String("\r\n"), QLatin1String("\n"));
}

void placeButton(QPushButton *button, const TConfirmFormButton &b)
{
    button->setText(b.caption);
    button->setProperty(kResultProperty, b.result);
    button->move(b.x, button->y());
    button->setVisible(b.visible);
}

} // namespace

TOKBottomDlg1::TOKBottomDlg1(const platform::DialogRequest &request, QWidget *parent)
    : QDialog(parent), ui(new Ui::OKBottomDlg1)
{
    ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    for (QPushButton *button : {ui->ButtonLeft, ui->ButtonMiddle, ui->ButtonRight}) {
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

    const QString text = displayText(request.text);
    ui->Label1->setText(text);
    ui->LabelFieldname->setText(request.fieldName);
    ui->LabelFieldname->adjustSize();
    ui->ComboBox->clear();
    ui->ComboBox->addItems(request.items);
    ui->ComboBox->setCurrentIndex(request.itemIndex);
    ui->EditBox->setEchoMode(request.masked ? QLineEdit::Password : QLineEdit::Normal);
    ui->EditBox->setText(request.editText);
    ui->CheckBox->setText(request.checkBoxText);
    ui->CheckBox->setChecked(false);
    ui->DatePicker->setVisible(false);

    TConfirmFormMetrics m;
    m.text = QFontMetricsF(ui->Label1->font()).size(0, text);
    m.label1Top = ui->Label1->y();
    m.fieldName = ui->LabelFieldname->size();
    m.comboBox = ui->ComboBox->size();
    m.editBox = ui->EditBox->size();
    m.checkBox = ui->CheckBox->size();
    m.button = ui->ButtonMiddle->size();
    m.buttonLeftX = ui->ButtonLeft->x();
    m.buttonMiddleX = ui->ButtonMiddle->x();
    m.buttonRightX = ui->ButtonRight->x();
    m.panelTopHeight = ui->PanelTop->maximumHeight();
    m.panelLeftWidth = ui->PanelLeft->maximumWidth();
    m.panelRightWidth = ui->PanelRight->maximumWidth();
    m.panelButtonsHeight = ui->PanelButtons->maximumHeight();
    const TConfirmFormLayout l = ConfirmLayoutDialog(request, m);

    ui->Label1->resize(qCeil(m.text.width()) + 1, qCeil(m.text.height()) + 1);
    ui->Label1->setVisible(l.label1Visible);
    ui->LabelFieldname->move(l.fieldNamePos);
    ui->LabelFieldname->setVisible(l.fieldNameVisible);
    ui->ComboBox->move(l.comboBoxPos);
    ui->ComboBox->setVisible(l.comboBoxVisible);
    ui->EditBox->move(l.editBoxPos);
    ui->EditBox->setVisible(l.editBoxVisible);
    ui->CheckBox->move(l.checkBoxPos);
    ui->CheckBox->setVisible(l.checkBoxVisible);
    ui->PanelBody->setMinimumHeight(l.bodyHeight);
    placeButton(ui->ButtonLeft, l.buttonLeft);
    placeButton(ui->ButtonMiddle, l.buttonMiddle);
    placeButton(ui->ButtonRight, l.buttonRight);
    ui->ButtonMiddle->setDefault(true);
    setFixedSize(l.client);
    if (l.editBoxVisible) ui->EditBox->setFocus();
}

platform::DialogAnswer TOKBottomDlg1::Answer() const
{
    platform::DialogAnswer a;
    a.result = result();
    a.text = ui->EditBox->text();
    a.checked = ui->CheckBox->isChecked();
    const int index = ui->ComboBox->currentIndex();
    // A text typed in place of a choice selects nothing.
    a.index = (index >= 0 && ui->ComboBox->currentText() == ui->ComboBox->itemText(index)) ? index : -1;
    return a;
}

void TOKBottomDlg1::reject()
{
    done(platform::mrCancel);
}

bool TOKBottomDlg1::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == ui->ComboBox->lineEdit() && event->type() == QEvent::MouseButtonPress) ui->ComboBox->showPopup();
    return QDialog::eventFilter(watched, event);
}
