#pragma once

#include "platform/GridBuffer.h"

#include <QTableView>

#include <vector>

namespace platform
{

class TGridModel;
class TGridDelegate;

// The one grid widget: a table view over its own cell buffer. Row 0 of the buffer is the header of
// the view; buffer row r is view row r - 1. Column widths live in the buffer and follow the user's
// resizing both ways.
class TStringGrid : public QTableView
{
    Q_OBJECT

public:
    explicit TStringGrid(QWidget *parent = nullptr);
    ~TStringGrid() override;

    TGridBuffer &Buffer() { return buffer_; }
    const TGridBuffer &Buffer() const { return buffer_; }

    // The buffer cell (column, row) under a point of the view's viewport; -1 where there is none.
    void CellAt(int x, int y, int &column, int &row) const;
    // Highlights exactly these buffer rows (the caller keeps the selection; the view only shows it).
    void ShowSelectedRows(const QList<int> &rows);

signals:
    // The user dragged a column edge; the buffer already holds the new width.
    void columnSized(int column, int width);

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Where the shown cells or headings were and what they held, as a paint with no update of the buffer
    // open left them on screen; unknown until such a paint.
    struct TShownPart {
        bool known = false;
        std::vector<int> places;
        std::vector<TGridCell> cells;
        bool operator==(const TShownPart &) const = default;
    };
    TShownPart cellsInView() const;
    TShownPart headingsInView() const;
    void applyAllWidths();
    void refill();

    TGridBuffer buffer_;
    TGridModel *model_;
    TGridDelegate *delegate_;
    bool applying_ = false;
    // The rows and columns the view was last reset to, and whether a row has had a height of its own since.
    int viewRows_ = 0;
    int viewColumns_ = 0;
    bool rowsSized_ = false;
    TShownPart cellsShown_;
    TShownPart headingsShown_;
};

} // namespace platform
