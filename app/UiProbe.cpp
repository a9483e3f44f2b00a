/*
 * Turns the application's widgets into one JSON object and saves it to a file, driven by a timer.
 * Tick runs on the event loop, a dialog's nested one included, and decides whether a snapshot is
 * due; WriteSnapshot then walks the top-level widgets and hands menus, controls and grids to the
 * helpers, which turn them into JSON. Places inside a widget pass through globalRect and come out
 * in screen coordinates. Two files link the probe with its reader: the snapshot, and the ask file,
 * which the probe deletes when it takes up an ask.
 */
#include "app/UiProbe.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QHeaderView>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QSaveFile>
#include <QSet>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTextEdit>
#include <QWidget>

#include <algorithm>
#include <functional>

namespace
{

constexpr int kProbeIntervalMs = 200;
// How often the probe looks for a snapshot asked for: a file test, cheap beside a snapshot.
constexpr int kProbeAskCheckMs = 20;
// The labels of the status line.
const char *const kStatusLabels[] = {"MainStatusLineSimpleText", "StatusbarProgressSimpleText"};

QJsonArray rectJson(const QRect &r)
{
    return QJsonArray{r.x(), r.y(), r.width(), r.height()};
}

// `local` is in w's own coordinates; its corner alone is mapped, the size stays.
QRect globalRect(const QWidget *w, const QRect &local)
{
    return QRect(w->mapToGlobal(local.topLeft()), local.size());
}

// QMenu and QMenuBar each have their own actionGeometry, so the caller passes it in; it must
// answer in the owner's coordinates.
QJsonArray actionsJson(const QWidget *owner, const QList<QAction *> &actions,
                       const std::function<QRect(QAction *)> &geometry)
{
    QJsonArray list;
    for (QAction *a : actions) {
        if (!a->isVisible()) continue;
        QJsonObject item{{"name", a->objectName()},
                         {"text", a->text()},
                         {"enabled", a->isEnabled()},
                         {"separator", a->isSeparator()},
                         {"submenu", a->menu() != nullptr},
                         {"checked", a->isChecked()},
                         {"rect", rectJson(globalRect(owner, geometry(a)))}};
        list.append(item);
    }
    return list;
}

// The texts a control shows, by its kind.
void addTexts(const QWidget *w, QJsonObject &item)
{
    // The first matching cast wins, and subclasses match too; a control of another kind gets no
    // "text" at all.
    if (const auto *b = qobject_cast<const QAbstractButton *>(w)) {
        item["text"] = b->text();
        if (b->isCheckable()) item["checked"] = b->isChecked();
    } else if (const auto *l = qobject_cast<const QLabel *>(w)) {
        item["text"] = l->text();
    } else if (const auto *e = qobject_cast<const QLineEdit *>(w)) {
        item["text"] = e->text();
    } else if (const auto *c = qobject_cast<const QComboBox *>(w)) {
        item["text"] = c->currentText();
    } else if (const auto *t = qobject_cast<const QTextEdit *>(w)) {
        // The cut at 2000 characters bounds what one long text adds to each snapshot.
        item["text"] = t->toPlainText().left(2000);
    } else if (const auto *p = qobject_cast<const QPlainTextEdit *>(w)) {
        item["text"] = p->toPlainText().left(2000);
    }
    const QTabBar *bar = nullptr;
    // A tab widget's rectangles are measured on its bar, so the bar, not the widget, is what they
    // are mapped from.
    if (const auto *tw = qobject_cast<const QTabWidget *>(w))
        bar = tw->tabBar();
    else
        bar = qobject_cast<const QTabBar *>(w);
    if (bar != nullptr) {
        QJsonArray tabs;
        for (int i = 0; i < bar->count(); ++i)
            tabs.append(QJsonObject{{"text", bar->tabText(i)}, {"rect", rectJson(globalRect(bar, bar->tabRect(i)))}});
        item["tabs"] = tabs;
        item["current"] = bar->currentIndex();
    }
}

// A grid: its rows, the rows wholly inside its viewport with their texts and places.
QJsonObject gridJson(const QTableView *grid)
{
    const QAbstractItemModel *model = grid->model();
    const int viewportHeight = grid->viewport()->height();
    QJsonArray headings;
    // Model numbers of the unhidden columns. Headings and cells follow this list by position: with
    // column 1 of 0 to 3 hidden, model column 2 is the second heading and the second cell of each
    // row.
    QList<int> columns;
    for (int c = 0; c < model->columnCount(); ++c)
        if (!grid->isColumnHidden(c)) {
            columns << c;
            headings.append(model->headerData(c, Qt::Horizontal).toString());
        }
    QJsonArray rows;
    // rowAt gives -1 when no row lies at the top edge, as in an empty grid; the loop then starts
    // at 0 and the row count ends it.
    for (int r = std::max(0, grid->rowAt(0)); r >= 0 && r < model->rowCount(); ++r) {
        if (grid->isRowHidden(r)) continue;
        const int top = grid->rowViewportPosition(r);
        // Rows run downwards, so the first to cross the bottom edge ends the list. With a viewport
        // of 100, rows of 30 and a scroll of 10, the tops are -10, 20, 50 and 80: the first is
        // skipped as cut off, two are listed, and the last would end at 110.
        if (top + grid->rowHeight(r) > viewportHeight) break;
        if (top < 0) continue;
        QJsonArray cells;
        for (int c : columns)
            cells.append(model->index(r, c).data().toString());
        const QRect line(0, top, grid->viewport()->width(), grid->rowHeight(r));
        rows.append(QJsonObject{{"cells", cells}, {"rect", rectJson(globalRect(grid->viewport(), line))}});
    }
    // The visible columns' places, so that a cell can be clicked (the rack grids' places).
    QJsonArray places;
    for (int c : columns) {
        const int left = grid->columnViewportPosition(c);
        // A column needs its left edge in view to get a place, so there can be fewer places than
        // headings; match them by "column", the model number. One cut off on the right keeps its
        // full width.
        if (left < 0 || left >= grid->viewport()->width()) continue;
        places.append(QJsonObject{
            {"column", c},
            {"rect", rectJson(globalRect(grid->viewport(), QRect(left, 0, grid->columnWidth(c), viewportHeight)))}});
    }
    // At least 1, as it divides below. The capacity counts rows of the default height, whatever
    // the scroll: 100 / 30 gives 3 where only two rows may be wholly visible.
    const int rowHeight = std::max(1, grid->verticalHeader()->defaultSectionSize());
    return QJsonObject{{"rowCount", model->rowCount()},
                       {"fullyVisibleRows", rows.size()},
                       {"rowCapacity", viewportHeight / rowHeight},
                       {"rect", rectJson(globalRect(grid, grid->rect()))},
                       {"headings", headings},
                       {"columns", places},
                       {"rows", rows}};
}

} // namespace

