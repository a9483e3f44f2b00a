/*
 * Packs a hint's text and settings into one comma-separated text, reads them back, and works out
 * where its callout goes. HintLayout first settles width and height, then fits the callout to the
 * form's right edge, and last chooses the side of the control, because moving above needs the
 * final height.
 */
#include "foundation/HintCallout.h"

#include "foundation/StrCsv.h"
#include "foundation/StrUtil.h"

#include <QStringList>

#include <algorithm>

namespace
{

constexpr int kBelowGap = 6;
constexpr int kAboveGap = 25;
constexpr int kTextPadding = 20;
constexpr int kMinWidth = 100;
constexpr int kTurnedExtraWidth = 50;
constexpr int kMaxWidth = 350;
constexpr int kOneLineHeight = 50;
constexpr int kTwoLineHeight = 76;
constexpr int kRightEdgeGap = 5;
constexpr int kPointerFromRightEnd = 40;

// Above the control the label keeps its room at the bottom, where the pointer may be.
constexpr THintMargins kMarginsAbove{5, 0, 5, 10};
constexpr THintMargins kMarginsBelow{5, 10, 5, 0};

} // namespace

QString HintDescriptionText(const QString &text, int placement, int angle, int reserved1, int reserved2)
{
    return StrListToCSV({text, QString::number(placement), QString::number(angle), QString::number(reserved1),
                         QString::number(reserved2)});
}

THintDescription HintDescriptionOf(const QString &helpKeyword)
{
    QStringList items;
    StrListFromCSV(helpKeyword, items);
    auto item = [&items](int i) { return i < items.size() ? items.at(i) : QString(); };
    THintDescription hint;
    hint.text = item(0);
    hint.placement = StrToIntSafe(item(1));
    hint.angle = StrToIntSafe(item(2));
    return hint;
}

THintLayout HintLayout(const THintDescription &hint, const THintControl &control, int textWidth, int formClientWidth,
                       int parentHeight, const THintLayout &previous)
{
    THintLayout l;
    // Taken over first, since placements 3 and 4 set neither.
    l.pointer = previous.pointer;
    l.margins = previous.margins;
    l.angle = hint.angle;
    l.textLeading = hint.angle != 0;
    l.x = control.labelNotLeading ? control.left + control.width / 2 : control.left;
    l.y = control.top + control.height + kBelowGap;

    // A text of 60 gives the minimum of 100, 200 gives 220 (270 when turned), and 340 gives 360,
    // which is cut to 350 and gets the two-line height.
    int w = std::max(textWidth + kTextPadding, kMinWidth);
    if (hint.angle != 0) w += kTurnedExtraWidth;
    if (w > kMaxWidth) {
        w = kMaxWidth;
        l.height = kTwoLineHeight;
    } else {
        l.height = kOneLineHeight;
    }
    l.width = w;

    // At x 400 with width 220 in a form of 600, x becomes 375 and the pointer offset 180.
    if (l.x + w > formClientWidth) {
        // The callout ends just inside the form; its pointer moves towards its right end, under the control.
        l.x = formClientWidth - w - kRightEdgeGap;
        l.pointerOffset = w - kPointerFromRightEnd;
    } else {
        l.pointerOffset = kHintPointerOffset;
    }

    switch (hint.placement) {
    case kHintAbovePointerTop:
    case kHintAbovePointerBottom:
        // These placements replace the fit to the right edge: x returns to the control's left and
        // the pointer offset to its plain value.
        l.pointerOffset = kHintPointerOffset;
        l.x = control.left;
        l.y -= l.height + kAboveGap;
        l.pointer = hint.placement == kHintAbovePointerTop ? THintPointerSide::Top : THintPointerSide::Bottom;
        l.margins = kMarginsAbove;
        break;
    case 3:
    case 4:
        break;
    default:
        // Moves above only if the callout does not fit below and the control's top exceeds its
        // height. Parent height 300, control top 240 and height 20: y is 266, the end at 316
        // passes 300, so a one-line callout goes to 191.
        if (l.y + l.height > parentHeight && control.top > l.height) {
            l.y -= l.height + kAboveGap;
            l.pointer = THintPointerSide::Bottom;
            l.margins = kMarginsAbove;
        } else {
            l.pointer = THintPointerSide::Top;
            l.margins = kMarginsBelow;
        }
        break;
    }
    return l;
}
