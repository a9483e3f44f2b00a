/*
 * Gathers the open cellar's wines not yet marked as contributed, posts them as one coded text and
 * then marks them. MainContributeWines reads the records row by row, MainContributeLine makes a
 * comma line of each, and MainContributionBody sets the lines into a fixed frame and codes the
 * whole for the post. The row numbers are remembered beside the lines, because the marking is a
 * second pass over the cellar after a confirmed send.
 */
#include "mainwindow/MainContribute.h"

#include "foundation/FieldNames.h"
#include "foundation/Logger.h"
#include "foundation/Main.h"
#include "foundation/StrCsv.h"
#include "platform/RtlText.h"
#include "store/IOCellar.h"
#include "store/IOCellarFields.h"

#include <QFileInfo>

namespace
{

const QString kSubject = QStringLiteral("Updated wines for Brosk");
// A backslash and the letter n, two characters and no line break; MainContributeEncodeBody turns
// the pair into {br} like a real one.
const QString kNewline = QStringLiteral("\\n");

QString storageEscaped(const QString &text)
{
    QString out;
    for (QChar c : text) {
        if (c == QLatin1Char('\\'))
            out += QStringLiteral("\\\\");
        else if (c.unicode() < 32 || c.unicode() > 127)
            out += QStringLiteral("&#") + QString::number(c.unicode()) + QLatin1Char(';');
        else
            out += c;
    }
    return out;
}

bool isWebCellar(const QString &fileName)
{
    return platform::LowerAscii(QFileInfo(fileName).fileName()).startsWith(QLatin1String("www."));
}

} // namespace

QString MainContributeLine(TCellar &record)
{
    QStringList values;
    for (TFieldNumber field :
         {174_fn, 170_fn, 220_fn, 173_fn, 171_fn, 172_fn, 175_fn, 182_fn, 169_fn, 178_fn, 208_fn, 245_fn})
        values << IOCellarGetFieldText(QString(), record, field, 0);
    return StrListToCSV(values) + QStringLiteral(",[br]");
}

QString MainContributeEncodeBody(const QString &text)
{
    QString t = text;
    // The pair \r\n comes first, so that it gives one {br} and not two. Line breaks must go before
    // storageEscaped, which would turn them into numbers and double the backslash of kNewline. The
    // ampersand goes last, so that the one in an escape is coded too: é becomes &#233; and then
    // {and}#233;.
    for (const QString &lineBreak : {QStringLiteral("\r\n"), QStringLiteral("\r"), QStringLiteral("\n"), kNewline})
        t.replace(lineBreak, QStringLiteral("{br}"));
    t.replace(QLatin1Char(','), QStringLiteral("{c}"));
    t.replace(QLatin1Char('?'), QStringLiteral("{q}"));
    t = storageEscaped(t);
    t.replace(QLatin1Char('&'), QStringLiteral("{and}"));
    return t;
}

QString MainContributionBody(const QStringList &wineLines)
{
    QString body = kNewline +
                   QStringLiteral("Country,Winery,www,Region,Label,Variety,Type,Barcode,Vintage,Peak,VrlWineID") +
                   kNewline + QString(91, QLatin1Char('-')) + kNewline + QStringLiteral("[br]") + kNewline +
                   QStringLiteral("New Wineries:[br]") + kNewline + QStringLiteral("[wineries]EOF[br]") + kNewline +
                   QStringLiteral("New www:[br]") + kNewline + QStringLiteral("[www]EOF[br]") + kNewline +
                   QStringLiteral("New Wines:[br]") + kNewline + QStringLiteral("[wines] EOF[br]") + kNewline +
                   QStringLiteral("New Vintages:[br]") + kNewline + QStringLiteral("[vintages]EOF[br]") + kNewline +
                   QStringLiteral("New Barcodes:[br]") + kNewline + QStringLiteral("[barcodes]EOF[br]") + kNewline;
    body.replace(QLatin1String("[wines]"), wineLines.join(QStringLiteral("\r\n")));
    for (const char *list : {"[wineries]", "[www]", "[vintages]", "[barcodes]"})
        body.replace(QLatin1String(list), QString());
    return MainContributeEncodeBody(body);
}

bool MainContributeWines(const QString &address)
{
    if (address.isEmpty() || isWebCellar(IOCellarFileName())) return false;
    const TCellar blank = BlankCellarRecord();
    const int count = IOCellarRecordCount(QString(), blank);
    QStringList lines;
    QList<int> rows;
    for (int row = 1; row <= count; ++row) {
        TCellar record = BlankCellarRecord();
        if (!IOCellarReadRecord(QString(), record, row) || record.CellarData.sContributed == QLatin1String("Y"))
            continue;
        const QString line = MainContributeLine(record);
        // Wines with the same line are sent once, but each of their rows is kept, so that all of
        // them get marked.
        if (!lines.contains(line)) lines << line;
        rows << row;
    }
    if (lines.isEmpty()) return false;
    MainUpdateStatus(QStringLiteral("Please wait... sending list of wine names to Brosk"));
    const bool sent = TContributionSenderSeam::Get().Send(address, kSubject, MainContributionBody(lines));
    MainUpdateStatus(QString());
    if (!sent) {
        LogTrace(QStringLiteral("Contribution not confirmed: no record marked"));
        return false;
    }
    for (int row : rows) {
        TCellar record = BlankCellarRecord();
        // A row that can't be read now stays unmarked and is listed again the next time.
        if (!IOCellarReadRecord(QString(), record, row)) continue;
        record.CellarData.sContributed = QStringLiteral("Y");
        IOCellarModifyRecordSameWine(QString(), record, row);
    }
    return true;
}
