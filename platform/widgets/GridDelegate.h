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
// once per show: the standard delegate lays a text out two or three times on every paint.
class TGridDelegate : public QStyledItemDelegate
{
public:
    TGridDelegate(const TGridBuffer &buffer, QObject *parent) : QStyledItemDelegate(parent), buffer_(buffer) {}

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    // Forgets the laid-out texts (the grid shows new contents).
    void Forget() { texts_.clear(); }

private:
    const QTextLayout &laidOut(const QString &text, int width, const QFont &font) const;

    const TGridBuffer &buffer_;
    mutable QHash<std::pair<QString, int>, std::shared_ptr<QTextLayout>> texts_;
    mutable QFont font_;
};

} // namespace platform