TUiProbe *TUiProbe::StartFromEnvironment(QObject *parent)
{
    const QString path = qEnvironmentVariable("BROSK_UI_PROBE");
    // An empty value counts as unset. Otherwise the parent owns the probe, so the caller need not
    // keep the pointer.
    if (path.isEmpty()) return nullptr;
    return new TUiProbe(path, parent);
}

TUiProbe::TUiProbe(const QString &path, QObject *parent)
    : QObject(parent), path_(path), askPath_(path + QStringLiteral(".want"))
{
    connect(&timer_, &QTimer::timeout, this, &TUiProbe::Tick);
    // The timer ticks at the faster rate of the ask check; Tick itself holds unasked snapshots to
    // the longer interval.
    timer_.start(kProbeAskCheckMs);
}

void TUiProbe::Tick()
{
    const bool asked = QFile::exists(askPath_);
    // The clock is not valid before the first snapshot, so the first tick writes at once. After
    // that, an unasked tick at 180 ms returns and one at 200 ms writes.
    if (!asked && sinceSnapshot_.isValid() && sinceSnapshot_.elapsed() < kProbeIntervalMs) return;
    // Removed before the snapshot is taken, so an ask made while it is written gets the next one.
    if (asked) QFile::remove(askPath_);
    // Restarted before the work, so the interval runs from start to start and a slow snapshot does
    // not lengthen it.
    sinceSnapshot_.start();
    WriteSnapshot();
}

