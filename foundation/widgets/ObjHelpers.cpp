#include "foundation/widgets/ObjHelpers.h"

#include "foundation/Main.h"
#include "foundation/StrCase.h"
#include "foundation/StrListFile.h"
#include "foundation/StrUtil.h"
#include "foundation/Util.h"
#include "foundation/widgets/ComboHelpers.h"
#include "platform/MainWindowServices.h"
#include "platform/ModuleState.h"

#include <QAbstractScrollArea>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGraphicsOpacityEffect>
#include <QGroupBox>
#include <QLCDNumber>
#include <QLabel>
#include <QLineEdit>
#include <QList>
#include <QPainter>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRect>
#include <QRegion>
#include <QScrollBar>
#include <QSplitter>
#include <QStackedWidget>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QToolBox>
#include <QToolButton>

namespace
{

const char *kHelpKeyword = "helpKeyword";
const char *kAutoSize = "autoSize";
const char *kCursorNumber = "cursorNumber";
constexpr int kNoCursorChange = -22;

struct TObjHelpersState {
    int openLinkCounter = 0; // held while a link is being opened
};

TObjHelpersState &objHelperState()
{
    static platform::TModuleState<TObjHelpersState> moduleState("ObjHelpers");
    return moduleState.get();
}

template <class T> T *as(QObject *o)
{
    return qobject_cast<T *>(o);
}

bool isPanel(QObject *o)
{
    auto *frame = as<QFrame>(o);
    return frame && !as<QLabel>(o) && !as<QAbstractScrollArea>(o) && !as<QSplitter>(o) && !as<QStackedWidget>(o) &&
           !as<QToolBox>(o) && !as<QLCDNumber>(o);
}

bool isMemo(QObject *o)
{
    return as<QPlainTextEdit>(o) || as<QTextEdit>(o);
}

// The tab control holding a page, and the page's index in it.
QTabWidget *tabControlOf(QWidget *page, int *index)
{
    QWidget *stack = page ? page->parentWidget() : nullptr;
    auto *tabs = stack ? as<QTabWidget>(stack->parentWidget()) : nullptr;
    const int i = tabs ? tabs->indexOf(page) : -1;
    if (index) *index = i;
    return i >= 0 ? tabs : nullptr;
}

bool setFlag(bool previous, int mode, const std::function<void(bool)> &set)
{
    if (mode == 1 || mode == 2) set(mode == 1);
    return previous;
}

struct CursorEntry {
    int number;
    Qt::CursorShape shape;
};

// The cursor numbers the program uses and the shapes that show them.
const CursorEntry kCursors[] = {
    {-1, Qt::BlankCursor},      {-2, Qt::ArrowCursor},         {-3, Qt::CrossCursor},      {-4, Qt::IBeamCursor},
    {-6, Qt::SizeBDiagCursor},  {-7, Qt::SizeVerCursor},       {-8, Qt::SizeFDiagCursor},  {-9, Qt::SizeHorCursor},
    {-10, Qt::UpArrowCursor},   {-11, Qt::WaitCursor},         {-12, Qt::DragMoveCursor},  {-13, Qt::ForbiddenCursor},
    {-14, Qt::SplitHCursor},    {-15, Qt::SplitVCursor},       {-18, Qt::ForbiddenCursor}, {-19, Qt::BusyCursor},
    {-20, Qt::WhatsThisCursor}, {-21, Qt::PointingHandCursor}, {-22, Qt::SizeAllCursor},
};

int cursorNumber(const QWidget *w)
{
    const QVariant kept = w->property(kCursorNumber);
    if (kept.isValid()) return kept.toInt();
    if (!w->testAttribute(Qt::WA_SetCursor)) return 0;
    for (const CursorEntry &c : kCursors) {
        if (c.shape == w->cursor().shape()) return c.number;
    }
    return 0;
}

void setCursorNumber(QWidget *w, int number)
{
    w->setProperty(kCursorNumber, number);
    if (number == 0) {
        w->unsetCursor();
        return;
    }
    for (const CursorEntry &c : kCursors) {
        if (c.number == number) {
            w->setCursor(c.shape);
            return;
        }
    }
    w->setCursor(Qt::ArrowCursor);
}

void collectOfType(const QObject *object, const QMetaObject &type, QObjectList &found)
{
    for (QObject *child : object->children()) {
        if (child->metaObject()->inherits(&type)) found.append(child);
        collectOfType(child, type, found);
    }
}

} // namespace

