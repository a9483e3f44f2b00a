// The report engine: bands laid out into pages with a value request per object and row, and the pages
// written as PDF (read back with poppler's pdfinfo and pdftotext), HTML and RTF.
#include "reports/ReportDocument.h"
#include "reports/ReportBarcode.h"
#include "reports/ReportExport.h"
#include "reports/ReportRender.h"
#include "support/TestHome.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace
{

// The text is the name in brackets, which makes the layout ask the report's Value for that name.
// The top of 0 is relative to the band, and the height of 18 leaves 2 units free in a band of 20.
TReportObject Memo(const QString &name, double left, double width, QChar align = QLatin1Char('L'))
{
    TReportObject memo;
    memo.Name = name;
    memo.Text = QLatin1Char('[') + name + QLatin1Char(']');
    memo.Rect = QRectF(left, 0, width, 18);
    memo.Align = align;
    memo.FontName = QStringLiteral("DejaVu Sans");
    return memo;
}

// A list of `rows` wines in three columns under a heading, "Page N" in the footer.
TReport WineList(int rows)
{
    TReport report;
    report.PageHeader.Height = 40;
    TReportObject title = Memo(QStringLiteral("QRTitle"), 0, 300);
    // A text without brackets is printed as it stands, so the title needs no answer from Value.
    title.Text = QStringLiteral("Cellar Contents");
    title.FontStyle = QStringLiteral("B");
    report.PageHeader.Objects = {title};
    report.PageFooter.Height = 20;
    TReportObject page = Memo(QStringLiteral("QRPage"), 0, 200);
    // The layout itself puts the page number in for "[page]"; Value below knows no such name.
    page.Text = QStringLiteral("Page [page]");
    report.PageFooter.Objects = {page};
    TReportBand row;
    row.Height = 20;
    row.Objects = {Memo(QStringLiteral("QRLabel0"), 0, 300), Memo(QStringLiteral("QRLabel1"), 303, 60, 'R'),
                   Memo(QStringLiteral("QRLabel2"), 366, 80, 'R')};
    TReportBand below;
    below.Height = 16;
    // The band takes its 16 units only under a row whose note has text. Without this every row
    // would need 36 units instead of 20.
    below.SkipWhenEmpty = true;
    below.Objects = {Memo(QStringLiteral("QRMemoBelow"), 0, 400)};
    report.RowBands = {row, below};
    report.RowCount = rows;
    // Rows count from 0 while the printed wine number counts from 1: row 0 gives "Shiraz Nr 1",
    // "0" and "10.50". Any other name, and the note of any row but 1, gets an empty text.
    report.Value = [](const QString &name, int r) -> QString {
        if (name == QLatin1String("QRLabel0")) return QStringLiteral("Shiraz Nr %1").arg(r + 1);
        if (name == QLatin1String("QRLabel1")) return QString::number(r % 12);
        if (name == QLatin1String("QRLabel2")) return QStringLiteral("%1.50").arg(10 + r);
        if (name == QLatin1String("QRMemoBelow") && r == 1) return QStringLiteral("Note under row 2");
        return {};
    };
    return report;
}

// Keeps the order in which the objects were placed: the heading first, then the rows from left to
// right, the footer last. The tests pick texts by position and depend on it.
QStringList TextsOf(const TReportPage &page)
{
    QStringList texts;
    for (const auto &object : page.Objects)
        texts << object.Text;
    return texts;
}

TEST(ReportLayoutTest, RowsFlowOverPagesBetweenHeaderAndFooter)
{
    const TReportDocument document = ReportLayoutAll(WineList(100));
    // A4 with 10 mm margins: 1047.6 units inside, 40 of header and 20 of footer leave 987.6 for rows of 20,
    // the second row taking 36 with its note: 48 rows on the first page.
    ASSERT_EQ(document.Pages.size(), 3);
    const QRectF inside = document.Page.PrintableRect();
    // The hundred rows split into 48, 49 and 3. The first page has 987.6 - 16 = 971.6 units left
    // for rows of 20, the second has all 987.6, and the third takes what remains.
    int rows = 0;
    for (int p = 0; p < document.Pages.size(); ++p) {
        const auto &page = document.Pages[p];
        EXPECT_EQ(page.Objects.first().Text, QStringLiteral("Cellar Contents"));
        EXPECT_DOUBLE_EQ(page.Objects.first().Rect.top(), inside.top());
        EXPECT_EQ(page.Objects.last().Text, QStringLiteral("Page %1").arg(p + 1));
        EXPECT_DOUBLE_EQ(page.Objects.last().Rect.bottom(), inside.bottom() - 2); // 18 high in a band of 20
        for (const auto &object : page.Objects) {
            // The small tolerance allows for rounding when many band heights are added up as
            // doubles.
            EXPECT_LE(object.Rect.bottom(), inside.bottom() + 1e-6) << object.Text.toStdString();
            // Each row has exactly one object of this name, so the total shows whether a row was
            // lost or placed twice at a page break.
            if (object.Name == QLatin1String("QRLabel0")) ++rows;
        }
    }
    EXPECT_EQ(rows, 100);
    // Skips the heading and takes the three texts of the first row. The next wine follows at once,
    // since the first row has no note and its lower band is left out.
    EXPECT_EQ(TextsOf(document.Pages[0]).mid(1, 4), (QStringList{"Shiraz Nr 1", "0", "10.50", "Shiraz Nr 2"}));
    // The note band is placed only under the row that has a note.
    EXPECT_EQ(TextsOf(document.Pages[0]).filter(QStringLiteral("Note under")).size(), 1);
    EXPECT_TRUE(TextsOf(document.Pages[1]).startsWith(QStringLiteral("Cellar Contents")));
    EXPECT_EQ(TextsOf(document.Pages[1])[1], QStringLiteral("Shiraz Nr 49"));
}

TEST(ReportLayoutTest, FirstPageIsReadyBeforeTheOthersAreLaidOut)
{
    // Four objects per row and 48 rows make about 200 requests for the first page, under the limit
    // of 240. Laying out all 4000 rows would take some 16000.
    int requests = 0;
    TReport report = WineList(4000);
    // The copy has to be taken before Value is replaced; calling report.Value from inside the new
    // function would make it call itself.
    const auto value = report.Value;
    report.Value = [&](const QString &name, int row) {
        ++requests;
        return value(name, row);
    };
    TReportLayout layout(report);
    ASSERT_TRUE(layout.LayoutNextPage());
    EXPECT_EQ(layout.Document().Pages.size(), 1);
    EXPECT_FALSE(layout.Done());
    // Only the rows of the first page (and the one that did not fit) were asked for.
    EXPECT_LT(requests, 60 * 4);
}

TEST(ReportLayoutTest, PrepareMovesAndHidesObjectsPerRow)
{
    TReport report = WineList(4);
    // Prepare is given the band itself and may change it before its objects are placed. It is
    // called for the note band too, which has neither object, so the result of Find must be tested
    // for null.
    report.Prepare = [](TReportBand &band, int row) {
        // Find ignores case, as the lower-case name shows. Visible is set both ways and not just
        // cleared, so the price of row 3 shows again after row 2 was hidden.
        if (auto *price = band.Find(QStringLiteral("qrlabel2"))) price->Visible = row != 2;
        // Sets an absolute position, so the shift cannot add up from row to row: row 3 lies at 30,
        // not at 10 + 20 + 30.
        if (auto *name = band.Find(QStringLiteral("QRLabel0"))) name->Rect.moveLeft(row * 10);
    };
    const TReportDocument document = ReportLayoutAll(report);
    ASSERT_EQ(document.Pages.size(), 1);
    const QStringList texts = TextsOf(document.Pages[0]);
    // Row 2 would print 10 + 2 as "12.50"; the row after it must still have its "13.50".
    EXPECT_FALSE(texts.contains(QStringLiteral("12.50")));
    EXPECT_TRUE(texts.contains(QStringLiteral("13.50")));
    // Objects on a page are placed in page coordinates, so the margin has to be added to the
    // position within the band.
    const double left = document.Page.PrintableRect().left();
    for (const auto &object : document.Pages[0].Objects)
        if (object.Text == QLatin1String("Shiraz Nr 4")) {
            EXPECT_DOUBLE_EQ(object.Rect.left(), left + 30);
        }
}

// A value holding brackets is printed as it is, never asked for again.
TEST(ReportLayoutTest, ValuesAreNotScannedAgain)
{
    TReport report = WineList(1);
    report.Value = [](const QString &name, int) {
        return name == QLatin1String("QRLabel0") ? QStringLiteral("[QRLabel0] [page]") : QString();
    };
    report.PageHeader.Objects[0].Text = QStringLiteral("[ Inventory ] [page]");
    // Without Literal the "[page]" in this heading would become the page number, as it does in the
    // footer.
    report.PageHeader.Objects[0].Literal = true;
    const TReportDocument document = ReportLayoutAll(report);
    EXPECT_TRUE(TextsOf(document.Pages[0]).contains(QStringLiteral("[QRLabel0] [page]")));
    // A literal text keeps its brackets.
    EXPECT_EQ(TextsOf(document.Pages[0]).first(), QStringLiteral("[ Inventory ] [page]"));
}

class ReportWriterTest : public ::testing::Test
{
protected:
    QTemporaryDir dir;

    // Returns the standard output alone. The arguments go to the program without a shell, so a
    // path with spaces stays one argument. A program that does not start leaves the text empty,
    // and the checks for expected content then fail.
    static QString Run(const QString &program, const QStringList &arguments)
    {
        QProcess process;
        process.start(program, arguments);
        process.waitForFinished(60000);
        return QString::fromUtf8(process.readAllStandardOutput());
    }
};

TEST_F(ReportWriterTest, PdfHasThePagesOnA4AndTheValuesNotTheNames)
{
    ASSERT_FALSE(QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty())
        << "pdfinfo missing: run scripts/install-deps";
    const QString path = dir.filePath(QStringLiteral("list.pdf"));
    ASSERT_TRUE(ReportWritePdf(ReportLayoutAll(WineList(100)), path));

    const QString info = Run(QStringLiteral("pdfinfo"), {path});
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+3\\n")))) << info.toStdString();
    // PDF measures in points of 1/72 inch: 210 mm / 25.4 * 72 is about 595, and 297 mm gives about
    // 842.
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Page size:\\s+595 x 842 pts \\(A4\\)"))))
        << info.toStdString();

    // The last argument, "-", sends the text to standard output, where Run picks it up, instead of
    // to a file.
    const QString text = Run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    // The values reach from the first page to the last: "109.50" is 10 + 99, the price of row 99,
    // which prints as "Shiraz Nr 100".
    for (const char *value :
         {"Cellar Contents", "Shiraz Nr 1", "Shiraz Nr 100", "Note under row 2", "109.50", "Page 1", "Page 3"})
        EXPECT_TRUE(text.contains(QLatin1String(value))) << value;
    EXPECT_FALSE(text.contains(QStringLiteral("QRLabel")));
    EXPECT_FALSE(text.contains(QStringLiteral("[page]")));
}

TEST_F(ReportWriterTest, LandscapeLetterPageKeepsItsPaper)
{
    TReport report = WineList(3);
    report.Page.PageSize = QPageSize(QPageSize::Letter);
    report.Page.Orientation = QPageLayout::Landscape;
    const QString path = dir.filePath(QStringLiteral("letter.pdf"));
    ASSERT_TRUE(ReportWritePdf(ReportLayoutAll(report), path));
    // Letter is 8.5 by 11 inches, or 612 by 792 points; landscape swaps the two.
    const QString info = Run(QStringLiteral("pdfinfo"), {path});
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Page size:\\s+792 x 612 pts")))) << info.toStdString();
}

TEST_F(ReportWriterTest, PdfToAFolderThatIsMissingFails)
{
    // The writer reports the failure by returning false and does not create the folder.
    EXPECT_FALSE(ReportWritePdf(ReportLayoutAll(WineList(3)), dir.filePath(QStringLiteral("none/list.pdf"))));
}

// Regenerate after an intended change of the formats: BROSK_UPDATE_GOLDEN=1 ctest -R reports
void ExpectGolden(const QByteArray &written, const QString &name)
{
    const QString golden = QStringLiteral(BROSK_TEST_DATA "/golden/reports/") + name;
    if (qEnvironmentVariableIsSet("BROSK_UPDATE_GOLDEN")) {
        // The file is closed at the end of this block, which flushes it; the read below would
        // otherwise miss what is still buffered.
        QFile out(golden);
        // A failed ASSERT leaves only this function, which must return void for that, and the
        // calling test carries on.
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(written);
    }
    QFile in(golden);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly)) << golden.toStdString();
    EXPECT_EQ(QString::fromUtf8(written).toStdString(), QString::fromUtf8(in.readAll()).toStdString());
}

