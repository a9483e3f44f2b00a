#include "reports/HtmlWineList.h"

#include "foundation/FieldNames.h"
#include "store/IOCellar.h"
#include "store/IOCellarFields.h"
#include "store/IOCellarFilter.h"
#include "store/IOCellarUpdate.h"
#include "store/IOCellarWinery.h"

namespace
{

const QString kOpen = QStringLiteral("[-");
const QString kClose = QStringLiteral("-]");
const QString kCaptionMark = QStringLiteral(" Text");
const QString kBreak = QStringLiteral("<br>");

constexpr TFieldNumber kFieldWineryDetails{19};
constexpr TFieldNumber kFieldWebAddress{45};
constexpr TFieldNumber kFieldBriefRegion{76};
constexpr TFieldNumber kFieldRegion{7};
constexpr TFieldNumber kFieldRegion2005{173};
constexpr TFieldNumber kFieldWinemakerNotes{210};
constexpr TFieldNumber kFieldCellarWww{224};

// Values come from imports, web cellars and the reference data: none may bring markup into the page.
QString escaped(const QString &value)
{
    // Quotes too, so a value stays inside an attribute of either kind of quote.
    return value.toHtmlEscaped().replace(QLatin1Char('\''), QLatin1String("&#39;"));
}

// A value as the page shows it: escaped first, then each stored "/n" and each line break a "<br>".
QString pageText(const QString &value)
{
    QString text = escaped(value);
    text.replace(QLatin1String("/n"), kBreak).replace(QLatin1String("\r\n"), kBreak);
    return text.replace(QLatin1Char('\r'), kBreak).replace(QLatin1Char('\n'), kBreak);
}

QString captionOf(QString name)
{
    name.remove(kCaptionMark, Qt::CaseInsensitive);
    const TFieldNumber field = InitFieldIndexOfName(name);
    if (field == TFieldNumber::None || FieldNumberValue(field) <= 0) return escaped(name);
    return escaped(InitFieldCaptionOfIndex(field));
}

QString valueOf(const QString &cellarName, TCellar &record, TFieldNumber field)
{
    if (field == kFieldRegion || field == kFieldRegion2005)
        field = kFieldBriefRegion;
    else if (field == kFieldWebAddress)
        field = kFieldCellarWww;
    if (field == kFieldWineryDetails) {
        QString details = IOCellarGetWineryDetails(cellarName, record);
        if (details.isEmpty()) details = IOCellarGetFieldText(cellarName, record, field, 0);
        return pageText(details);
    }
    QString value = IOCellarGetFieldText(cellarName, record, field, 0);
    if (field == kFieldWinemakerNotes && value.isEmpty()) {
        const QString cellar = cellarName.isEmpty() ? IOCellarFileName() : cellarName;
        value = LoadWinemakerNotes(cellar, IOCellarWineFilterOfRecord(cellar, record));
    }
    return pageText(value);
}

} // namespace

QString HtmlFillTemplate(const QString &cellarName, const TCellar &wine, const QString &wineTemplate)
{
    TCellar record = wine;
    QString page;
    page.reserve(wineTemplate.size());
    // The template is read once from left to right: what is put into the page is never read again.
    qsizetype from = 0;
    qsizetype p = wineTemplate.indexOf(kOpen, 0, Qt::CaseInsensitive);
    while (p >= 0) {
        const qsizetype end = wineTemplate.indexOf(kClose, p + kOpen.size(), Qt::CaseInsensitive);
        if (end < 0) break;
        const QString name = wineTemplate.mid(p + kOpen.size(), end - p - kOpen.size());
        QString value;
        if (name.contains(kCaptionMark, Qt::CaseInsensitive)) {
            value = captionOf(name);
        } else {
            const TFieldNumber field = InitFieldIndexOfName(name);
            if (field == TFieldNumber::None) {
                // An unknown name stays in the page; a placeholder may still start inside it.
                p = wineTemplate.indexOf(kOpen, p + 1, Qt::CaseInsensitive);
                continue;
            }
            value = valueOf(cellarName, record, field);
        }
        page += QStringView(wineTemplate).mid(from, p - from);
        page += value;
        from = end + kClose.size();
        p = wineTemplate.indexOf(kOpen, from, Qt::CaseInsensitive);
    }
    page += QStringView(wineTemplate).mid(from);
    return page;
}
