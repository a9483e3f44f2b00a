#pragma once

#include "platform/GridBuffer.h"

#include <QFont>
#include <QHash>
#include <QStyledItemDelegate>
#include <QTextLayout>

#include <memory>
#include <utility>

namespace platform
{

// Paints the cells of the string grid: the background and text colours of the buffer's cell, the
// selection, a one-line text elided at the right and the focus frame, as the standard delegate paints a
// plain text cell. It reads the cell from the buffer, and lays out each distinct text of a column width
// once while the font stays: the standard delegate lays a text out two or three times on every paint. The
// laid-out texts outlive a refill of the grid, which mostly shows the same texts again.
class TGridDelegate : public QStyledItemDelegate
{
public:
    TGridDelegate(const TGridBuffer &buffer, QObject *parent) : QStyledItemDelegate(parent), buffer_(buffer) {}

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    // How many texts it has laid out since it was made.
    qsizetype LaidOutCount() const { return laidOutCount_; }

private:
    const QTextLayout &laidOut(const QString &text, int width, const QFont &font) const;

    const TGridBuffer &buffer_;
    mutable QHash<std::pair<QString, int>, std::shared_ptr<QTextLayout>> texts_;
    mutable QFont font_;
    mutable qsizetype laidOutCount_ = 0;
};

} // namespace platform
