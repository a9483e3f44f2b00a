#include "racks/widgets/RackGrid.h"

#include "racks/DoTag.h"
#include "racks/RackActions.h"
#include "racks/RackDisplay.h"
#include "racks/RackView.h"
#include "racks/TagRackPointer.h"

#include <QFontMetricsF>
#include <QHash>
#include <QHeaderView>
#include <QImage>
#include <QMouseEvent>
#include <QPaintEngine>
#include <QPaintEvent>
#include <QPainter>
#include <QPixmap>
#include <QScrollBar>
#include <QStaticText>
#include <QStyledItemDelegate>

#include <cmath>

// Paints a rack cell: its background and a centred bold glyph or label in the display's size.
class TRackCellDelegate : public QStyledItemDelegate
{
public:
    TRackCellDelegate(TRack &view, QObject *parent) : QStyledItemDelegate(parent), view_(view) {}

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        painter->save();
        BeginPass(painter);
        PaintCell(painter, option.rect, option.font, option.palette.color(QPalette::Text), index.column(),
                  index.row() + 1);
        painter->restore();
    }

    // The painter's font and pen are set again only when a cell needs others than the cell before it, and
    // whether its device takes copied pictures is asked once per pass.
    void BeginPass(QPainter *painter) const
    {
        passStarted_ = false;
        pictureFormat_ = pictureFormatOf(painter);
        dpiX_ = painter->device()->logicalDpiX();
        dpiY_ = painter->device()->logicalDpiY();
    }

    // A cell of the buffer in its rectangle (the grid's line on its last pixel column and row left alone).
    void PaintCell(QPainter *painter, const QRect &cellRect, const QFont &baseFont, const QColor &textColour,
                   int column, int row) const
    {
        const platform::TGridBuffer &cells = RackGridOf(view_).cells();
        const QRect rect = cellRect.adjusted(0, 0, -1, -1);
        const quint32 colour = cells.CellColor(column, row);
        const QString text = cells.Cell(column, row);
        if (text.isEmpty()) {
            if (colour != 0) painter->fillRect(rect, QColor::fromRgba(colour));
            return;
        }
        const int points = RackCellFontSize(view_, column, row);
        const quint32 pen = cells.CellFontColor(column, row);
        const QFont &font = fontOf(baseFont, points);
        const QStaticText &laid = laidOut(text, font, points);
        const QSizeF size = laid.size();
        const QPointF offset((rect.width() - size.width()) / 2, (rect.height() - size.height()) / 2);
        // The picture holds the background too: the cell is one copy.
        if (const QImage *picture =
                cellPicture(painter, rect.size(), colour, pen, textColour, text, font, points, offset, laid)) {
            painter->drawImage(rect.topLeft(), *picture);
            return;
        }
        if (colour != 0) painter->fillRect(rect, QColor::fromRgba(colour));
        if (!passStarted_ || points != lastPoints_) painter->setFont(font);
        if (!passStarted_ || pen != lastPen_) painter->setPen(pen != 0 ? QColor::fromRgba(pen) : textColour);
        passStarted_ = true;
        lastPoints_ = points;
        lastPen_ = pen;
        painter->drawStaticText(rect.topLeft() + offset, laid);
    }