TEST_F(ReportWriterTest, HtmlAndRtfHoldTheSameTexts)
{
    TReport report = WineList(3);
    // The first wine mixes characters special to HTML (< > &) with some special to RTF ({ }) and
    // one outside ASCII, so each writer has something to escape and something to leave alone.
    report.Value = [](const QString &name, int r) -> QString {
        if (name == QLatin1String("QRLabel0"))
            return r == 0 ? QStringLiteral("Ch\u00e2teau <Blanc> & {Rouge}") : QStringLiteral("Shiraz %1").arg(r);
        if (name == QLatin1String("QRLabel1")) return QString::number(r + 5);
        if (name == QLatin1String("QRLabel2")) return QStringLiteral("%1.00").arg(20 * r);
        return {};
    };
    const TReportDocument document = ReportLayoutAll(report);
    const QByteArray html = ReportToHtml(document, QStringLiteral("Cellar Contents"));
    const QByteArray rtf = ReportToRtf(document);
    ExpectGolden(html, QStringLiteral("list.html"));
    ExpectGolden(rtf, QStringLiteral("list.rtf"));
    for (const char *value : {"Shiraz 1", "Shiraz 2", "40.00", "Page 1"}) {
        EXPECT_TRUE(html.contains(value)) << value;
        EXPECT_TRUE(rtf.contains(value)) << value;
    }
    EXPECT_TRUE(html.contains("Ch\xc3\xa2teau &lt;Blanc&gt; &amp; {Rouge}"));
    // RTF groups with braces, so they get a backslash, while < > & are plain text there. The â is
    // written as its decimal code 226, with "?" for readers that cannot show it. HTML does the
    // reverse and keeps the braces and the UTF-8 bytes.
    EXPECT_TRUE(rtf.contains("Ch\\u226?teau <Blanc> & \\{Rouge\\}"));
    EXPECT_FALSE(html.contains("QRLabel"));

    const QString htmlPath = dir.filePath(QStringLiteral("list.html"));
    const QString rtfPath = dir.filePath(QStringLiteral("list.rtf"));
    ASSERT_TRUE(ReportWriteHtml(document, QStringLiteral("Cellar Contents"), htmlPath));
    ASSERT_TRUE(ReportWriteRtf(document, rtfPath));
    QFile written(rtfPath);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    // The file must hold exactly the bytes that ReportToRtf returns.
    EXPECT_EQ(written.readAll(), rtf);
}

} // namespace