void TUiProbe::WriteSnapshot()
{
    QJsonArray windows;
    QJsonArray widgets;
    QJsonArray menus;
    QJsonObject grids;
    QJsonObject snapshot;
    QSet<QString> names;
    for (QWidget *top : QApplication::topLevelWidgets()) {
        // Names are gathered before the visibility test, so those in hidden windows count too, and
        // those of objects that are not widgets, such as actions. Names starting with "qt_" are
        // left out.
        for (const QObject *o : top->findChildren<QObject *>())
            if (!o->objectName().isEmpty() && !o->objectName().startsWith(QLatin1String("qt_")))
                names.insert(o->objectName());
        if (!top->isVisible()) continue;
        // An open menu is a top-level widget of its own; it goes to "menus" and not to the windows
        // or controls.
        if (auto *menu = qobject_cast<QMenu *>(top)) {
            menus.append(QJsonObject{{"name", menu->objectName()},
                                     {"title", menu->title()},
                                     {"rect", rectJson(menu->frameGeometry())},
                                     {"actions", actionsJson(menu, menu->actions(),
                                                             [menu](QAction *a) { return menu->actionGeometry(a); })}});
            continue;
        }
        windows.append(QJsonObject{{"class", top->metaObject()->className()},
                                   {"name", top->objectName()},
                                   {"title", top->windowTitle()},
                                   {"xid", QString::number(top->winId())},
                                   {"geometry", rectJson(top->geometry())},
                                   {"frameGeometry", rectJson(top->frameGeometry())},
                                   {"modal", top->isModal()},
                                   {"active", top->isActiveWindow()}});
        // findChildren leaves out the widget it is called on, so the window is put in front.
        QList<QWidget *> all = top->findChildren<QWidget *>();
        all.prepend(top);
        for (const QWidget *w : all) {
            // Buttons and labels without a name too: a message box's answers and texts have none.
            const bool shown = !w->objectName().isEmpty() || qobject_cast<const QAbstractButton *>(w) != nullptr ||
                               qobject_cast<const QLabel *>(w) != nullptr;
            // A dialog parented to this window is among its children, with all its controls; the
            // window() test leaves them to the dialog's own pass, so each control is listed once,
            // under the window it is in.
            if (!shown || !w->isVisible() || w->window() != top) continue;
            QJsonObject item{{"class", w->metaObject()->className()},
                             {"name", w->objectName()},
                             {"window", QString::number(top->winId())},
                             {"rect", rectJson(globalRect(w, w->rect()))},
                             {"enabled", w->isEnabled()}};
            addTexts(w, item);
            widgets.append(item);
            // Grids are keyed by name: of two visible grids with the same name, the later one
            // stays.
            if (const auto *grid = qobject_cast<const QTableView *>(w); grid != nullptr && !w->objectName().isEmpty())
                grids[w->objectName()] = gridJson(grid);
        }
        if (auto *main = qobject_cast<QMainWindow *>(top)) {
            if (QMenuBar *bar = main->menuBar(); bar != nullptr && bar->isVisible())
                snapshot["menuBar"] =
                    actionsJson(bar, bar->actions(), [bar](QAction *a) { return bar->actionGeometry(a); });
            QJsonArray status;
            // A label that is not found adds nothing, so a text's position in the array does not
            // tell which label it came from.
            for (const char *name : kStatusLabels)
                if (const auto *label = main->findChild<QLabel *>(QLatin1String(name))) status.append(label->text());
            snapshot["status"] = status;
        }
    }
    // A set has no fixed order; sorting lets two snapshots be compared.
    QStringList sortedNames(names.begin(), names.end());
    sortedNames.sort();
    // Raised before the file is written, so the first snapshot carries 1 and a failed write leaves
    // a gap in the numbers.
    snapshot["sequence"] = ++sequence_;
    snapshot["windows"] = windows;
    snapshot["widgets"] = widgets;
    snapshot["menus"] = menus;
    snapshot["grids"] = grids;
    snapshot["objectNames"] = QJsonArray::fromStringList(sortedNames);
    const QWidget *focus = QApplication::focusWidget();
    // Empty both when nothing has the focus and when the focused widget has no name.
    snapshot["focus"] = focus != nullptr ? focus->objectName() : QString();
    const QWidget *modal = QApplication::activeModalWidget();
    snapshot["activeModal"] = modal != nullptr ? modal->windowTitle() : QString();

    // Written beside the target and renamed over it, so a reader never sees half a snapshot.
    QSaveFile file(path_);
    // On failure the earlier snapshot stays in place, and a later tick tries again.
    if (!file.open(QIODevice::WriteOnly)) return;
    file.write(QJsonDocument(snapshot).toJson(QJsonDocument::Compact));
    // The rename happens here; without it the new bytes would be thrown away with the QSaveFile.
    file.commit();
}
