/*
 * Shows one shared speech bubble for the control the mouse has entered. Attaching a hint stores it
 * on the control and installs an event filter, which turns enter and leave events into calls here.
 * Entering lays out the hidden bubble in the control's window and starts a timer; the first tick
 * shows the bubble and starts the timer again, and the next tick or a leave hides it. The tick
 * tells the two phases apart only by whether the bubble is hidden. Bubble, timer and filter are
 * made on first use, and again if something else has deleted them.
 */
#include "foundation/widgets/HintCallout.h"

#include "foundation/widgets/ObjHelpers.h"
#include "platform/ModuleState.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QFontMetricsF>
#include <QFrame>
#include <QGraphicsDropShadowEffect>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRadioButton>
#include <QTextEdit>
#include <QTimer>

#include <cmath>
#include <memory>

namespace
{

constexpr int kPointerHeight = 8;
constexpr int kPointerHalfWidth = 7;
// Names of dynamic properties on the control. One that was never set reads as false, so the filter
// serves a control until HintSetOwnMouseHandlers says otherwise.
constexpr const char *kOwnEnter = "hintOwnMouseEnter";
constexpr const char *kOwnLeave = "hintOwnMouseLeave";

// The bubble: a rounded rectangle with its pointer on the top or the bottom side.
class THintCalloutWidget : public QWidget
{
public:
    THintCalloutWidget() : QWidget(nullptr)
    {
        setObjectName(QStringLiteral("HintCallout"));
        // Without this, a bubble coming up under the mouse would take it from the control, and the
        // leave event would hide the bubble at once.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        resize(kHintCreatedWidth, kHintCreatedHeight);
        label_ = new QLabel(this);
        label_->setObjectName(QStringLiteral("HintCalloutLabel"));
        label_->setWordWrap(true);
        label_->setAlignment(Qt::AlignCenter);
        setGraphicsEffect(new QGraphicsDropShadowEffect(this));
        hide();
    }

    QLabel *label() const { return label_; }

    // `origin` is where the control's parent lies in the callout's own parent.
    void apply(const THintLayout &layout, QPoint origin)
    {
        layout_ = layout;
        // With the parent at (100, 40) in the window and a layout position of (12, 5), the bubble
        // goes to (112, 45).
        setGeometry(origin.x() + layout.x, origin.y() + layout.y, layout.width, layout.height);
        const THintMargins &m = layout.margins;
        // Margins wider than the bubble give a label of size 0, not a negative one.
        label_->setGeometry(m.left, m.top, std::max(layout.width - m.left - m.right, 0),
                            std::max(layout.height - m.top - m.bottom, 0));
        label_->setAlignment((layout.textLeading ? Qt::AlignLeft : Qt::AlignHCenter) | Qt::AlignVCenter);
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const bool top = layout_.pointer == THintPointerSide::Top;
        // The half pixels put the one-pixel outline on pixel centres, and the pointer's 8 rows are
        // left free on its side. At height 40 the body runs from 8.5 to 39.5 with the pointer on
        // top, and from 0.5 to 31.5 with it below.
        const QRectF body(0.5, top ? kPointerHeight + 0.5 : 0.5, width() - 1.0, height() - kPointerHeight - 1.0);
        QPainterPath path;
        path.addRoundedRect(body, 5, 5);
        // Keeps the whole pointer within the bubble's width. The inner max keeps the upper bound
        // from falling below the lower one, which std::clamp does not allow: at width 10 both are
        // 7.
        const double px = std::clamp(double(layout_.pointerOffset), double(kPointerHalfWidth),
                                     std::max(double(width() - kPointerHalfWidth), double(kPointerHalfWidth)));
        QPainterPath pointer;
        if (top) {
            // The pointer's base lies one pixel inside the body, so the shapes overlap and unite
            // into one outline with no line between them.
            pointer.moveTo(px - kPointerHalfWidth, body.top() + 1);
            pointer.lineTo(px, 0.5);
            pointer.lineTo(px + kPointerHalfWidth, body.top() + 1);
        } else {
            pointer.moveTo(px - kPointerHalfWidth, body.bottom() - 1);
            pointer.lineTo(px, height() - 0.5);
            pointer.lineTo(px + kPointerHalfWidth, body.bottom() - 1);
        }
        pointer.closeSubpath();
        path = path.united(pointer);
        p.setPen(QColor(0xA0, 0xA0, 0x90));
        p.setBrush(QColor::fromRgba(kHintColour));
        p.drawPath(path);
    }

private:
    QLabel *label_;
    THintLayout layout_;
};

// Passes the mouse entering and leaving a control with a hint to the callout.
class THintEventFilter : public QObject
{
public:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Enter && !watched->property(kOwnEnter).toBool()) HintMouseEnter(watched);
        if (event->type() == QEvent::Leave && !watched->property(kOwnLeave).toBool()) HintMouseLeave(watched);
        // The control still gets the event itself.
        return false;
    }
};

