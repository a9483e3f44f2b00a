/*
 * Writes a laid-out report as an HTML page or an RTF text. The HTML keeps the layout: every page
 * is a box, and its objects are placed inside it by their rectangles, with pictures and barcodes
 * embedded. The RTF keeps only the texts, regrouped into lines whose tab stops stand for the
 * horizontal positions; shapes, rules, pictures and barcodes are left out. Both are built
 * completely in memory and then handed to an atomic file write.
 */
#include "reports/ReportExport.h"

#include "platform/AtomicFile.h"
#include "reports/ReportBarcode.h"

#include <QBuffer>
#include <QMap>

#include <algorithm>

namespace
{
// Uses a point as decimal sign whatever the locale, as CSS requires: 12.34 becomes "12.3px".
QString Px(double value)
{
    return QString::number(value, 'f', 1) + QStringLiteral("px");
}

// The #rrggbb form has no alpha, so callers test a fill for full transparency first; otherwise it
// would come out as a solid colour.
QString HtmlColor(const QColor &color)
{
    return color.name(QColor::HexRgb);
}

// The image travels inside the page as base64 text, so the HTML file needs no other files beside
// it.
QString PngDataUrl(const QImage &image)
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return QStringLiteral("data:image/png;base64,") + QString::fromLatin1(png.toBase64());
}

// Returns an empty string when there is nothing to draw, such as a null picture or a text that
// gives no barcode image; ReportToHtml then writes no line for it.
QString HtmlObject(const TReportObject &object)
{
    QString style =
        QStringLiteral("left:%1;top:%2;width:%3;height:%4")
            .arg(Px(object.Rect.left()), Px(object.Rect.top()), Px(object.Rect.width()), Px(object.Rect.height()));
    switch (object.Kind) {
    case TReportObjectKind::Memo: {
        style += QStringLiteral(";font-family:'%1';font-size:%2pt")
                     .arg(object.FontName.toHtmlEscaped())
                     .arg(object.FontSize);
        if (object.FontStyle.contains(QLatin1Char('B'))) style += QStringLiteral(";font-weight:bold");
        if (object.FontStyle.contains(QLatin1Char('I'))) style += QStringLiteral(";font-style:italic");
        if (object.Align == QLatin1Char('R')) style += QStringLiteral(";text-align:right");
        if (object.Align == QLatin1Char('C')) style += QStringLiteral(";text-align:center");
        if (object.Color != Qt::black) style += QStringLiteral(";color:") + HtmlColor(object.Color);
        if (object.Fill.alpha() > 0) style += QStringLiteral(";background:") + HtmlColor(object.Fill);
        if (object.WordWrap) style += QStringLiteral(";white-space:pre-wrap");
        // Escaping has to come before the line breaks are replaced, or the <br> tags would be
        // escaped too and show as text.
        QString text = object.Text.toHtmlEscaped();
        text.replace(QLatin1Char('\n'), QStringLiteral("<br>"));
        // Both values go in with one arg call, which replaces in a single pass, so a "%1" inside
        // the report's text stays as it is.
        return QStringLiteral("<div class=\"t\" style=\"%1\">%2</div>").arg(style, text);
    }
    case TReportObjectKind::Shape:
        if (object.Fill.alpha() > 0) style += QStringLiteral(";background:") + HtmlColor(object.Fill);
        return QStringLiteral("<div class=\"s\" style=\"%1\"></div>").arg(style);
    case TReportObjectKind::Line:
        return QStringLiteral("<div class=\"l\" style=\"%1;border-top:1px solid %2\"></div>")
            .arg(style, HtmlColor(object.Color));
    case TReportObjectKind::Picture:
        if (object.Picture.isNull()) return {};
        return QStringLiteral("<img class=\"s\" style=\"%1\" src=\"%2\" alt=\"\">")
            .arg(style, PngDataUrl(object.Picture));
    case TReportObjectKind::Barcode: {
        const QImage bars = ReportBarcodeImage(object.Text);
        if (bars.isNull()) return {};
        return QStringLiteral("<img class=\"s\" style=\"%1\" src=\"%2\" alt=\"%3\">")
            .arg(style, PngDataUrl(bars), object.Text.toHtmlEscaped());
    }
    }
    return {};
}

// RTF measures in twips: 15 to a 96-per-inch pixel.
int Twips(double units)
{
    // An RTF inch has 1440 twips, and 1440 / 96 = 15; a width of 816 units becomes 12240.
    return qRound(units * 15.0);
}

// Escapes the three characters RTF reserves, turns newlines into line breaks and drops other
// control characters, tabs included, which keeps the tabs of ReportToRtf the only ones in a line.
QByteArray RtfText(const QString &text)
{
    QByteArray out;
    for (const QChar c : text) {
        const ushort u = c.unicode();
        if (c == QLatin1Char('\\') || c == QLatin1Char('{') || c == QLatin1Char('}')) {
            out += '\\';
            out += char(u);
        } else if (c == QLatin1Char('\n')) {
            out += "\\line ";
        } else if (u < 0x20) {
            continue;
        } else if (u < 0x80) {
            out += char(u);
        } else {
            // RTF takes the code as a signed 16-bit number: U+00E9 gives 233, while U+FB01 is
            // 64257 and gives -1279. The question mark is what readers without Unicode support
            // show instead.
            out += "\\u" + QByteArray::number(qint16(u)) + '?';
        }
    }
    return out;
}
} // namespace

