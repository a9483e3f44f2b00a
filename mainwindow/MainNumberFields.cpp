#include "mainwindow/MainNumberFields.h"

#include "foundation/Confirm.h"
#include "foundation/FieldNames.h"
#include "foundation/Main.h"
#include "foundation/StrDate.h"
#include "foundation/StrUtil.h"
#include "mainwindow/DoMain.h"
#include "mainwindow/MainFieldEditing.h"
#include "mainwindow/MainPageRecords.h"
#include "mainwindow/TFieldClass.h"
#include "platform/ModuleState.h"
#include "platform/Numbers.h"
#include "platform/RtlText.h"

#include <QFocusEvent>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{

// A record's stock is below 10,000 bottles; the store drops a value above 9,999,999 when it reads it.
constexpr double kMostBottles = 9999;
constexpr double kMostCases = 999;
constexpr double kGreatestAmount = 9999999;
constexpr int kDefaultCaseSize = 12;
constexpr int kMostWholeDigits = 9;

enum class TStockBox { None, Bottles, Cases, Total };

// One number edit of the pages: its label, kind and the spin button whose limits bound it (none: the
// bounds given here). The loose bottles and cases are bounded by the stock they make together.
struct TNumberRow {
    const char *control;
    const char *name;
    const char *label;
    TNumberKind kind;
    const char *spin;
    double min, max;
    bool marks;
    TStockBox stock;
};
constexpr auto Year = TNumberKind::Year;
constexpr auto Whole = TNumberKind::Whole;
constexpr auto Decimal = TNumberKind::Decimal;
constexpr auto Amount = TNumberKind::Amount;
// clang-format off
const TNumberRow kNumberRows[] = {
    {"sCellarVintage",  "Vintage",       "LabelCellarVint",     Year,    "CellarVintageSpin",        0, 0,               true,  TStockBox::None},
    {"sCellarBestAt",   "Peak",          "LabelCellPeak",       Year,    "CellarbestSpin",           0, 0,               true,  TStockBox::None},
    {"sCellarValue",    "Value Guide",   "LabelCellValue",      Amount,  "",                         0, kGreatestAmount, true,  TStockBox::None},
    {"sCellarVR",       "Merit",         "LabelCellMerit",      Whole,   "CellarVRSpin",             0, 0,               true,  TStockBox::None},
    {"sCellarAlc",      "% Alcohol",     "LabelCellarAlc",      Decimal, "SpinCellarAlc",            0, 0,               true,  TStockBox::None},
    {"sCellarBottles",  "Bottles",       "LabelCellBottles",    Whole,   "",                         0, kMostBottles,    false, TStockBox::Bottles},
    {"sCellarCases",    "Cases",         "LabelCellCases",      Whole,   "",                         0, kMostCases,      false, TStockBox::Cases},
    {"sCellarTotal",    "Total Bottles", "LabelCellarTotal",    Whole,   "",                         0, kMostBottles,    false, TStockBox::Total},
    {"sAddWineVintage", "Vintage",       "LabelAddwineVintage", Year,    "SpinAddWineVintage",       0, 0,               true,  TStockBox::None},
    {"sAddWineBestAt",  "Peak",          "LabelAddwinePeak",    Year,    "SpinAddWineBestAt",        0, 0,               true,  TStockBox::None},
    {"sAddWineValue",   "Value Guide",   "LabelAddwineValue",   Amount,  "",                         0, kGreatestAmount, true,  TStockBox::None},
    {"sAddWineMerit",   "Merit",         "LabelAddwineMerit",   Whole,   "SpinAddWineVintageRating", 0, 0,               true,  TStockBox::None},
    {"sAddWineAlc",     "% Alcohol",     "LabelAddWineAlc",     Decimal, "SpinAddWineAlc",           0, 0,               true,  TStockBox::None},
    {"sAddWineBottles", "Bottles",       "",                    Whole,   "",                         0, kMostBottles,    false, TStockBox::Bottles},
    {"sAddWineCases",   "Cases",         "",                    Whole,   "",                         0, kMostCases,      false, TStockBox::Cases},
    {"sAddWineTotal",   "Total Bottles", "",                    Whole,   "",                         0, kMostBottles,    false, TStockBox::Total},
};
// clang-format on

// Fields an option edit may show that hold an amount of money: value, price, actual cost.
constexpr int kAmountFields[] = {3, 18, 163, 177, 212};

const TNumberRow *rowOf(const QString &control)
{
    for (const TNumberRow &row : kNumberRows)
        if (control == QLatin1String(row.control)) return &row;
    return nullptr;
}