bool ObjChecked(QObject *control, int mode)
{
    if (auto *check = as<QCheckBox>(control)) {
        // Inside its own click the box is about to take the other state: that is the state asked for.
        if (check->isDown()) return !check->isChecked();
        return setFlag(check->isChecked(), mode, [check](bool on) { check->setChecked(on); });
    }
    if (auto *item = as<QAction>(control)) {
        return setFlag(item->isChecked(), mode, [item](bool on) {
            item->setCheckable(true);
            item->setChecked(on);
        });
    }
    if (auto *button = as<QToolButton>(control)) {
        return setFlag(button->isChecked(), mode, [button](bool on) {
            button->setCheckable(true);
            button->setChecked(on);
        });
    }
    return false;
}

bool ObjSpeedButtonPressed(QObject *control, int mode)
{
    auto *button = as<QToolButton>(control);
    return button ? setFlag(button->isDown(), mode, [button](bool on) { button->setDown(on); }) : false;
}

bool ObjEnable(QObject *control, int mode)
{
    if (auto *item = as<QAction>(control))
        return setFlag(item->isEnabled(), mode, [item](bool on) { item->setEnabled(on); });
    auto *w = as<QWidget>(control);
    if (!w) return false;
    return setFlag(w->isEnabled(), mode, [w](bool on) {
        w->setEnabled(on);
        auto *effect = qobject_cast<QGraphicsOpacityEffect *>(w->graphicsEffect());
        if (!effect) {
            effect = new QGraphicsOpacityEffect(w);
            w->setGraphicsEffect(effect);
        }
        effect->setOpacity(on ? 1.0 : 0.4);
    });
}

bool ObjVisible(QObject *control, int mode)
{
    if (auto *item = as<QAction>(control))
        return setFlag(item->isVisible(), mode, [item](bool on) { item->setVisible(on); });
    if (isPanel(control)) {
        auto *panel = as<QWidget>(control);
        return setFlag(!panel->isHidden(), mode, [panel](bool on) { panel->setVisible(on); });
    }
    return false;
}

bool ObjAutoSize(QObject *control, int mode)
{
    auto *label = as<QLabel>(control);
    if (!label) return false;
    return setFlag(label->property(kAutoSize).toBool(), mode, [label](bool on) {
        label->setProperty(kAutoSize, on);
        if (on) label->adjustSize();
    });
}

namespace
{

// One geometry value of a widget: read it, and set it unless the value is below 0.
int geometryValue(QObject *control, int value, int (QWidget::*read)() const, void (*write)(QWidget *, int))
{
    auto *w = as<QWidget>(control);
    if (!w) return 0;
    const int previous = (w->*read)();
    if (value >= 0) write(w, value);
    return previous;
}

} // namespace

int ObjLeft(QObject *control, int value)
{
    return geometryValue(control, value, &QWidget::x, [](QWidget *w, int v) { w->move(v, w->y()); });
}

int ObjTop(QObject *control, int value)
{
    return geometryValue(control, value, &QWidget::y, [](QWidget *w, int v) { w->move(w->x(), v); });
}

int ObjWidth(QObject *control, int value)
{
    return geometryValue(control, value, &QWidget::width, [](QWidget *w, int v) { w->resize(v, w->height()); });
}

int ObjHeight(QObject *control, int value)
{
    return geometryValue(control, value, &QWidget::height, [](QWidget *w, int v) { w->resize(w->width(), v); });
}

