#pragma once

#include "platform/widgets/StringGrid.h"

struct TRack;
class TRackCellDelegate;

// The string grid that shows one rack view: the rack display draws into its buffer (the column labels
// its header, the row labels its first column), its cells are painted centred with the glyph sizes of the
// display, and the mouse reaches the wizard's pointer handling in the grid's own pixels (the label row
// and column included).
class TRackGridView : public platform::TStringGrid
{
    Q_OBJECT

public:
    TRackGridView(TRack &view, QWidget *parent = nullptr);
    ~TRackGridView() override;

    TRack &View() { return view_; }
    // The point of the rack grid (label row and column included) under a point of the viewport.
    QPoint GridPoint(const QPoint &viewportPoint);
    // The viewport point of the middle of a place.
    QPoint PlaceCentre(int column, int row) const;
    // Brings the display's layout to the widget: cell sizes, label sizes, the header's height.
    void ApplyLayout();
    // Scrolls to the first row and column in sight that the display holds (after an automatic scroll).
    void ApplyScrolling();

signals:
    // A press, movement, release or double click was handed to the wizard: what it shows may have changed.
    void acted();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void followScrolling();

    TRack &view_;
    TRackCellDelegate *delegate_ = nullptr;
};