// The objects live without an owner; a reset in tests frees them, the end of the program leaves them to it.
struct THintObjects {
    // The bubble is a child of a window while in use and is deleted with it. QPointer then turns
    // null, and objects() makes a new one.
    QPointer<THintCalloutWidget> callout;
    QPointer<QTimer> timer;
    QPointer<THintEventFilter> filter;

    THintObjects() = default;
    THintObjects(const THintObjects &) = delete;
    THintObjects &operator=(const THintObjects &) = delete;
    ~THintObjects()
    {
        if (QCoreApplication::instance() == nullptr) return;
        delete callout.data();
        delete timer.data();
        delete filter.data();
    }
};

struct THintState {
    // A copy of the state shares these objects, which cannot be copied themselves.
    std::shared_ptr<THintObjects> objects = std::make_shared<THintObjects>();
    THintLayout last;
};

THintState &HintState()
{
    static platform::TModuleState<THintState> state("HintCallout");
    return state.get();
}

THintObjects &objects()
{
    // Each part is checked by itself, so losing the bubble with its window leaves the timer and
    // the filter in place.
    THintObjects &o = *HintState().objects;
    if (!o.callout) o.callout = new THintCalloutWidget;
    if (!o.timer) {
        o.timer = new QTimer;
        // The timer repeats, so HintTimerTick stops it first and starts it again only for the next
        // phase.
        o.timer->setSingleShot(false);
        o.timer->setInterval(kHintDelayMsecs);
        QObject::connect(o.timer, &QTimer::timeout, [] { HintTimerTick(); });
    }
    if (!o.filter) o.filter = new THintEventFilter;
    return o;
}

template <typename T> bool is(QObject *o)
{
    return qobject_cast<T *>(o) != nullptr;
}

// Buttons, check boxes, combo boxes and edits, edits, labels, memos, panels and speed buttons show hints.
bool showsHints(QObject *control)
{
    // Tested first, since a radio button is also a QAbstractButton and would pass below.
    if (is<QRadioButton>(control)) return false;
    if (is<QAbstractButton>(control) || is<QComboBox>(control) || is<QLineEdit>(control) || is<QLabel>(control) ||
        is<QPlainTextEdit>(control) || is<QTextEdit>(control))
        return true;
    auto *frame = qobject_cast<QFrame *>(control);
    // Only a plain QFrame counts: the exact class is compared, so splitters, scroll areas and
    // other classes derived from it are left out.
    return frame != nullptr && frame->metaObject() == &QFrame::staticMetaObject;
}

void hideCallout()
{
    THintObjects &o = objects();
    o.callout->hide();
    // Out of the window, the bubble is not deleted with it, and a tick without a new enter finds
    // no parent and shows nothing.
    o.callout->setParent(nullptr);
    o.timer->stop();
}

} // namespace

void HintAttach(QObject *control, const QString &text, int placement, int angle, int reserved1, int reserved2)
{
    if (control == nullptr) return;
    // Text, placement and the numbers are packed into one string, which HintDescriptionOf takes
    // apart again when the mouse enters.
    ObjHelpKeyword(control, HintDescriptionText(text, placement, angle, reserved1, reserved2));
    if (!showsHints(control)) return;
    // Installing again moves the filter to the front; it still runs once per event.
    control->installEventFilter(objects().filter);
}