namespace
{

// A bitmap set to a new size keeps what fits of its picture.
void resizeBitmap(QPixmap *bitmap, int width, int height)
{
    QPixmap resized(width, height);
    resized.fill(Qt::transparent);
    if (!bitmap->isNull()) {
        QPainter painter(&resized);
        painter.drawPixmap(0, 0, *bitmap);
    }
    *bitmap = resized;
}

} // namespace

int ObjWidth(QPixmap *bitmap, int value)
{
    if (!bitmap) return 0;
    const int previous = bitmap->width();
    if (value >= 0) resizeBitmap(bitmap, value, bitmap->height());
    return previous;
}

int ObjHeight(QPixmap *bitmap, int value)
{
    if (!bitmap) return 0;
    const int previous = bitmap->height();
    if (value >= 0) resizeBitmap(bitmap, bitmap->width(), value);
    return previous;
}

QString ObjText(QObject *control, const QString &text)
{
    if (as<QComboBox>(control)) return ComboSelect(control, text);
    const bool set = text != QLatin1String("~");
    if (auto *button = as<QAbstractButton>(control)) {
        const QString previous = button->text();
        if (set) {
            button->setText(text);
            button->update();
        }
        return previous;
    }
    if (auto *label = as<QLabel>(control)) {
        const QString previous = label->text();
        if (set) label->setText(text);
        return previous;
    }
    if (auto *edit = as<QLineEdit>(control)) {
        const QString previous = edit->text();
        if (set) edit->setText(text);
        return previous;
    }
    if (auto *group = as<QGroupBox>(control)) {
        const QString previous = group->title();
        if (set) group->setTitle(text);
        return previous;
    }
    int index = -1;
    if (QTabWidget *tabs = tabControlOf(as<QWidget>(control), &index)) {
        const QString previous = tabs->tabText(index);
        if (set) tabs->setTabText(index, text);
        return previous;
    }
    return QString();
}

QString ObjHelpKeyword(QObject *control, const QString &text)
{
    const bool handled = as<QAbstractButton>(control) && !as<QRadioButton>(control);
    if (!handled && !as<QComboBox>(control) && !as<QLineEdit>(control) && !as<QLabel>(control) && !isMemo(control) &&
        !isPanel(control))
        return QString();
    const QString previous = control->property(kHelpKeyword).toString();
    if (!text.isEmpty()) control->setProperty(kHelpKeyword, text);
    return previous;
}

int ObjIntTag(QObject *control, int value)
{
    if (!control) return 0;
    const int previous = StrToIntSafe(control->property(kHelpKeyword).toString());
    if (value >= -9999) control->setProperty(kHelpKeyword, QString::number(value));
    return previous;
}

QString ObjFontFamily(QObject *control, const QString &text)
{
    auto *w = as<QWidget>(control);
    if (!as<QLabel>(control) && !as<QLineEdit>(control) && !as<QToolButton>(control)) return QString();
    const QString previous = w->font().family();
    if (!text.isEmpty()) {
        QFont font = w->font();
        font.setFamily(text);
        w->setFont(font);
    }
    return previous;
}

quint32 ObjFontColor(QObject *control, quint32 colour)
{
    QPalette::ColorRole role = QPalette::WindowText;
    if (as<QLineEdit>(control))
        role = QPalette::Text;
    else if (!as<QLabel>(control))
        return 1;
    auto *w = as<QWidget>(control);
    QPalette palette = w->palette();
    const quint32 previous = palette.color(role).rgba();
    if (colour != 1) {
        palette.setColor(role, QColor::fromRgba(colour));
        w->setPalette(palette);
    }
    return previous;
}

int ObjCursor(QObject *control, int cursor)
{
    if (!as<QLabel>(control) && !as<QToolButton>(control))
        return platform::MainWindow().SetCursor(platform::kCursorUnchanged);
    auto *w = as<QWidget>(control);
    const int previous = cursorNumber(w);
    if (cursor != kNoCursorChange) setCursorNumber(w, cursor);
    return previous;
}

int ChildrenCountOfType(const QObject *object, const QMetaObject &type)
{
    if (!object) return 0;
    QObjectList found;
    collectOfType(object, type, found);
    return int(found.size());
}

