#pragma once

#include <QColor>
#include <QImage>
#include <QList>
#include <QPageLayout>
#include <QPageSize>
#include <QRectF>
#include <QString>

#include <functional>

// The report engine's document model. A report is a page setup and a chain of bands, each holding named
// objects (memos, shapes, lines, pictures, barcodes) placed in report units: pixels of a
// 96-pixel-per-inch canvas. The layout turns it into pages of placed objects, asking for the value of
// every bracketed name in a memo once per row; renderers and writers then read the pages alone.

enum class TReportObjectKind { Memo, Shape, Line, Picture, Barcode };

struct TReportObject {
    QString Name;
    TReportObjectKind Kind = TReportObjectKind::Memo;
    QRectF Rect; // report units; within its band, or on the page once laid out
    // Memo and barcode text; "[Name]" parts are value requests, "[page]" the page number, unless the
    // text is literal (a report's or column's own name may hold brackets).
    QString Text;
    bool Literal = false;
    QString FontName = QStringLiteral("Times New Roman");
    double FontSize = 10;           // points
    QString FontStyle;              // letters B, I, U, S
    QChar Align = QLatin1Char('L'); // L, R, C, or "?" (block, drawn as L)
    QColor Color = Qt::black;
    QColor Fill = Qt::transparent;
    bool Visible = true;
    bool WordWrap = false;
    QImage Picture;
};

struct TReportBand {
    QString Name;
    double Height = 0;
    bool Visible = true;
    // A band whose memos all come out empty is left out (texts above and below a row, group headings).
    bool SkipWhenEmpty = false;
    QList<TReportObject> Objects;

    TReportObject *Find(const QString &name);
    const TReportObject *Find(const QString &name) const;
};

struct TReportPageSetup {
    QPageSize PageSize = QPageSize(QPageSize::A4);
    QPageLayout::Orientation Orientation = QPageLayout::Portrait;
    QMarginsF MarginsMm{10, 10, 10, 10};

    QSizeF SizeMm() const;
    // The page in report units, and the part inside the margins.
    QRectF PageRect() const;
    QRectF PrintableRect() const;
};

// The value request: the text of one bracketed name for one row (row -1: outside the rows).
using TReportValueRequest = std::function<QString(const QString &name, int row)>;
// Called for every band of a row before it is placed: it may move, hide or colour the band's objects.
using TReportBandPrepare = std::function<void(TReportBand &band, int row)>;

struct TReport {
    TReportPageSetup Page;
    TReportBand PageHeader;
    TReportBand PageFooter;
    // The bands printed for every row, in order (group heading, text above, the row, text below).
    QList<TReportBand> RowBands;
    TReportBand Summary;
    int RowCount = 0;
    TReportValueRequest Value;
    TReportBandPrepare Prepare;
};

struct TReportPage {
    QList<TReportObject> Objects;
};

struct TReportDocument {
    TReportPageSetup Page;
    QList<TReportPage> Pages;
};

// Lays a report out page by page, so a viewer can show the first page before the others exist.
class TReportLayout
{
public:
    explicit TReportLayout(TReport report);
    // Lays out one more page; false when every page is done.
    bool LayoutNextPage();
    bool Done() const { return done_; }
    const TReportDocument &Document() const { return document_; }
    TReportDocument TakeDocument() { return std::move(document_); }

private:
    void startPage();
    void placeBand(const TReportBand &band, int row, double top);
    void finishPage();
    QString expand(const QString &text, int row) const;

    TReport report_;
    TReportDocument document_;
    int nextRow_ = 0;
    bool summaryDone_ = false;
    bool done_ = false;
    double y_ = 0;
};

// Every page of a report.
TReportDocument ReportLayoutAll(const TReport &report);

// Reads a report text's font as the renderers draw it: point size on a device of the given resolution.
QFont ReportObjectFont(const TReportObject &object, double dotsPerInch);
