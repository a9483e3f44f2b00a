/*
 * Prepares the shared graph state, then runs the graphs form on it. The wine and the window
 * position are settled first, then the chart's series flags and axis letters are reset, so the
 * form starts without leftovers from an earlier graph. Only the position comes back from the form,
 * in its answer; everything else passes through GraphState().
 */
#include "reports/GraphShow.h"

#include "foundation/Confirm.h"
#include "foundation/IniSettings.h"
#include "foundation/Logger.h"
#include "foundation/StrUtil.h"
#include "foundation/Util.h"
#include "reference/RefIds.h"
#include "reference/RefMatch.h"
#include "store/IOCellar.h"
#include "store/IOCellarFind.h"

bool GraphCellarIsOpen()
{
    if (IOCellarIsOpen() && !IOCellarFileName().isEmpty()) return true;
    ConfirmMsgText(QStringLiteral("The cellar is closed"));
    return false;
}

void GraphShowWindow(const QString &kind, QChar xLetter, QChar yLetter, TWineFilter filter, int searchType)
{
    LogTrace(QStringLiteral("GraphShowWindow ") + kind);
    TGraphState &state = GraphState();
    state.redrawPending = true;

    const bool fromReference = searchType == kGraphSearchReference;
    TCellar wine = BlankCellarRecord();
    TWineFilter query = filter;
    const int found =
        IOCellarFindWine(QString(), wine, {}, query, 0, kFindToEnd, 0, fromReference ? kFindReference : kFindCellar);
    // A cellar search that finds nothing falls back to record 1, so a graph still has a wine to
    // draw. Reference searches get no such fallback.
    if (found <= 0 && !fromReference && IOCellarIsOpen()) IOCellarReadRecord(QString(), wine, 1);
    if (kind == QLatin1String("Consensus") &&
        (!fromReference || found <= 0 || RefWineGetConsensusID(wine.WineData.Wine) == 0)) {
        WaitCursorBegin();
        RefConsensusIndexOfVRLIDorBarcode(wine);
        WaitCursorEnd();
    }
    // Stored only after the consensus lookup, which may work on the local copy first.
    state.graphedWine = wine;

    QString setting = IniProgram().GraphTopLeftHeightWidth;
    if (setting.isEmpty()) setting = QString::fromLatin1(kGraphDefaultPosition);
    TGraphWindowModel model;
    model.kind = kind;
    model.searchCtrl = searchType;
    model.position = GraphReadPosition(setting, UtilScreenWidth(), UtilScreenHeight());

    TGraphChart &chart = state.chart;
    chart.sGraphStartVarietal.clear();
    chart.sGraphPreviousLabelText.clear();
    for (int n = 1; n <= kGraphSeriesCount; ++n) {
        chart.SetIsGraphActive(n, false);
        chart.SetIsGraphSomeDataExists(n, false);
    }
    state.filter = filter;
    state.searchCtrl = searchType;
    chart.sGraphY = QString(yLetter).toUpper();
    chart.sGraphX = QString(xLetter).toUpper();
    chart.sGraphType = kind;

    // The test order matters: a reference graph needs no open cellar, so the check and its message
    // are skipped.
    if (fromReference || GraphCellarIsOpen()) {
        const platform::TFormAnswer<TGraphWindowModel> shown = platform::RunForm(kGraphForm, {}, model);
        model.position = shown.payload.position;
    }
    // Written even when no form ran; the repaired or default position is then saved.
    IniProgram().GraphTopLeftHeightWidth = GraphPositionText(model.position);
}
