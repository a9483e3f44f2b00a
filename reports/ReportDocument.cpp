/*
 * Turns a report into pages of positioned objects by filling each page from the top down. Each
 * LayoutNextPage call opens a page with its header, adds rows while they fit above the footer, and
 * closes it with the footer. The next row and the summary's state persist between calls, so a
 * later call resumes where the last one stopped. Bands are copied before they are prepared, which
 * leaves the report itself unchanged for the next page.
 */
#include "reports/ReportDocument.h"

#include <QFont>

namespace
{
// Converts millimetres to report units: an A4 width of 210 mm gives about 793.7.
constexpr double kUnitsPerMm = 96.0 / 25.4;
} // namespace

TReportObject *TReportBand::Find(const QString &name)
{
    for (auto &object : Objects)
        if (object.Name.compare(name, Qt::CaseInsensitive) == 0) return &object;
    return nullptr;
}

const TReportObject *TReportBand::Find(const QString &name) const
{
    return const_cast<TReportBand *>(this)->Find(name);
}

QSizeF TReportPageSetup::SizeMm() const
{
    const QSizeF size = PageSize.size(QPageSize::Millimeter);
    return Orientation == QPageLayout::Landscape ? size.transposed() : size;
}

QRectF TReportPageSetup::PageRect() const
{
    const QSizeF mm = SizeMm();
    return QRectF(0, 0, mm.width() * kUnitsPerMm, mm.height() * kUnitsPerMm);
}

QRectF TReportPageSetup::PrintableRect() const
{
    return PageRect().adjusted(MarginsMm.left() * kUnitsPerMm, MarginsMm.top() * kUnitsPerMm,
                               -MarginsMm.right() * kUnitsPerMm, -MarginsMm.bottom() * kUnitsPerMm);
}

TReportLayout::TReportLayout(TReport report) : report_(std::move(report))
{
    document_.Page = report_.Page;
}

// Replaces bracketed names from left to right: on the third page "Page [page]" becomes "Page 3".
// An opening bracket without a closing one leaves the rest of the text as it stands, and without a
// Value callback other names vanish.
QString TReportLayout::expand(const QString &text, int row) const
{
    QString out;
    int pos = 0;
    while (pos < text.size()) {
        const int open = text.indexOf(QLatin1Char('['), pos);
        const int close = open < 0 ? -1 : text.indexOf(QLatin1Char(']'), open + 1);
        if (close < 0) {
            out += text.mid(pos);
            break;
        }
        out += text.mid(pos, open - pos);
        const QString name = text.mid(open + 1, close - open - 1);
        // A value is inserted as it is and never scanned again.
        if (name.compare(QLatin1String("page"), Qt::CaseInsensitive) == 0)
            out += QString::number(document_.Pages.size());
        else if (report_.Value)
            out += report_.Value(name, row);
        pos = close + 1;
    }
    return out;
}

// Needs a page already appended, since it writes to the last one. Band coordinates become page
// coordinates by adding the left margin and the given top.
void TReportLayout::placeBand(const TReportBand &band, int row, double top)
{
    const QPointF origin(report_.Page.PrintableRect().left(), top);
    auto &page = document_.Pages.last();
    for (const auto &object : band.Objects) {
        if (!object.Visible) continue;
        TReportObject placed = object;
        placed.Rect.translate(origin);
        if ((placed.Kind == TReportObjectKind::Memo || placed.Kind == TReportObjectKind::Barcode) && !object.Literal)
            placed.Text = expand(object.Text, row);
        page.Objects.append(std::move(placed));
    }
}

void TReportLayout::startPage()
{
    // Appended before the header is placed, so the page count already equals this page's number
    // when "[page]" is expanded.
    document_.Pages.append(TReportPage{});
    y_ = report_.Page.PrintableRect().top();
    if (report_.PageHeader.Visible) {
        placeBand(report_.PageHeader, -1, y_);
        y_ += report_.PageHeader.Height;
    }
}

void TReportLayout::finishPage()
{
    if (!report_.PageFooter.Visible) return;
    placeBand(report_.PageFooter, -1, report_.Page.PrintableRect().bottom() - report_.PageFooter.Height);
}

bool TReportLayout::LayoutNextPage()
{
    if (done_) return false;
    startPage();
    const double footerTop =
        report_.Page.PrintableRect().bottom() - (report_.PageFooter.Visible ? report_.PageFooter.Height : 0);
    bool placedAny = false;
    // The bands of one row stay together; a row taller than a page goes on a page of its own.
    auto fits = [&](double height) { return !placedAny || y_ + height <= footerTop + 1e-6; };

    while (nextRow_ < report_.RowCount) {
        QList<TReportBand> bands;
        double height = 0;
        for (const auto &band : report_.RowBands) {
            // Prepared on a copy, because hiding or moving objects for one row must not carry over
            // to the next.
            TReportBand prepared = band;
            if (report_.Prepare) report_.Prepare(prepared, nextRow_);
            if (!prepared.Visible) continue;
            if (prepared.SkipWhenEmpty) {
                bool empty = true;
                for (auto &object : prepared.Objects)
                    if (object.Visible && object.Kind == TReportObjectKind::Memo &&
                        !(object.Literal ? object.Text : expand(object.Text, nextRow_)).isEmpty())
                        empty = false;
                if (empty) continue;
            }
            height += prepared.Height;
            bands.append(std::move(prepared));
        }
        // nextRow_ has not advanced, so the row is prepared and expanded again on the next page;
        // the callbacks must bear repeated calls for the same row. With y_ at 90, a height of 20
        // and the footer at 100, the row moves on.
        if (!fits(height)) {
            finishPage();
            return true;
        }
        for (const auto &band : bands) {
            placeBand(band, nextRow_, y_);
            y_ += band.Height;
        }
        placedAny = true;
        ++nextRow_;
    }
    if (!summaryDone_ && report_.Summary.Visible && !report_.Summary.Objects.isEmpty()) {
        TReportBand summary = report_.Summary;
        if (report_.Prepare) report_.Prepare(summary, -1);
        // A summary that does not fit gets a further page. By then no rows are left, so nothing is
        // placed before it and it is accepted at any height.
        if (!fits(summary.Height)) {
            finishPage();
            return true;
        }
        placeBand(summary, -1, y_);
        y_ += summary.Height;
    }
    summaryDone_ = true;
    finishPage();
    // Reached even with no rows, so an empty report still yields one page.
    done_ = true;
    return true;
}

TReportDocument ReportLayoutAll(const TReport &report)
{
    TReportLayout layout(report);
    while (layout.LayoutNextPage()) {
    }
    return layout.TakeDocument();
}

QFont ReportObjectFont(const TReportObject &object, double dotsPerInch)
{
    QFont font(object.FontName);
    // Sizes in device pixels from the points, so a page draws alike on every device and resolution.
    font.setPixelSize(qMax(1, qRound(object.FontSize * dotsPerInch / 72.0)));
    font.setBold(object.FontStyle.contains(QLatin1Char('B')));
    font.setItalic(object.FontStyle.contains(QLatin1Char('I')));
    font.setUnderline(object.FontStyle.contains(QLatin1Char('U')));
    font.setStrikeOut(object.FontStyle.contains(QLatin1Char('S')));
    return font;
}
