/*
 * Turns the shown wine's record into a web address and opens it, either as a map of the winery or
 * as a search. The map command takes the current page's record and joins its address fields behind
 * the map service's address. The search command fills a template's placeholders from the record,
 * then opens the result directly or through the web address kept in the settings. Both work on
 * copies of the record, so the page's own record is left unchanged.
 */
#include "mainwindow/MainWebSearch.h"

#include "foundation/Confirm.h"
#include "foundation/Country.h"
#include "foundation/FieldNames.h"
#include "foundation/IniSettings.h"
#include "foundation/Main.h"
#include "foundation/StrCase.h"
#include "mainwindow/DoMain.h"
#include "mainwindow/MainPageSelect.h"
#include "mainwindow/MainPageServices.h"
#include "platform/RtlText.h"
#include "store/IOCellarFields.h"

#include <QRegularExpression>
#include <QUrl>

namespace
{

const QStringList &companyWords()
{
    // The order matters, as each entry is removed together with both its blanks. Were "and" taken
    // first, "Vineyards and Winery" would become "VineyardsWinery", which no later entry matches.
    static const QStringList words = QStringLiteral("Vineyards and Winery,Winery and Vineyard,and,Cellars,Cellar,Co,"
                                                    "Co.,Company,Estates,Estate,Inc,Ltd,Vineyards,Vineyard,Winery,"
                                                    "Wines,Wine")
                                         .split(QLatin1Char(','));
    return words;
}

QString fieldText(TCellar &record, TFieldNumber field)
{
    return IOCellarGetFieldText(QString(), record, field, 0);
}

QString singleBlanks(QString text)
{
    // One pass only halves a run of blanks, so it repeats: four become two, then one.
    while (text.contains(QLatin1String("  ")))
        text.replace(QLatin1String("  "), QLatin1String(" "));
    return text;
}

QString encoded(const QString &value)
{
    // Reserved characters are encoded too, so an "&" in a wine's name becomes "%26" and cannot
    // start a new query parameter.
    return QString::fromLatin1(QUrl::toPercentEncoding(value));
}

void replaceBoth(QString &text, const QString &name, const QString &value)
{
    text.replace(QLatin1Char('[') + name + QLatin1Char(']'), value, Qt::CaseInsensitive);
    text.replace(QStringLiteral("[-") + name + QStringLiteral("-]"), value, Qt::CaseInsensitive);
}

// The page record of the current page; none on the other pages.
const TCellar *currentPageRecord()
{
    const int page = MainCurrentPageIndex();
    if (page == kPageAddWine) return &MainState().MainAddWinePageRecord;
    if (page == kPageCellar) return &MainState().MainCellarPageRecord;
    return nullptr;
}

} // namespace

QString MainSearchWineryName(const QString &winery)
{
    // The added blanks let a word match at either end of the name, and only as a whole word: "
    // Ridge Winery " gives "Ridge", while "Wine" leaves "Winery" alone.
    QString name = QLatin1Char(' ') + winery + QLatin1Char(' ');
    for (const QString &word : companyWords())
        name.replace(QLatin1Char(' ') + word + QLatin1Char(' '), QString(), Qt::CaseInsensitive);
    return singleBlanks(name).trimmed();
}

QString MainWineryMapAddress(TCellar record)
{
    if (fieldText(record, 4_fn).isEmpty() || IniProgram().MapSearchAddress.isEmpty()) return QString();
    QString address;
    QString city;
    const TFieldNumber mapField = InitFieldIndexOfName(QStringLiteral("Map Address"));
    // A filled "Map Address" field wins; next come fields 33 and 34 together, and field 76 is the
    // last resort.
    const QString mapAddress = mapField != TFieldNumber::None ? fieldText(record, mapField) : QString();
    if (!mapAddress.isEmpty()) {
        address = mapAddress;
    } else {
        QString lines = fieldText(record, 33_fn) + QLatin1Char(' ') + fieldText(record, 34_fn);
        // "Closed" in either field, in exactly this case, discards both and leads to field 76.
        if (lines.contains(QLatin1String("Closed"))) lines.clear();
        if (!lines.trimmed().isEmpty()) {
            address = fieldText(record, 33_fn);
            city = fieldText(record, 34_fn);
        } else {
            address = fieldText(record, 76_fn);
        }
    }
    QString place = address + QLatin1Char(' ') + city;
    place.replace(QLatin1Char(','), QLatin1Char(' '));
    const QString country = InitCountryNameOfCode(IniReference().Country);
    // The country is added only when the place does not hold it yet; an empty country name counts
    // as held and adds nothing.
    if (!place.contains(country)) place += QLatin1Char(' ') + country;
    return IniProgram().MapSearchAddress + StrUrlEncode(place, true);
}

