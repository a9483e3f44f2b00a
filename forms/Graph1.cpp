/*
 * Turns toolbar clicks into changes of the shared GraphState() or into calls that change the kind,
 * page or print, and leaves the drawing to the graph functions. The two chart views are built in
 * code and placed in panels of the form. Run makes the form known through GraphSetWindow while it
 * is open and withdraws it before the form is destroyed. Activating the window resets the paging
 * counters and schedules a drawing. The answer is the request's model with the window's last
 * position.
 */
#include "forms/Graph1.h"

#include "forms/DoGraph.h"
#include "foundation/Logger.h"
#include "foundation/widgets/HintCallout.h"
#include "platform/widgets/QtDialogService.h"
#include "ui_Graph1.h"

#include <QButtonGroup>
#include <QChart>
#include <QChartView>
#include <QEvent>
#include <QResizeEvent>
#include <QStyle>
#include <QToolButton>

namespace
{

struct THint {
    const char *control;
    const char *text;
};
// The names must match the object names in the form, since the constructor finds each button by
// name; an entry that finds no button is skipped without a message.
constexpr THint kHints[] = {
    {"SpeedButtonBottle", "Number of bottles"},
    {"SpeedButtonWine", "Number of different wines"},
    {"SpeedButtonVariety", "Bottles per Varietal"},
    {"SpeedButtonRegion", "Bottles per Region"},
    {"SpeedButtonCountry", "Bottles per Country"},
    {"SpeedButtonAvgValue", "Average value per bottle"},
    {"SpeedButtonValue", "Total value of bottles"},
    {"SpeedButtonXVintage", "Show by Vintage"},
    {"SpeedButtonXPeak", "Show by Peak Year"},
    {"ButtonContents", "Cellar Contents by Year"},
    {"ButtonAdded", "Wines Added to cellar over the past year"},
    {"ButtonZurodoz", "Wines Zurodoz from cellar over the past year"},
    {"ButtonTotal", "Total wines in cellar over the past year"},
    {"ButtonGantt", "Cellar Timeline"},
    {"ButtonMaturity", "Maturity Curve"},
    {"ButtonActiveR", "Red Wines"},
    {"ButtonActiveW", "White Wines"},
    {"ButtonActiveS", "Sparkling Wines"},
    {"ButtonActiveB", "Blush or Rose Wines"},
    {"ButtonActiveO", "Other Wines"},
    {"ButtonPrint", "Print the current graph"},
};

// The panel must already have a layout, so this can run only after setupUi. The view takes
// ownership of the chart, and the panel owns the view.
QChartView *makeChartView(const QString &name, QWidget *panel)
{
    auto *chart = new QChart;
    chart->setTitle(QStringLiteral("Please wait ..."));
    auto *view = new QChartView(chart, panel);
    view->setObjectName(name);
    view->setRenderHint(QPainter::Antialiasing);
    panel->layout()->addWidget(view);
    return view;
}

// Whatever axis is not "X" counts as Y. For example, setLetter("X", "P") sets sGraphX to "P",
// leaves sGraphY alone and asks for a redraw.
void setLetter(const char *axis, const char *letter)
{
    TGraphChart &chart = GraphState().chart;
    (QLatin1String(axis) == QLatin1String("X") ? chart.sGraphX : chart.sGraphY) = QString::fromLatin1(letter);
    GraphRedraw();
}

// The list graphs start at the name of the wine shown on the cellar page.
void startList(const char *letter, QString TGraphChart::*start, const QString &name)
{
    // The counters and the start name are set first because setLetter ends by asking for the
    // redraw. The member pointer picks the field to fill: a click on Region stores the region name
    // in sGraphStartRegion and sets the Y letter to "R".
    GraphState().iWine = 0;
    GraphState().iWineBase = 0;
    GraphState().chart.*start = name;
    setLetter("Y", letter);
}

} // namespace