bool asciiDigits(const QString &text)
{
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

// Two digits are a year as the pages read them: 0-50 are 2000-2050, 51-99 are 1951-1999.
bool readYear(const QString &text, double &year)
{
    if (!asciiDigits(text) || text.size() > 4) return false;
    const int v = text.toInt();
    year = text.size() > 2 ? v : v <= 50 ? 2000 + v : 1900 + v;
    return true;
}

bool readNumber(const QString &text, double &value)
{
    const QString t = StrNormaliseDecimal(text);
    return platform::ValFloat(t, value) == 0 && std::isfinite(value);
}

QString boundText(double v)
{
    return QString::number(v, 'g', 10);
}

QString kindWords(TNumberKind kind)
{
    switch (kind) {
    case TNumberKind::Year:
        return QStringLiteral("a year");
    case TNumberKind::Whole:
        return QStringLiteral("a whole number");
    case TNumberKind::Decimal:
        return QStringLiteral("a number");
    case TNumberKind::Amount:
        return QStringLiteral("an amount");
    }
    return QString();
}

} // namespace

bool MainNumberTextFits(const TNumberRule &rule, const QString &text)
{
    QString t = platform::Trim(text);
    if (t.isEmpty()) return true;
    if (rule.marks) {
        if (t == QLatin1String("n/a")) return true;
        if (t.endsWith(QLatin1Char('*'))) t = platform::Trim(t.chopped(1));
    }
    if (rule.kind == TNumberKind::Amount && t.startsWith(QLatin1Char('$'))) t = platform::Trim(t.mid(1));
    double v = 0;
    bool read = false;
    switch (rule.kind) {
    case TNumberKind::Year:
        read = readYear(t, v);
        break;
    case TNumberKind::Whole:
        read = asciiDigits(t) && t.size() <= kMostWholeDigits;
        v = read ? t.toDouble() : 0;
        break;
    case TNumberKind::Decimal:
    case TNumberKind::Amount:
        read = readNumber(t, v);
        break;
    }
    return read && v >= rule.min && v <= rule.max;
}

QString MainNumberRefusal(const TNumberRule &rule, const QString &text)
{
    return QStringLiteral("%1 takes %2 from %3 to %4 (or is left empty): \"%5\" was not taken.")
        .arg(rule.name, kindWords(rule.kind), boundText(rule.min), boundText(rule.max), text);
}

bool MainNumberFieldRule(const QString &control, int currentYear, TNumberRule &rule)
{
    const TNumberRow *row = rowOf(control);
    if (row == nullptr) return false;
    rule.name = QString::fromLatin1(row->name);
    rule.kind = row->kind;
    rule.marks = row->marks;
    rule.min = row->min;
    rule.max = row->max;
    TSpinLimits limits;
    if (*row->spin != '\0' &&
        MainSpinLimits(QString::fromLatin1(row->spin) + QStringLiteral("Up"), currentYear, limits)) {
        rule.min = limits.min;
        rule.max = limits.max != 0 ? limits.max : row->max;
    }
    return true;
}