QObject *ChildrenOfTypeAtIndex(QObject *object, const QMetaObject &type, int index)
{
    if (!object) return nullptr;
    QObjectList found;
    collectOfType(object, type, found);
    return (index >= 0 && index < found.size()) ? found.at(index) : object;
}

QWidget *TabActiveTab(QTabWidget *tabs)
{
    return tabs ? tabs->currentWidget() : nullptr;
}

int TabActiveIndex(QTabWidget *tabs)
{
    return (tabs && tabs->currentIndex() > 0) ? tabs->currentIndex() : 0;
}

bool TabIsVisible(QWidget *tabItem)
{
    int index = -1;
    QTabWidget *tabs = tabControlOf(tabItem, &index);
    return tabs && tabs->isTabVisible(index);
}

void TabSetVisible(QWidget *tabItem, bool visible)
{
    int index = -1;
    if (QTabWidget *tabs = tabControlOf(tabItem, &index)) TabShow(tabs, index, visible);
}

void TabShow(QTabWidget *tabs, int index, bool visible)
{
    if (tabs != nullptr && index >= 0 && index < tabs->count() && tabs->isTabVisible(index) != visible)
        tabs->setTabVisible(index, visible);
}

void TabSetText(QTabWidget *tabs, int index, const QString &text)
{
    if (tabs != nullptr && index >= 0 && index < tabs->count() && tabs->tabText(index) != text)
        tabs->setTabText(index, text);
}

namespace
{

// Where the tab widget's children other than its tab bar stand: the pages' stack, any corner widgets.
QList<QRect> tabTextOtherPlaces(const QTabWidget *tabs)
{
    QList<QRect> places;
    for (const QObject *child : tabs->children())
        if (child->isWidgetType() && child != tabs->tabBar())
            places.append(static_cast<const QWidget *>(child)->geometry());
    return places;
}

// Where each tab stands, in the tab widget's coordinates (a hidden tab's place is empty).
QList<QRect> tabTextTabPlaces(const QTabWidget *tabs)
{
    const QTabBar *bar = tabs->tabBar();
    QList<QRect> places;
    for (int i = 0; i < bar->count(); ++i)
        places.append(bar->tabRect(i).translated(bar->pos()));
    return places;
}

// What a new text of tab `index` may change when the bar kept its top and height and the tabs before it kept
// their places: that tab and every later tab that moved. Along the rows the bar shares with the pane's frame
// a tab is drawn alike from edge to edge, so there only the edges that moved are repainted: painting the
// frame across a wide band of those rows is what costs the tab widget's paint (each wide fill of a blended
// line wakes the painter's worker threads). Any other change repaints the bar's old and new area.
QRegion tabTextChangedRegion(const QTabWidget *tabs, int index, const QRect &barBefore,
                             const QList<QRect> &placesBefore)
{
    const QRect barAfter = tabs->tabBar()->geometry();
    const QRect whole = barBefore.united(barAfter);
    const QList<QRect> placesAfter = tabTextTabPlaces(tabs);
    if (tabs->documentMode() || tabs->tabPosition() != QTabWidget::North || placesAfter.size() != placesBefore.size() ||
        barBefore.topLeft() != barAfter.topLeft() || barBefore.height() != barAfter.height())
        return whole;
    for (int i = 0; i < index; ++i)
        if (placesBefore.at(i) != placesAfter.at(i)) return whole;
    const QStyle *style = tabs->style();
    // A tab's drawing may reach past its place by the tabs' overlap and a pixel of antialiasing either side.
    const int margin = qMax(0, style->pixelMetric(QStyle::PM_TabBarTabOverlap, nullptr, tabs->tabBar())) + 2;
    const int frameRows = qBound(0, style->pixelMetric(QStyle::PM_TabBarBaseOverlap, nullptr, tabs), whole.height());
    const int frameTop = whole.bottom() + 1 - frameRows;
    const QRect above(whole.left(), whole.top(), whole.width(), frameTop - whole.top());
    const auto frameBand = [&](int x1, int x2) {
        return QRect(QPoint(qMin(x1, x2) - margin, frameTop), QPoint(qMax(x1, x2) + margin, whole.bottom()));
    };
    // Where the bar grew or shrank past its last tab.
    QRegion region = (QRegion(barBefore) ^ QRegion(barAfter)).intersected(above);
    for (int i = index; i < placesAfter.size(); ++i) {
        const QRect &before = placesBefore.at(i);
        const QRect &after = placesAfter.at(i);
        if (i != index && before == after) continue;
        const QRect place = before.isEmpty() ? after : after.isEmpty() ? before : before.united(after);
        if (place.isEmpty()) continue;
        region += place.adjusted(-margin, 0, margin, 0).intersected(above);
        if (frameRows == 0) continue;
        if (before.isEmpty() || after.isEmpty()) {
            region += place.adjusted(-margin, 0, margin, 0).intersected(whole);
            continue;
        }
        if (before.left() != after.left()) region += frameBand(before.left(), after.left());
        if (before.right() != after.right()) region += frameBand(before.right(), after.right());
    }
    return region;
}

} // namespace

