/*
 * Lets the user pick, on a small picture of one sheet, the cell where printing starts.
 * LblReportModel sizes the cells and sets the start to 0, and must run before a click is turned
 * into a position. The position is kept both in the model and in the definition line, and the two
 * change together. Cancelling, or a line without rows, gives an empty string.
 */
#include "reports/DoLblReport.h"

#include "foundation/StrUtil.h"
#include "reports/ReportTags.h"
#include "reports/RuleItems.h"
#include "reports/TRuleOrReportClass.h"

namespace
{
constexpr int kMaxColumns = 675;

int SetupNumber(const QString &line, int item)
{
    return StrToIntSafe(RuleCsvGetItem(line, 20 + item));
}
} // namespace

bool LblReportModel(const QString &line, TLblReportModel &model)
{
    model = TLblReportModel{};
    model.Line = RuleCsvSetItem(line, 20 + SetupItem::Startlabel, QStringLiteral("0"));
    const int columns = SetupNumber(line, SetupItem::Columns);
    if (columns > 0) model.Columns = qMin(columns, kMaxColumns);
    model.Rows = SetupNumber(line, SetupItem::Rows);
    if (model.Rows <= 0) return false;
    // Integer division leaves a remainder, so the grid is shrunk to whole cells: 5 columns on 129
    // pixels give 129 / 5 - 1 = 24 and a grid of 25 * 5 + 2 = 127. Zero columns fall back to 5,
    // zero rows were turned away above.
    model.ColumnWidth = model.GridWidth / model.Columns - 1;
    model.GridWidth = (model.ColumnWidth + 1) * model.Columns + 2;
    model.RowHeight = model.GridHeight / model.Rows - 1;
    model.GridHeight = (model.RowHeight + 1) * model.Rows + 2;
    return true;
}

QColor LblReportCellColor(const TLblReportModel &model, int position)
{
    if (position < model.Chosen) return kLblReportBefore;
    if (position == model.Chosen) return kLblReportChosen;
    return Qt::white;
}

void DoLblReportGridClick(TLblReportModel &model, int x, int y)
{
    // Each cell is drawn with a one-pixel line after it.
    const int column = qBound(0, x / (model.ColumnWidth + 1), model.Columns - 1);
    const int row = qBound(0, y / (model.RowHeight + 1), model.Rows - 1);
    model.Chosen = row * model.Columns + column;
    model.Line = RuleCsvSetItem(model.Line, 20 + SetupItem::Startlabel, QString::number(model.Chosen));
}

QString DoLblReportDialog(const QString &line)
{
    TLblReportModel model;
    if (!LblReportModel(line, model)) return QString();
    platform::DialogRequest request;
    request.caption = QStringLiteral("Select First Tag");
    request.text = QStringLiteral("Select the first tag to print");
    const auto answer = platform::RunForm(kLblReportForm, request, model);
    if (answer.result() != platform::mrOk) return QString();
    ReportTagsShowBorders() = answer.payload.ShowBorder;
    return answer.payload.Line;
}