private:
    // The bold fonts of the glyphs and labels, made once per size rather than once per cell.
    const QFont &fontOf(const QFont &base, int points) const
    {
        if (base != base_) {
            base_ = base;
            fonts_.clear();
            texts_.clear();
            pictures_.clear();
        }
        auto found = fonts_.find(points);
        if (found == fonts_.end()) {
            QFont font = base;
            font.setBold(true);
            if (points > 0) font.setPointSize(points);
            found = fonts_.insert(points, font);
        }
        return *found;
    }

    // A rack shows few distinct texts (two glyphs and the labels): each is laid out once per size.
    const QStaticText &laidOut(const QString &text, const QFont &font, int points) const
    {
        const std::pair<QString, int> key(text, points);
        auto found = texts_.find(key);
        if (found == texts_.end()) {
            QStaticText laid(text);
            laid.setTextFormat(Qt::PlainText);
            laid.prepare(QTransform(), font);
            found = texts_.insert(key, laid);
        }
        return *found;
    }

    // The pixel format a cell picture is made in for the painter's device, or none where a copy would not be
    // the same pixels: a painter moved by other than whole pixels, at another scale, or blending or clipping.
    static QImage::Format pictureFormatOf(QPainter *painter)
    {
        const QTransform &transform = painter->deviceTransform();
        if (transform.type() > QTransform::TxTranslate || transform.dx() != std::floor(transform.dx()) ||
            transform.dy() != std::floor(transform.dy()) || painter->device()->devicePixelRatio() != 1 ||
            painter->compositionMode() != QPainter::CompositionMode_SourceOver || painter->opacity() != 1 ||
            painter->hasClipping())
            return QImage::Format_Invalid;
        // The glyph's edge is blended by the target's pixel format: the picture is made in the same one.
        const QPaintDevice *target = painter->paintEngine() ? painter->paintEngine()->paintDevice() : nullptr;
        if (target && target->devType() == QInternal::Image) return static_cast<const QImage *>(target)->format();
        if (target && target->devType() == QInternal::Pixmap && target->depth() == 32)
            return static_cast<const QPixmap *>(target)->hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied
                                                                           : QImage::Format_RGB32;
        return QImage::Format_Invalid;
    }

    // A rack repeats a handful of filled cells thousands of times: each is drawn once into a picture of its
    // own (background and glyph, the glyph at the same offset) and copied from then on. Only where the
    // copy is the same pixels: an opaque background, a painter moved by whole pixels at scale 1, and the
    // glyph's ink (with its antialiased edge) well inside the cell.
    const QImage *cellPicture(QPainter *painter, const QSize &size, quint32 colour, quint32 pen,
                              const QColor &textColour, const QString &text, const QFont &font, int points,
                              const QPointF &offset, const QStaticText &laid) const
    {
        const QImage::Format format = pictureFormat_;
        if (format == QImage::Format_Invalid || qAlpha(colour) != 255 || size.isEmpty()) return nullptr;
        const QColor ink = pen != 0 ? QColor::fromRgba(pen) : textColour;
        const TPictureKey key{text, points, size, colour, ink.rgba(), offset, dpiX_, dpiY_, format};
        auto found = pictures_.find(key);
        if (found != pictures_.end()) return found->isNull() ? nullptr : &*found;
        if (pictures_.size() >= kMostPictures) pictures_.clear();
        QImage picture(size, format);
        const QFontMetricsF metrics(font, &picture);
        const QRectF inkRect = metrics.tightBoundingRect(text).translated(offset + QPointF(0, metrics.ascent()));
        // The glyph's size follows the device's resolution: a picture of another resolution is not copied.
        if (picture.logicalDpiX() != key.dpiX || picture.logicalDpiY() != key.dpiY ||
            !QRectF(2, 2, size.width() - 4, size.height() - 4).contains(inkRect)) {
            picture = QImage();
        } else {
            picture.fill(QColor::fromRgba(colour));
            QPainter p(&picture);
            p.setRenderHints(painter->renderHints());
            p.setFont(font);
            p.setPen(ink);
            p.drawStaticText(offset, laid);
        }
        found = pictures_.insert(key, picture);
        return found->isNull() ? nullptr : &*found;
    }

    struct TPictureKey {
        QString text;
        int points;
        QSize size;
        quint32 colour;
        QRgb ink;
        QPointF offset;
        int dpiX;
        int dpiY;
        QImage::Format format;
        bool operator==(const TPictureKey &other) const = default;
    };
    friend size_t qHash(const TPictureKey &key, size_t seed = 0)
    {
        return qHashMulti(seed, key.text, key.points, key.size.width(), key.size.height(), key.colour, key.ink,
                          key.offset.x(), key.offset.y(), key.dpiX, key.dpiY, int(key.format));
    }

    // Racks of other sizes leave their pictures behind: the store starts again past this many.
    static constexpr qsizetype kMostPictures = 1024;

    TRack &view_;
    mutable QHash<TPictureKey, QImage> pictures_;
    mutable QFont base_;
    mutable QHash<int, QFont> fonts_;
    mutable QHash<std::pair<QString, int>, QStaticText> texts_;
    mutable bool passStarted_ = false;
    mutable QImage::Format pictureFormat_ = QImage::Format_Invalid;
    mutable int dpiX_ = 0;
    mutable int dpiY_ = 0;
    mutable int lastPoints_ = 0;
    mutable quint32 lastPen_ = 0;
};

TRackGridView::TRackGridView(TRack &view, QWidget *parent) : platform::TStringGrid(parent), view_(view)
{
    delegate_ = new TRackCellDelegate(view_, this);
    setItemDelegate(delegate_);
    setSelectionMode(QAbstractItemView::NoSelection);
    setMouseTracking(true);
    QFont bold = horizontalHeader()->font();
    bold.setBold(true);
    horizontalHeader()->setFont(bold);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    RackShowGridIn(view_, &Buffer());
}

TRackGridView::~TRackGridView()
{
    RackShowGridIn(view_, nullptr);
}

void TRackGridView::ApplyLayout()
{
    const platform::TGridBuffer &cells = Buffer();
    horizontalHeader()->setFixedHeight(cells.RowHeight(0));
    horizontalHeader()->setMinimumSectionSize(1);
    verticalHeader()->setMinimumSectionSize(1);
    verticalHeader()->setDefaultSectionSize(cells.DefaultRowHeight());
    for (int column = 0; column < cells.ColumnCount(); ++column)
        if (horizontalHeader()->sectionSize(column) != cells.ColWidth(column))
            horizontalHeader()->resizeSection(column, cells.ColWidth(column));
    const TRackGrid &grid = RackGridOf(view_);
    if (grid.width > 0 && grid.height > 0) resize(grid.width, grid.height);
    ApplyScrolling();
}