void TabSetTextRepaintingBar(QTabWidget *tabs, int index, const QString &text)
{
    if (tabs == nullptr || index < 0 || index >= tabs->count() || tabs->tabText(index) == text) return;
    if (!tabs->isVisible() || !tabs->updatesEnabled()) {
        tabs->setTabText(index, text);
        return;
    }
    const QRect barBefore = tabs->tabBar()->geometry();
    const QList<QRect> othersBefore = tabTextOtherPlaces(tabs);
    const QList<QRect> placesBefore = tabTextTabPlaces(tabs);
    // The layout the bar asks for is run at once, while the repaints of the tab widget and of the bar (which
    // would repaint all of itself) are held back.
    QTabBar *bar = tabs->tabBar();
    const bool barHeldBefore = bar->testAttribute(Qt::WA_UpdatesDisabled);
    tabs->setAttribute(Qt::WA_UpdatesDisabled, true);
    bar->setAttribute(Qt::WA_UpdatesDisabled, true);
    tabs->setTabText(index, text);
    QCoreApplication::sendPostedEvents(tabs, QEvent::LayoutRequest);
    bar->setAttribute(Qt::WA_UpdatesDisabled, barHeldBefore);
    tabs->setAttribute(Qt::WA_UpdatesDisabled, false);
    if (tabTextOtherPlaces(tabs) != othersBefore)
        tabs->update();
    else
        tabs->update(tabTextChangedRegion(tabs, index, barBefore, placesBefore));
}

namespace
{

// The document's own text of a plain text: a line break of any kind (CR LF counted once) ends a block.
// A text with frame marks is left to a set: it is not needed, and nothing here says what it would be.
bool memoPlainTextRaw(const QString &text, QString &raw)
{
    raw.clear();
    raw.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar ch = text.at(i);
        if (ch == QChar(0xfdd0) || ch == QChar(0xfdd1)) return false;
        if (ch == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n') ++i;
        if (ch == u'\r' || ch == u'\n' || ch == QChar::ParagraphSeparator)
            raw.append(QChar::ParagraphSeparator);
        else
            raw.append(ch);
    }
    return true;
}

// True when a set of the text would leave the memo as it is: the same text, nothing to undo or redo and
// not modified (so no typing since the last set), the caret at the start and the view at the top (where a
// set puts them), no extra selections (whose places a set moves) and no focus (whose input method a set tells).
bool memoPlainTextShows(const QPlainTextEdit *memo, const QString &text)
{
    const QTextDocument *doc = memo->document();
    if (doc == nullptr || !doc->isUndoRedoEnabled() || doc->isModified() || doc->isUndoAvailable() ||
        doc->isRedoAvailable())
        return false;
    const QTextCursor caret = memo->textCursor();
    if (caret.position() != 0 || caret.anchor() != 0 || memo->hasFocus()) return false;
    if (memo->verticalScrollBar()->value() != 0 || memo->horizontalScrollBar()->value() != 0) return false;
    if (!memo->extraSelections().isEmpty()) return false;
    if (text.isEmpty()) return doc->isEmpty();
    QString raw;
    return memoPlainTextRaw(text, raw) && doc->toRawText() == raw;
}

} // namespace