QByteArray ReportToHtml(const TReportDocument &document, const QString &title)
{
    const QRectF page = document.Page.PageRect();
    QString html = QStringLiteral("<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>%1</title>\n"
                                  "<style>\n"
                                  ".p{position:relative;width:%2;height:%3;margin:8px auto;background:#fff;"
                                  "page-break-after:always;overflow:hidden}\n"
                                  ".t,.s,.l{position:absolute;overflow:hidden;white-space:pre;margin:0}\n"
                                  "</style>\n</head>\n<body>\n")
                       .arg(title.toHtmlEscaped(), Px(page.width()), Px(page.height()));
    for (const auto &p : document.Pages) {
        html += QStringLiteral("<div class=\"p\">\n");
        for (const auto &object : p.Objects) {
            const QString line = HtmlObject(object);
            if (!line.isEmpty()) html += line + QLatin1Char('\n');
        }
        html += QStringLiteral("</div>\n");
    }
    html += QStringLiteral("</body>\n</html>\n");
    return html.toUtf8();
}

QByteArray ReportToRtf(const TReportDocument &document)
{
    // A font's position in this list is its number in the font table and in the text below, so the
    // list must be complete before anything is written.
    QStringList fonts;
    for (const auto &page : document.Pages)
        for (const auto &object : page.Objects)
            if (object.Kind == TReportObjectKind::Memo && !fonts.contains(object.FontName))
                fonts.append(object.FontName);
    // The header names font 0 as the default, so the table needs an entry even for a report
    // without texts.
    if (fonts.isEmpty()) fonts.append(QStringLiteral("Times New Roman"));

    const QRectF paper = document.Page.PageRect();
    const QRectF printable = document.Page.PrintableRect();
    QByteArray rtf = "{\\rtf1\\ansi\\ansicpg1252\\deff0\n{\\fonttbl";
    for (int i = 0; i < fonts.size(); ++i)
        rtf += "{\\f" + QByteArray::number(i) + "\\fnil " + RtfText(fonts[i]) + ";}";
    rtf += "}\n";
    rtf += "\\paperw" + QByteArray::number(Twips(paper.width())) + "\\paperh" +
           QByteArray::number(Twips(paper.height())) + "\\margl" + QByteArray::number(Twips(printable.left())) +
           "\\margr" + QByteArray::number(Twips(paper.right() - printable.right())) + "\\margt" +
           QByteArray::number(Twips(printable.top())) + "\\margb" +
           QByteArray::number(Twips(paper.bottom() - printable.bottom())) + "\n";

    for (int p = 0; p < document.Pages.size(); ++p) {
        if (p > 0) rtf += "\\page\n";
        // Texts that share a top form one paragraph, left to right.
        QMap<int, QList<const TReportObject *>> lines;
        for (const auto &object : document.Pages[p].Objects)
            if (object.Kind == TReportObjectKind::Memo && !object.Text.isEmpty())
                lines[qRound(object.Rect.top())].append(&object);
        for (auto &line : lines) {
            std::stable_sort(line.begin(), line.end(), [](const TReportObject *a, const TReportObject *b) {
                return a->Rect.left() < b->Rect.left();
            });
            QByteArray stops;
            QByteArray text;
            for (const TReportObject *object : line) {
                // Tab stops are measured from the left margin, not from the paper's edge.
                const double left = object->Rect.left() - printable.left();
                // A right-aligned text gets its stop at its right edge and a centred one at its
                // middle: left 100 and width 50 put them at 2250 and 1875 twips.
                if (object->Align == QLatin1Char('R'))
                    stops += "\\tqr\\tx" + QByteArray::number(Twips(left + object->Rect.width()));
                else if (object->Align == QLatin1Char('C'))
                    stops += "\\tqc\\tx" + QByteArray::number(Twips(left + object->Rect.width() / 2));
                else if (left > 0.5)
                    stops += "\\tx" + QByteArray::number(Twips(left));
                // Has to agree with the stops above, since each tab moves on to the next stop. A
                // left-aligned text within half a unit of the margin has neither stop nor tab.
                const bool tab = object->Align != QLatin1Char('L') && object->Align != QLatin1Char('?');
                if (tab || left > 0.5) text += "\\tab ";
                // Sizes are written in half points, so 10.5 becomes 21. The braces end the font,
                // bold and italic settings with this text.
                text += "{\\f" + QByteArray::number(fonts.indexOf(object->FontName)) + "\\fs" +
                        QByteArray::number(qRound(object->FontSize * 2));
                if (object->FontStyle.contains(QLatin1Char('B'))) text += "\\b";
                if (object->FontStyle.contains(QLatin1Char('I'))) text += "\\i";
                text += ' ' + RtfText(object->Text) + '}';
            }
            // Resets paragraph and character settings first, or the tab stops of the line before
            // would still apply.
            rtf += "\\pard\\plain" + stops + ' ' + text + "\\par\n";
        }
    }
    rtf += "}\n";
    return rtf;
}

// Returns whether the write succeeded; the same holds for the RTF version.
bool ReportWriteHtml(const TReportDocument &document, const QString &title, const QString &path)
{
    return platform::WriteFileAtomically(path, ReportToHtml(document, title));
}

bool ReportWriteRtf(const TReportDocument &document, const QString &path)
{
    return platform::WriteFileAtomically(path, ReportToRtf(document));
}