namespace
{

QString pagePrefix(int page)
{
    return page == kPageCellar ? QStringLiteral("sCellar") : QStringLiteral("sAddWine");
}

TCellar &pageRecord(const QString &control)
{
    return control.startsWith(QLatin1String("sCellar")) ? MainState().MainCellarPageRecord
                                                        : MainState().MainAddWinePageRecord;
}

// What the page's other stock box holds, 0 when it holds no whole number.
int boxNumber(const QWidget &form, const QString &name)
{
    const auto *box = form.findChild<QLineEdit *>(name);
    const QString t = box != nullptr ? platform::Trim(box->text()) : QString();
    return asciiDigits(t) && t.size() <= kMostWholeDigits ? t.toInt() : 0;
}

// Cases and loose bottles together make at most the stock a record can hold.
void boundStock(const QWidget &form, const QString &control, TStockBox box, TNumberRule &rule)
{
    const QString prefix =
        control.startsWith(QLatin1String("sCellar")) ? QStringLiteral("sCellar") : QStringLiteral("sAddWine");
    const int size = pageRecord(control).CellarData.nwBottlesPerCase;
    const int perCase = size > 0 ? size : kDefaultCaseSize;
    if (box == TStockBox::Bottles) {
        const double cases = std::min<double>(boxNumber(form, prefix + QStringLiteral("Cases")), kMostCases);
        rule.max = std::max(0.0, kMostBottles - cases * perCase);
    } else if (box == TStockBox::Cases) {
        const double bottles = boxNumber(form, prefix + QStringLiteral("Bottles"));
        rule.max = std::clamp(std::floor((kMostBottles - bottles) / perCase), 0.0, kMostCases);
    }
}

// An option edit showing an amount takes an amount; what else an option shows is not a number field.
bool optionRule(const QLineEdit &edit, TNumberRule &rule)
{
    static const QRegularExpression option(QStringLiteral("^s(Cellar|AddWine)OptionEdit([0-9]+)$"));
    const QRegularExpressionMatch m = option.match(edit.objectName());
    if (!m.hasMatch()) return false;
    const int slot = m.captured(2).toInt() + (m.captured(1) == QLatin1String("AddWine") ? kAddWineSlotBase : 0);
    const TField *field = MainOptionField(slot);
    const TFieldNumber number = MainOptionSlotField(slot);
    if (field == nullptr || field->Field() != &edit || field->IsDropDown() || field->IsDate()) return false;
    if (std::find(std::begin(kAmountFields), std::end(kAmountFields), FieldNumberValue(number)) ==
        std::end(kAmountFields))
        return false;
    rule = TNumberRule{MainOptionCaption(number), TNumberKind::Amount, 0, kGreatestAmount, true};
    return true;
}

bool ruleOf(const QWidget &form, const QLineEdit &edit, TNumberRule &rule)
{
    const QString name = edit.objectName();
    const TNumberRow *row = rowOf(name);
    if (row == nullptr) return optionRule(edit, rule);
    MainNumberFieldRule(name, CurrentYear(), rule);
    boundStock(form, name, row->stock, rule);
    // The merit's label follows the rating setting; an estimate's label carries a "*".
    const auto *label = *row->label != '\0' ? form.findChild<QLabel *>(QString::fromLatin1(row->label)) : nullptr;
    if (label != nullptr) {
        const QString caption = platform::Trim(QString(label->text()).remove(QLatin1Char('*')));
        if (!caption.isEmpty()) rule.name = caption;
    }
    return true;
}

// The watcher of the number edits. Each edit's last good text is what the program last wrote into it, or
// what the user typed and the check accepted; a refused text gives way to it.
class TNumberFieldWatch : public QObject
{
public:
    explicit TNumberFieldWatch(QWidget &form) : QObject(&form), form_(form)
    {
        for (QLineEdit *edit : form.findChildren<QLineEdit *>()) {
            const QString name = edit->objectName();
            if (rowOf(name) == nullptr && !name.contains(QLatin1String("OptionEdit"))) continue;
            edits_.push_back(edit);
            good_.insert(edit, edit->text());
            // Text written by the program leaves the edit unmodified; typing marks it modified.
            connect(edit, &QLineEdit::textChanged, this, [this, edit](const QString &text) {
                if (!edit->isModified()) good_.insert(edit, text);
            });
            edit->installEventFilter(this);
        }
    }

    // True when the edit holds what it may; otherwise its refusal is shown and its good text is back.
    bool Check(QLineEdit *edit)
    {
        TNumberRule rule;
        const QString text = edit->text();
        if (!edit->isModified() || !ruleOf(form_, *edit, rule) || MainNumberTextFits(rule, text)) {
            good_.insert(edit, text);
            edit->setModified(false);
            return true;
        }
        // The good text goes back first: what runs while the message is up reads the field as it was.
        edit->setText(good_.value(edit));
        const bool wasRefusing = refusing_;
        refusing_ = true;
        ConfirmError(MainNumberRefusal(rule, text));
        refusing_ = wasRefusing;
        return false;
    }

    bool CheckPage(int page)
    {
        const QString prefix = pagePrefix(page);
        for (const QPointer<QLineEdit> &edit : edits_) {
            if (edit == nullptr || !edit->objectName().startsWith(prefix) || Check(edit)) continue;
            if (edit->isEnabled() && edit->isVisible()) edit->setFocus();
            return false;
        }
        return true;
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Leaving the window or opening a popup does not leave the field; the focus comes back to it.
        if (event->type() == QEvent::FocusOut && !refusing_) {
            const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
            auto *edit = qobject_cast<QLineEdit *>(watched);
            if (edit != nullptr && reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) Check(edit);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QWidget &form_;
    std::vector<QPointer<QLineEdit>> edits_;
    QHash<const QLineEdit *, QString> good_;
    bool refusing_ = false;
};

struct TNumberFieldsState {
    QPointer<TNumberFieldWatch> watch; // owned by the main form
};

TNumberFieldsState &NumberFieldsState()
{
    static platform::TModuleState<TNumberFieldsState> state("MainNumberFields");
    return state.get();
}

} // namespace

void MainNumberFieldsAttach(QWidget &form)
{
    NumberFieldsState().watch = new TNumberFieldWatch(form);
}

bool MainPageNumbersFit(int page)
{
    TNumberFieldWatch *w = NumberFieldsState().watch;
    return w == nullptr || w->CheckPage(page);
}