void TRackGridView::ApplyScrolling()
{
    // The label column scrolls with the places: the first column in sight is the label column until the
    // grid is scrolled past it.
    const TRackGrid &grid = RackGridOf(view_);
    horizontalScrollBar()->setValue(grid.LeftCol > 1 ? grid.LeftCol : 0);
    verticalScrollBar()->setValue(std::max(grid.TopRow - 1, 0));
}

void TRackGridView::followScrolling()
{
    TRackGrid &grid = RackGridOf(view_);
    grid.LeftCol = std::max(columnAt(0), 1);
    grid.TopRow = std::max(rowAt(0), 0) + 1;
}

QPoint TRackGridView::GridPoint(const QPoint &viewportPoint)
{
    followScrolling();
    // Column 0 scrolls away with the places: then the places in sight start where its right edge was.
    const int x = viewportPoint.x() + (columnAt(0) > 0 ? Buffer().ColWidth(0) : 0);
    return QPoint(x, viewportPoint.y() + horizontalHeader()->height());
}

QPoint TRackGridView::PlaceCentre(int column, int row) const
{
    return QPoint(columnViewportPosition(column) + columnWidth(column) / 2,
                  rowViewportPosition(row - 1) + rowHeight(row - 1) / 2);
}

void TRackGridView::mousePressEvent(QMouseEvent *event)
{
    const QPoint p = GridPoint(event->position().toPoint());
    RackSetActiveView(&view_ == &RackRightView() ? 1 : 0);
    RackGridMouseDown(view_, event->buttons(), p.x(), p.y());
    viewport()->update();
    emit acted();
}

void TRackGridView::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint p = GridPoint(event->position().toPoint());
    const TRackGrid &grid = RackGridOf(view_);
    const int leftCol = grid.LeftCol;
    const int topRow = grid.TopRow;
    TagRackMouseMove(view_, event->buttons(), p.x(), p.y());
    if (grid.LeftCol != leftCol || grid.TopRow != topRow) ApplyScrolling();
    setCursor(TagHints().handCursor ? Qt::PointingHandCursor : Qt::ArrowCursor);
    viewport()->update();
    emit acted();
}

void TRackGridView::mouseReleaseEvent(QMouseEvent *)
{
    TagRackMouseUp(view_);
    viewport()->update();
    emit acted();
}

void TRackGridView::mouseDoubleClickEvent(QMouseEvent *event)
{
    const QPoint p = GridPoint(event->position().toPoint());
    TagRun().pointerX = p.x();
    TagRun().pointerY = p.y();
    if (TagRun().mode != kTagModeTagsOnly) RackGridDblClick(view_);
    viewport()->update();
    emit acted();
}

void TRackGridView::paintEvent(QPaintEvent *event)
{
    // Every place is painted here in one pass over the rows and columns in sight: a rack shows thousands of
    // small cells, and the table's own pass prepares a style option and an index for each.
    const QRect dirty = event->rect();
    const int rows = model()->rowCount();
    const int columns = model()->columnCount();
    if (rows == 0 || columns == 0) return;
    QPainter painter(viewport());
    const int firstRow = std::max(rowAt(dirty.top()), 0);
    int lastRow = rowAt(dirty.bottom());
    if (lastRow < 0) lastRow = rows - 1;
    const int firstColumn = std::max(columnAt(dirty.left()), 0);
    int lastColumn = columnAt(dirty.right());
    if (lastColumn < 0) lastColumn = columns - 1;
    const QFont base = font();
    const QColor text = palette().color(QPalette::Text);
    delegate_->BeginPass(&painter);
    for (int row = firstRow; row <= lastRow; ++row) {
        const int y = rowViewportPosition(row);
        const int height = rowHeight(row);
        for (int column = firstColumn; column <= lastColumn; ++column)
            delegate_->PaintCell(&painter, QRect(columnViewportPosition(column), y, columnWidth(column), height), base,
                                 text, column, row + 1);
    }
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    const QColor line = QColor::fromRgba(QRgb(style()->styleHint(QStyle::SH_Table_GridLineColor, &option, this)));
    for (int row = firstRow; row <= lastRow; ++row)
        painter.fillRect(QRect(dirty.left(), rowViewportPosition(row) + rowHeight(row) - 1, dirty.width(), 1), line);
    for (int column = firstColumn; column <= lastColumn; ++column)
        painter.fillRect(
            QRect(columnViewportPosition(column) + columnWidth(column) - 1, dirty.top(), 1, dirty.height()), line);
}