void MemoSetPlainText(QPlainTextEdit *memo, const QString &text)
{
    if (memo == nullptr) return;
    if (memoPlainTextShows(memo, text))
        emit memo->textChanged();
    else
        memo->setPlainText(text);
}

void MemoClearPlainText(QPlainTextEdit *memo)
{
    if (memo == nullptr) return;
    if (memoPlainTextShows(memo, QString()))
        emit memo->textChanged();
    else
        memo->clear();
}

void MemoSetText(QObject *memo, const QString &text)
{
    const QString plain = QString(text).replace(QLatin1String("\r\n"), QLatin1String("\n"));
    if (auto *plainEdit = as<QPlainTextEdit>(memo))
        MemoSetPlainText(plainEdit, plain);
    else if (auto *richEdit = as<QTextEdit>(memo))
        richEdit->setPlainText(plain);
}

void MemoClear(QObject *memo)
{
    MemoSetText(memo, QString());
}

QString MemoGetText(QObject *memo)
{
    QString text;
    if (auto *plainEdit = as<QPlainTextEdit>(memo))
        text = plainEdit->toPlainText();
    else if (auto *richEdit = as<QTextEdit>(memo))
        text = richEdit->toPlainText();
    return text.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
}

namespace
{

// Replaces each link the finder gives by "[Link n]", numbering on from the list's size. Bounded: a
// link the replacement cannot take out of the text ends the search.
void hideLinks(QString &text, QStringList &links, QString (*find)(const QString &))
{
    for (;;) {
        const QString link = find(text);
        if (link.isEmpty()) return;
        const QString before = text;
        StrReplaceAllInPlace(text, link, QStringLiteral("[Link ") + QString::number(links.size()) + QLatin1Char(']'));
        links.append(link);
        if (text == before) return;
    }
}

} // namespace

void MemoSetTextWithLinks(const QString &text, QObject *memo)
{
    // Handlers that test the command counter leave the memo's change alone.
    TMainBusyGuard busy(MainState().MainCommandCounter);
    QString t = text;
    QStringList links;
    hideLinks(t, links, &MainFirstLinkInText);
    hideLinks(t, links, &MainFirstEmailInText);
    StrDecodeEntities(t);
    t.replace(QLatin1String("/n"), QLatin1String("\r\n"));
    for (qsizetype n = 0; n < links.size(); ++n)
        t.replace(QStringLiteral("[Link ") + QString::number(n) + QLatin1Char(']'), links.at(n));
    if (!t.isEmpty() && !t.contains(QLatin1String("\r\n\r\n"))) t += QLatin1String("\r\n\r\n");
    MemoSetText(memo, t);
}

QString MemoFirstEmail(QObject *memo)
{
    return MainFirstEmailInText(MemoGetText(memo));
}

QString MemoFirstLink(QObject *memo)
{
    return MainFirstLinkInText(MemoGetText(memo));
}

void MemoOpenLinkAtCaret(QObject *memo)
{
    TMainBusyGuard busy(objHelperState().openLinkCounter);
    auto *edit = as<QPlainTextEdit>(memo);
    if (!busy.entered() || !edit) return;
    const QTextCursor caret = edit->textCursor();
    const QTextBlock line = caret.block();
    if (!line.isValid()) return;
    const QString word = MainWordAtPosition(line.text(), caret.positionInBlock());
    if (!MainFirstEmailInText(word).isEmpty()) SendEmail(MainFirstEmailInText(word), QString(), QString(), QString());
    // Notes may come from other people's cellars: a link to a file is opened only after the user agrees.
    if (!MainFirstLinkInText(word).isEmpty()) MainOpenUrl(word, true);
}