QString MainWebSearchTemplateAddress(const QString &searchTemplate, const TCellar &record)
{
    TCellar r2 = record;
    // Only the copy gets the shortened winery name, so both the placeholders and the search words
    // use it.
    r2.WineData.Text.sWinery = MainSearchWineryName(record.WineData.Text.sWinery);
    QString address = searchTemplate;
    QStringList words;
    for (const QString &item : IniProgram().CustomSearchFieldNames) {
        const TFieldNumber field = InitFieldIndexOfName(item);
        if (field == TFieldNumber::None) continue;
        const QString value = fieldText(r2, field);
        replaceBoth(address, InitFieldNameOfIndex(field), encoded(value));
        // Blank values give no search word, which keeps the joined words free of doubled plus
        // signs.
        if (!value.trimmed().isEmpty()) words << encoded(value.trimmed());
    }
    // Placeholders of fields outside the custom list are emptied. This has to follow the loop
    // above, or the placeholders would be gone before their values were filled in.
    for (int n = 0; n < kFieldNameCount; ++n) {
        const QString name = InitFieldNameOfIndex(TFieldNumber(n));
        if (!name.isEmpty()) replaceBoth(address, name, QString());
    }
    const QString joined = words.join(QLatin1Char('+'));
    // The bracketed form goes first; otherwise the plain replacement would leave its brackets
    // around the words.
    address.replace(QLatin1String("[TESTWINE]"), joined);
    address.replace(QLatin1String("TESTWINE"), joined);
    address = address.trimmed();
    if (address.isEmpty()) return QString();
    const QString lower = platform::LowerAscii(address);
    static const QRegularExpression scheme(QStringLiteral("^[a-z][a-z0-9+.-]*:"));
    if (!lower.startsWith(QLatin1String("www.")) && !scheme.match(lower).hasMatch())
        address.prepend(QLatin1String("www."));
    address = singleBlanks(address);
    address.replace(QLatin1Char(' '), QLatin1Char('+'));
    // Emptied placeholders can leave doubled separators, as "?[Label]&q=x" becomes "?&q=x" and
    // then "?q=x". A plus sign inside a value is already "%2B" and is not touched.
    address.replace(QLatin1String("++"), QLatin1String("+"));
    address.replace(QLatin1String("?&"), QLatin1String("?"));
    return MainCheckedWebAddress(address);
}

void MainShowWineryMap()
{
    const TCellar *record = currentPageRecord();
    if (record == nullptr) {
        ConfirmMsgText(QStringLiteral("Please select a wine on the Cellar or Add-Wine page"));
        return;
    }
    if (record->WineData.Text.sWinery.isEmpty()) {
        ConfirmMsgText(QStringLiteral("Please select a wine"));
        return;
    }
    MainOpenUrl(MainWineryMapAddress(*record));
}

void MainWebSearchWine(const QString &searchTemplate, bool flag)
{
    Q_UNUSED(flag);
    const int page = MainCurrentPageIndex();
    // Every page other than Add-Wine falls back to the Cellar page's record, where the map command
    // would ask for a wine instead.
    TCellar record = page == kPageAddWine ? MainState().MainAddWinePageRecord : MainState().MainCellarPageRecord;
    const QString address = MainWebSearchTemplateAddress(searchTemplate, record);
    if (address.isEmpty()) return;
    bool named = false;
    // One filled field of these four is enough to go on.
    for (TFieldNumber field : {170_fn, 169_fn, 172_fn, 171_fn})
        if (!fieldText(record, field).isEmpty()) named = true;
    if (!named) return;
    const QString service = IniState().IniMakerWebAddress;
    if (service.isEmpty()) {
        MainOpenUrl(address);
        return;
    }
    QString base = service;
    // Trailing slashes are dropped because the path added below begins with its own.
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    // The whole address travels as one converted parameter, after the service's own page path.
    MainOpenUrl(base + QStringLiteral("/asp/Qel_DoGotoUrl.aspx?Page=") + StrToHex(address));
}
