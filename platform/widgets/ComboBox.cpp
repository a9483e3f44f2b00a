#include "platform/widgets/ComboBox.h"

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
    setLineEdit(edit);
    if (!testAttribute(Qt::WA_Resized)) adjustSize();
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