namespace
{

// Tags may carry letters: the bars come from zint's Code 128 with no text line under them.
TEST(ReportBarcodeTest, TagsBecomeCode128Bars)
{
    const QImage digits = ReportBarcodeImage(QStringLiteral("1000001"));
    const QImage letters = ReportBarcodeImage(QStringLiteral("A1000001"));
    ASSERT_FALSE(digits.isNull());
    ASSERT_FALSE(letters.isNull());
    // The pixels below are read at row 9, halfway down these 18.
    EXPECT_EQ(digits.height(), 18);
    // Code 128 starts with a bar and ends with its two-module stop bar.
    EXPECT_EQ(qGray(digits.pixel(0, 9)), 0);
    // A dark last column also means that the image has no empty margin beside the bars.
    EXPECT_EQ(qGray(digits.pixel(digits.width() - 1, 9)), 0);
    // Each Code 128 character is three bars and three spaces, about six changes of colour. A tag
    // of eight characters is far above 20, while a solid or blank image has none.
    int changes = 0;
    for (int x = 1; x < letters.width(); ++x)
        if (qGray(letters.pixel(x, 9)) != qGray(letters.pixel(x - 1, 9))) ++changes;
    EXPECT_GT(changes, 20);
    EXPECT_NE(digits.width(), letters.width());
    // An empty tag gives a null image, not a blank one, so a caller can tell that there is nothing
    // to draw.
    EXPECT_TRUE(ReportBarcodeImage(QString()).isNull());
}

TEST(ReportBarcodeTest, BarcodeObjectsAreDrawnAndExported)
{
    TReport report;
    TReportBand row;
    row.Height = 24;
    TReportObject barcode;
    barcode.Name = QStringLiteral("QRBarcode2");
    barcode.Kind = TReportObjectKind::Barcode;
    barcode.Text = QStringLiteral("[QRBarcode2]");
    barcode.Rect = QRectF(10, 0, 200, 18);
    row.Objects = {barcode};
    // With no header or footer objects and a single row, the barcode is the only object on the
    // page and can be taken by index 0.
    report.RowBands = {row};
    report.RowCount = 1;
    // The leading zeros must survive, so the tag is handled as text and never as a number.
    report.Value = [](const QString &, int) { return QStringLiteral("000123"); };
    const TReportDocument document = ReportLayoutAll(report);
    ASSERT_EQ(document.Pages[0].Objects.size(), 1);
    EXPECT_EQ(document.Pages[0].Objects[0].Text, QStringLiteral("000123"));
    EXPECT_TRUE(ReportToHtml(document, QString()).contains("alt=\"000123\""));
    // At 96 dots per inch one layout unit is one pixel, so the object's position serves below as a
    // pixel position without scaling.
    const QImage page = ReportPageImage(document, 0, 96);
    // Half the height of 18 lands in the middle of the bars. The 0.5 is there because toPoint
    // rounds to the nearest pixel: a left edge at 47.3 would round to 47, just outside the object,
    // while 47.8 gives 48.
    const QPointF at = document.Pages[0].Objects[0].Rect.topLeft() + QPointF(0.5, 9);
    EXPECT_EQ(qGray(page.pixel(at.toPoint())), 0) << "the first bar is drawn where the object lies";
}

} // namespace
