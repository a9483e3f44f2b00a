#include "platform/widgets/GridDelegate.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPainter>
#include <QStyle>
#include <QTextLayout>

#include <cmath>
#include <limits>

namespace platform
{

namespace
{

// More laid-out texts than a few screens hold are dropped at once rather than kept for a scroll back.
constexpr qsizetype kMaxLaidOutTexts = 4096;

// What only the standard delegate paints: check boxes, icons, several lines, the edit and focus frames,
// text cut or elided elsewhere than at its end, right-to-left text.
bool plainCell(const QStyleOptionViewItem &option, const QString &text)
{
    constexpr auto kSpecial = QStyle::State_HasFocus | QStyle::State_Editing;
    return (option.state & kSpecial) == 0 && option.features == QStyleOptionViewItem::None &&
           option.textElideMode == Qt::ElideRight && option.direction == Qt::LeftToRight &&
           !text.contains(QLatin1Char('\n')) && !text.contains(QChar::LineSeparator);
}

QPalette::ColorGroup colorGroup(const QStyleOptionViewItem &option)
{
    const bool enabled =
        option.widget != nullptr ? option.widget->isEnabled() : (option.state & QStyle::State_Enabled) != 0;
    if (!enabled) return QPalette::Disabled;
    return (option.state & QStyle::State_Active) != 0 ? QPalette::Normal : QPalette::Inactive;
}

// One line that never breaks: the text is elided to its cell beforehand.
std::shared_ptr<QTextLayout> layOut(const QString &text, const QFont &font)
{
    auto layout = std::make_shared<QTextLayout>(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    layout->setTextOption(option);
    layout->setCacheEnabled(true);
    layout->beginLayout();
    layout->createLine().setLineWidth(std::numeric_limits<int>::max() / 256);
    layout->endLayout();
    return layout;
}

} // namespace

const QTextLayout &TGridDelegate::laidOut(const QString &text, int width, const QFont &font) const
{
    if (font != font_ || texts_.size() >= kMaxLaidOutTexts) {
        texts_.clear();
        font_ = font;
    }
    const std::pair<QString, int> key(text, width);
    auto found = texts_.find(key);
    if (found != texts_.end()) return **found;
    ++laidOutCount_;
    // A text that looks too wide is elided first (eliding gives back a text that fits unchanged): laying it
    // out whole only to learn that would be one more layout.
    const QFontMetrics metrics(font);
    const bool looksTooWide = text.size() * qsizetype(metrics.averageCharWidth()) > width;
    auto laid = layOut(looksTooWide ? metrics.elidedText(text, Qt::ElideRight, width) : text, font);
    if (!looksTooWide && laid->lineAt(0).naturalTextWidth() > width)
        laid = layOut(metrics.elidedText(text, Qt::ElideRight, width), font);
    return **texts_.insert(key, laid);
}

void TGridDelegate::paint(QPainter *painter, const QStyleOptionViewItem &cellOption, const QModelIndex &index) const
{
    // The grid draws its lines on the last pixel column and row of every cell.
    QStyleOptionViewItem option(cellOption);
    option.rect.adjust(0, 0, -1, -1);
    const int column = index.column();
    const int row = index.row() + 1;
    const QString text = buffer_.Cell(column, row);
    if (!plainCell(option, text)) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    const QPalette::ColorGroup group = colorGroup(option);
    const bool selected = (option.state & QStyle::State_Selected) != 0;
    if (selected) {
        painter->fillRect(option.rect, option.palette.brush(group, QPalette::Highlight));
    } else if (const quint32 color = buffer_.CellColor(column, row)) {
        painter->fillRect(option.rect, QColor::fromRgba(color));
    }
    if (text.isEmpty()) return;

    const QWidget *widget = option.widget;
    const QStyle *style = widget != nullptr ? widget->style() : QApplication::style();
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
    const QRect textRect = option.rect.adjusted(margin, 0, -margin, 0);
    const QTextLayout &laid = laidOut(text, textRect.width(), option.font);
    const QTextLine line = laid.lineAt(0);
    const QRect place =
        QStyle::alignedRect(option.direction, option.displayAlignment,
                            QSize(int(std::ceil(line.naturalTextWidth())), int(line.height())), textRect);

    QColor pen;
    if (selected)
        pen = option.palette.color(group, QPalette::HighlightedText);
    else if (const quint32 color = buffer_.CellFontColor(column, row))
        pen = QColor::fromRgba(color);
    else
        pen = option.palette.color(group, QPalette::Text);
    const QPen oldPen = painter->pen();
    painter->setPen(pen);
    laid.draw(painter, place.topLeft());
    painter->setPen(oldPen);
}

} // namespace platform