TFormGraph1::TFormGraph1(QWidget *parent) : QDialog(parent), ui(new Ui::TFormGraph1)
{
    ui->setupUi(this);
    BarChart = makeChartView(QStringLiteral("BarChart"), ui->PanelBar);
    ChartMaturity = makeChartView(QStringLiteral("ChartMaturity"), ui->PanelMaturity);
    for (const THint &hint : kHints)
        if (QToolButton *button = Button(QLatin1String(hint.control)))
            HintAttach(button, QString::fromLatin1(hint.text), 0, 0, 0, 0);

    // The kind, page and print buttons show pictures; the letters name the measures.
    const auto icon = [this](QToolButton *button, QStyle::StandardPixmap pixmap) {
        button->setIcon(style()->standardIcon(pixmap));
    };
    icon(ui->ButtonContents, QStyle::SP_FileDialogListView);
    icon(ui->ButtonAdded, QStyle::SP_ArrowUp);
    icon(ui->ButtonZurodoz, QStyle::SP_ArrowDown);
    icon(ui->ButtonTotal, QStyle::SP_FileDialogDetailedView);
    icon(ui->ButtonMaturity, QStyle::SP_DialogApplyButton);
    icon(ui->ButtonBack, QStyle::SP_ArrowLeft);
    icon(ui->ButtonForward, QStyle::SP_ArrowRight);
    icon(ui->ButtonPrint, QStyle::SP_DialogSaveButton);

    // A QButtonGroup is exclusive by default, so measure, X axis and kind each keep one choice
    // without disturbing the other two.
    const auto group = [this](std::initializer_list<QToolButton *> buttons) {
        auto *g = new QButtonGroup(this);
        for (QToolButton *b : buttons)
            g->addButton(b);
    };
    group({ui->SpeedButtonBottle, ui->SpeedButtonWine, ui->SpeedButtonVariety, ui->SpeedButtonRegion,
           ui->SpeedButtonCountry, ui->SpeedButtonAvgValue, ui->SpeedButtonValue});
    group({ui->SpeedButtonXVintage, ui->SpeedButtonXPeak});
    group({ui->ButtonContents, ui->ButtonAdded, ui->ButtonZurodoz, ui->ButtonTotal, ui->ButtonMaturity});
    // setChecked does not emit clicked, so these starting choices cause no redraw.
    ui->SpeedButtonBottle->setChecked(true);
    ui->SpeedButtonXVintage->setChecked(true);
    ui->ButtonContents->setChecked(true);

    // The object name is captured by value for the trace line, so a click on ButtonAdded logs
    // "TFormGraph1.ButtonAddedClick" before the action runs.
    const auto onClick = [this](QToolButton *button, std::function<void()> act) {
        connect(button, &QToolButton::clicked, this, [name = button->objectName(), act = std::move(act)] {
            LogTrace(QStringLiteral("TFormGraph1.") + name + QStringLiteral("Click"));
            act();
        });
    };
    onClick(ui->SpeedButtonBottle, [] { setLetter("Y", "B"); });
    onClick(ui->SpeedButtonWine, [] { setLetter("Y", "W"); });
    onClick(ui->SpeedButtonAvgValue, [] { setLetter("Y", "A"); });
    onClick(ui->SpeedButtonValue, [] { setLetter("Y", "V"); });
    // The wine's name is read when the button is clicked, not when the form is built, so the list
    // follows the filter's current state.
    onClick(ui->SpeedButtonVariety,
            [] { startList("Y", &TGraphChart::sGraphStartVarietal, GraphState().filter.Text.sVariety); });
    onClick(ui->SpeedButtonRegion,
            [] { startList("R", &TGraphChart::sGraphStartRegion, GraphState().filter.Text.sRegion); });
    onClick(ui->SpeedButtonCountry,
            [] { startList("C", &TGraphChart::sGraphStartCountry, GraphState().filter.CellarData.sCountry); });
    onClick(ui->SpeedButtonXVintage, [] { setLetter("X", "G"); });
    onClick(ui->SpeedButtonXPeak, [] { setLetter("X", "P"); });
    onClick(ui->ButtonContents, [] { GraphSetKind(QStringLiteral("Contents")); });
    onClick(ui->ButtonAdded, [] { GraphSetKind(QStringLiteral("Added")); });
    onClick(ui->ButtonZurodoz, [] { GraphSetKind(QStringLiteral("Zurodoz")); });
    onClick(ui->ButtonTotal, [] { GraphSetKind(QStringLiteral("Total")); });
    onClick(ui->ButtonBack, [] { GraphBack(); });
    onClick(ui->ButtonForward, [] { GraphForward(); });
    onClick(ui->ButtonPrint, [] { GraphPrint(); });
}

TFormGraph1::~TFormGraph1() = default;

QToolButton *TFormGraph1::Button(const QString &name) const
{
    return findChild<QToolButton *>(name);
}

TGraphPosition TFormGraph1::Position() const
{
    // The order is top, left, width, height. pos() includes the window frame while the size does
    // not; move and resize in SetPosition use the same convention.
    return {pos().y(), pos().x(), width(), height()};
}

void TFormGraph1::SetPosition(const TGraphPosition &position)
{
    move(position.left, position.top);
    // A stored width of 600 becomes 725, while the height is taken as it is.
    resize(std::max(position.width, kMinimumWidth), position.height);
}

bool TFormGraph1::event(QEvent *e)
{
    // This runs at each activation, so coming back from another window also resets the counters
    // and draws again. The event still goes on to QDialog.
    if (e->type() == QEvent::WindowActivate) {
        LogTrace(QStringLiteral("TFormGraph1.FormActivate"));
        GraphState().iWineBase = 0;
        GraphState().iMaxGraphCount = 0;
        ui->SpeedButtonRegion->setVisible(true);
        ui->SpeedButtonCountry->setVisible(true);
        GraphScheduleDraw();
    }
    return QDialog::event(e);
}

void TFormGraph1::resizeEvent(QResizeEvent *e)
{
    QDialog::resizeEvent(e);
    // The inner resize brings a second resize event, but at 725 the test fails and the recursion
    // ends.
    if (width() < kMinimumWidth) resize(kMinimumWidth, height());
}

platform::DialogAnswer TFormGraph1::Run(const platform::DialogRequest &request, QWidget *parent)
{
    platform::DialogAnswer answer;
    const TGraphWindowModel *model = platform::FormPayload(kGraphForm, request);
    if (!model) return answer;
    // Only the position is changed in this copy; the rest of the model goes back as it came.
    TGraphWindowModel shown = *model;
    TFormGraph1 form(parent);
    form.SetPosition(model->position);
    // The window and its first drawing routine are set before anything is scheduled, so the
    // drawing finds both.
    GraphSetWindow(&form);
    form.FirstGraphCallback = GraphRoutineOf(model->kind);
    // A window that never activates (no window manager) still draws once.
    GraphScheduleDraw();
    form.exec();
    shown.position = form.Position();
    // The form lives on the stack, so the pointer must be cleared before Run returns or later
    // drawings would use a destroyed window.
    GraphSetWindow(nullptr);
    // However the window is closed, the answer is mrOk, so the caller receives the position each
    // time.
    answer.result = platform::mrOk;
    answer.payload = shown;
    return answer;
}

void TFormGraph1::Register(platform::QtDialogService &service)
{
    service.RegisterForm(kGraphForm, &TFormGraph1::Run);
}
