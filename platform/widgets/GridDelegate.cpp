#include "platform/widgets/GridDelegate.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPainter>
#include <QStyle>

#include <cmath>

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

} // namespace

const QStaticText &TGridDelegate::laidOut(const QString &text, int width, const QFont &font) const
{
    if (font != font_ || texts_.size() >= kMaxLaidOutTexts) {
        texts_.clear();
        font_ = font;
    }
    const std::pair<QString, int> key(text, width);
    auto found = texts_.find(key);
    if (found != texts_.end()) return *found;
    // A text that looks too wide is elided first (eliding gives back a text that fits unchanged): laying it
    // out whole only to learn that would be one more layout.
    const QFontMetrics metrics(font);
    const bool looksTooWide = text.size() * qsizetype(metrics.averageCharWidth()) > width;
    QStaticText laid(looksTooWide ? metrics.elidedText(text, Qt::ElideRight, width) : text);
    laid.setTextFormat(Qt::PlainText);
    laid.setPerformanceHint(QStaticText::AggressiveCaching);
    laid.prepare(QTransform(), font);
    if (!looksTooWide && laid.size().width() > width) {
        laid.setText(metrics.elidedText(text, Qt::ElideRight, width));
        laid.prepare(QTransform(), font);
    }
    return *texts_.insert(key, laid);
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
    const QStaticText &laid = laidOut(text, textRect.width(), option.font);
    const QSizeF size = laid.size();
    const QRect place = QStyle::alignedRect(option.direction, option.displayAlignment,
                                            QSize(int(std::ceil(size.width())), int(size.height())), textRect);

    QColor pen;
    if (selected)
        pen = option.palette.color(group, QPalette::HighlightedText);
    else if (const quint32 color = buffer_.CellFontColor(column, row))
        pen = QColor::fromRgba(color);
    else
        pen = option.palette.color(group, QPalette::Text);
    const QPen oldPen = painter->pen();
    painter->setPen(pen);
    if (painter->font() != option.font) painter->setFont(option.font);
    painter->drawStaticText(place.topLeft(), laid);
    painter->setPen(oldPen);
}

} // namespace platform
