#pragma once

#include <QString>
#include <QtGlobal>

// Hint callouts: a control carries its hint description in its help keyword, and one callout serves the
// whole program. This part is the geometry and the description; the callout widget and its timer are
// foundation/widgets/HintCallout.

inline constexpr int kHintDelayMsecs = 800;
inline constexpr int kHintShowMsecs = 2500;
inline constexpr quint32 kHintColour = 0xFFF5F5DC; // beige, ARGB
inline constexpr int kHintCreatedWidth = 200;
inline constexpr int kHintCreatedHeight = 35;
inline constexpr int kHintPointerOffset = 8;

// Placements: automatic (below, above when there is no room below), above with the pointer on the top or
// on the bottom side; 3 and 4 below, keeping the pointer side and margins of the previous hint.
enum THintPlacement : int { kHintAutomatic = 0, kHintAbovePointerTop = 1, kHintAbovePointerBottom = 2 };

struct THintDescription {
    QString text;
    int placement = kHintAutomatic;
    int angle = 0; // degrees the callout is turned (270 for the rack dialog's column buttons)
};

// The five comma items stored in a control's help keyword: text, placement, angle and two reserved numbers.
QString HintDescriptionText(const QString &text, int placement, int angle, int reserved1, int reserved2);
// Missing items read as empty or 0.
THintDescription HintDescriptionOf(const QString &helpKeyword);

enum class THintPointerSide { Top, Bottom };

struct THintMargins {
    int left = 5;
    int top = 10;
    int right = 5;
    int bottom = 0;

    bool operator==(const THintMargins &) const = default;
};

// The control the hint belongs to, in its parent's coordinates.
struct THintControl {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    bool labelNotLeading = false; // a label whose text is centred or trailing: the pointer starts at its middle
};

// Where the callout goes and how it looks, in the coordinates of the control's parent.
struct THintLayout {
    int x = 0;
    int y = 0;
    int width = kHintCreatedWidth;
    int height = kHintCreatedHeight;
    int pointerOffset = kHintPointerOffset;
    THintPointerSide pointer = THintPointerSide::Top;
    THintMargins margins;
    bool textLeading = false; // the text is left-aligned (turned callouts) instead of centred
    int angle = 0;

    bool operator==(const THintLayout &) const = default;
};

// The callout for a control: `textWidth` is the hint text's width as the label measures it,
// `formClientWidth` the client width of the control's form and `parentHeight` the height of the control's
// parent. Placements 3 and 4 keep the pointer side and margins of `previous`.
THintLayout HintLayout(const THintDescription &hint, const THintControl &control, int textWidth, int formClientWidth,
                       int parentHeight, const THintLayout &previous);
