#include "platform/widgets/ComboBox.h"

#include <QCompleter>
#include <QEvent>
#include <QFontMetricsF>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionComboBox>

#include <algorithm>
#include <cmath>

namespace platform
{

bool TComboBox::listWindowMade() const
{
    for (const QObject *child : children())
        if (child->inherits("QComboBoxPrivateContainer")) return true;
    return false;
}

void TComboBox::setEditable(bool editable)
{
    if (!editable || isEditable() || listWindowMade()) {
        QComboBox::setEditable(editable);
        return;
    }
    // What QComboBox does beside making the list window: the box's palette and line edit, and its size.
    auto *edit = new QLineEdit(this);
    edit->setPalette(palette());
    // The completer QComboBox gives a line edit without one, first without the list: tying it to the list
    // costs more than the rest of the box, and is done when the box is first typed into.
    auto *completer = new QCompleter(edit);
    completer->setCaseSensitivity(Qt::CaseInsensitive);
    completer->setCompletionMode(QCompleter::InlineCompletion);
    completer->setCompletionColumn(modelColumn());
    edit->setCompleter(completer);
    setLineEdit(edit);
    QComboBox::setCompleter(completer);
    edit->installEventFilter(this);
    if (!testAttribute(Qt::WA_Resized)) adjustSize();
}

void TComboBox::tieCompleterToList()
{
    QCompleter *proposals = completer();
    if (proposals != nullptr && proposals->model() == nullptr) proposals->setModel(model());
}

bool TComboBox::isTypingStart(const QEvent *event)
{
    return event->type() == QEvent::FocusIn || event->type() == QEvent::KeyPress ||
           event->type() == QEvent::InputMethod;
}

bool TComboBox::event(QEvent *event)
{
    if (isTypingStart(event)) tieCompleterToList();
    return QComboBox::event(event);
}

bool TComboBox::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == lineEdit() && isTypingStart(event)) tieCompleterToList();
    return QComboBox::eventFilter(watched, event);
}

void TComboBox::setSizeAdjustPolicy(SizeAdjustPolicy policy)
{
    if (policy != AdjustToMinimumContentsLengthWithIcon ||
        QComboBox::sizeAdjustPolicy() != AdjustToContentsOnFirstShow || !placeholderText().isEmpty()) {
        minimumContentsPolicy_ = false;
        QComboBox::setSizeAdjustPolicy(policy);
        return;
    }
    if (minimumContentsPolicy_) return;
    minimumContentsPolicy_ = true;
    updateGeometry();
}

QComboBox::SizeAdjustPolicy TComboBox::sizeAdjustPolicy() const
{
    return minimumContentsPolicy_ ? AdjustToMinimumContentsLengthWithIcon : QComboBox::sizeAdjustPolicy();
}

void TComboBox::setMinimumContentsLength(int characters)
{
    const bool changed = characters != minimumContentsLength();
    QComboBox::setMinimumContentsLength(characters);
    if (changed && minimumContentsPolicy_) updateGeometry();
}

void TComboBox::setPlaceholderText(const QString &text)
{
    QComboBox::setPlaceholderText(text);
    // A placeholder counts in QComboBox's own hints in ways kept here by no one: the box hands the policy on.
    if (minimumContentsPolicy_ && !text.isEmpty()) {
        minimumContentsPolicy_ = false;
        QComboBox::setSizeAdjustPolicy(AdjustToMinimumContentsLengthWithIcon);
    }
}

QSize TComboBox::sizeHint() const
{
    return minimumContentsPolicy_ ? minimumContentsHint() : QComboBox::sizeHint();
}

QSize TComboBox::minimumSizeHint() const
{
    return minimumContentsPolicy_ ? minimumContentsHint() : QComboBox::minimumSizeHint();
}

// Under that policy both hints are room for minimumContentsLength() letters X beside an icon, as tall as the
// font or the icon, inside what the style adds around a combo box.
QSize TComboBox::minimumContentsHint() const
{
    const QFontMetrics metrics = fontMetrics();
    const QSize icon = iconSize();
    QSize hint;
    if (minimumContentsLength() > 0)
        hint.setWidth(std::max(hint.width(), minimumContentsLength() * metrics.horizontalAdvance(QLatin1Char('X')) +
                                                 icon.width() + 4));
    hint.setHeight(std::max(int(std::ceil(QFontMetricsF(metrics).height())), 14) + 2);
    hint.setHeight(std::max(hint.height(), icon.height() + 2));
    QStyleOptionComboBox option;
    initStyleOption(&option);
    return style()->sizeFromContents(QStyle::CT_ComboBox, &option, hint, this);
}

} // namespace platform