QString HintText(QObject *control)
{
    return control == nullptr ? QString() : HintDescriptionOf(ObjHelpKeyword(control, QString())).text;
}

void HintSetOwnMouseHandlers(QObject *control, bool enter, bool leave)
{
    if (control == nullptr) return;
    control->setProperty(kOwnEnter, enter);
    control->setProperty(kOwnLeave, leave);
}

void HintMouseEnter(QObject *control)
{
    auto *widget = qobject_cast<QWidget *>(control);
    // The layout needs a parent's coordinates, so a widget without a parent shows no callout.
    if (widget == nullptr || widget->parentWidget() == nullptr) return;
    THintObjects &o = objects();
    QWidget *parent = widget->parentWidget();
    // The callout is laid out in the parent's coordinates but lives in the window: a child widget is cut
    // to its parent's box, and a tool bar's panel is no taller than its buttons.
    QWidget *window = parent->window();
    // Hidden explicitly before the move, the bubble stays hidden in its new window until the timer
    // shows it, and the next tick finds it in its waiting phase.
    o.callout->hide();
    o.callout->setParent(window);
    auto *form = qobject_cast<QWidget *>(HintParentForm(parent));
    const int clientWidth = form != nullptr ? form->width() : parent->width();

    const THintDescription hint = HintDescriptionOf(ObjHelpKeyword(control, QString()));
    QLabel *label = o.callout->label();
    label->setText(hint.text);

    // A value of -1 only reads the geometry; 0 or more would move or resize the control.
    THintControl box{ObjLeft(control, -1), ObjTop(control, -1), ObjWidth(control, -1), ObjHeight(control, -1), false};
    if (auto *shown = qobject_cast<QLabel *>(control))
        box.labelNotLeading = (shown->alignment() & Qt::AlignHorizontal_Mask) != Qt::AlignLeft &&
                              (shown->alignment() & Qt::AlignHorizontal_Mask) != Qt::AlignLeading;
    // Rounded up so that the label has room for the last fraction of a pixel: 87.2 becomes 88.
    const int textWidth = int(std::ceil(QFontMetricsF(label->font()).horizontalAdvance(hint.text)));

    THintState &s = HintState();
    // The previous layout goes in as the last argument and is replaced only when the call has
    // returned.
    s.last = HintLayout(hint, box, textWidth, clientWidth, parent->height(), s.last);
    o.callout->apply(s.last, parent->mapTo(window, QPoint(0, 0)));
    // The last tick may have left the longer show time set. Starting a running timer begins the
    // wait anew, so moving from control to control puts the callout off.
    o.timer->setInterval(kHintDelayMsecs);
    o.timer->start();
}

void HintMouseLeave(QObject *)
{
    hideCallout();
}

void HintTimerTick()
{
    THintObjects &o = objects();
    o.timer->stop();
    // Hidden and shown as asked, whether or not its window is on screen.
    if (!o.callout->isHidden()) {
        hideCallout();
        return;
    }
    if (o.callout->parentWidget() == nullptr) return;
    o.callout->show();
    // Brought above the window's other children, which could cover it.
    o.callout->raise();
    o.timer->setInterval(kHintShowMsecs);
    o.timer->start();
}

QObject *HintParentForm(QObject *object)
{
    if (object == nullptr) return nullptr;
    QObject *top = object;
    // The search begins at the parent, so the object itself is not tested for being a window.
    for (QObject *o = object->parent(); o != nullptr; o = o->parent()) {
        if (auto *w = qobject_cast<QWidget *>(o); w != nullptr && w->isWindow()) return o;
        top = o;
    }
    return top;
}

QWidget *HintCallout()
{
    // Asking for a part makes the parts that do not exist yet, so the result is not null.
    return objects().callout;
}

QLabel *HintCalloutLabel()
{
    return static_cast<THintCalloutWidget *>(objects().callout.data())->label();
}

QTimer *HintTimer()
{
    return objects().timer;
}

const THintLayout &HintLastLayout()
{
    // A reference to the live state: the next control entered changes what it shows.
    return HintState().last;
}
