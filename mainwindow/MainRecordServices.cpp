#include "mainwindow/MainRecordServices.h"

#include "foundation/Confirm.h"
#include "foundation/FieldNames.h"
#include "foundation/Main.h"
#include "foundation/StrUtil.h"
#include "platform/ModuleState.h"
#include "platform/RtlText.h"
#include "reference/RefRegion.h"

#include <QDate>
#include <QRegularExpression>

namespace
{

struct TRecordServicesState {
    TWineFilter foodMatch = BlankWineFilter();
};

TRecordServicesState &RecordServicesState()
{
    static platform::TModuleState<TRecordServicesState> state("MainRecordServices");
    return state.get();
}

bool named(const TWineStrings &text)
{
    return !text.sWinery.isEmpty() || !text.sLabel.isEmpty() || !text.sVariety.isEmpty();
}

void copyUserFields(const TCellarData &from, TCellarData &to)
{
    to.sLocation = from.sLocation;
    to.sBottleSize = from.sBottleSize;
    to.sUserField3 = from.sUserField3;
    to.sUserField4 = from.sUserField4;
    to.sUserField5 = from.sUserField5;
    to.sUserField6 = from.sUserField6;
    to.sUserField7 = from.sUserField7;
    to.sUserField8 = from.sUserField8;
    to.sUserField9 = from.sUserField9;
    to.sUserField10 = from.sUserField10;
}

} // namespace

void MainCopyWineIdentity(const TCellar &source, TWineFilter &target)
{
    target = BlankWineFilter();
    target.Text = source.WineData.Text;
    target.Text.sRegion.clear();
    target.CellarData.sCountry = source.CellarData.sCountry;
    target.Wine.iVintage = source.WineData.Vintage.iVintage;
    target.Vintage.iVintage = source.WineData.Vintage.iVintage;
    target.Wine.bRedOrWhite = source.WineData.Wine.bRedOrWhite;
    if (platform::UpperAscii(InitFieldCaptionOfIndex(13_fn)) == QLatin1String("BOTTLE SIZE"))
        target.CellarData.sBottleSize = source.CellarData.sBottleSize;
}

void MainCopyWineDetails(const TCellar &source, TWineFilter &target)
{
    MainCopyWineIdentity(source, target);
    target.Text.sRegion = RefRegionDisplayName(source);
    target.Vintage = source.WineData.Vintage;
    target.Wine.iVR = quint8(source.WineData.Vintage.iVR);
    target.Wine.rValue = source.WineData.Wine.rValue;
    const TCellarData &from = source.CellarData;
    TCellarData &to = target.CellarData;
    to.nwQty = from.nwQty;
    to.rPrice = from.rPrice;
    to.rActualCost = from.rActualCost;
    to.sBarcode = from.sBarcode;
    to.sSKU = from.sSKU;
    to.sTag = from.sTag;
    copyUserFields(from, to);
    to.sRackNameCSV = from.sRackNameCSV;
    to.sRackColCSV = from.sRackColCSV;
    to.sRackRowCSV = from.sRackRowCSV;
    if (named(target.Text)) {
        target.Wine.iVR = 0;
        target.Wine.rValue = 0;
    }
}

void MainCopyCellarPageWine(TWineFilter &target)
{
    MainCopyWineDetails(MainState().MainCellarPageRecord, target);
    const TWineFilter &food = RecordServicesState().foodMatch;
    if (food.FilterList.has_value()) target = food;
}

void MainCopyCellarPageIdentity(TWineFilter &target)
{
    MainCopyWineIdentity(MainState().MainCellarPageRecord, target);
}

void MainClearUserFields(TWineFilter &target)
{
    copyUserFields(BlankWineFilter().CellarData, target.CellarData);
}

bool MainIsCellarWineShown()
{
    TMainState &m = MainState();
    if (m.MainCellarPageState != 1 && m.MainCellarPageState != 2) return false;
    if (named(m.MainCellarPageRecord.WineData.Text)) return true;
    m.MainCellarPageState = 0;
    return false;
}

TWineFilter &MainFoodMatchFilter()
{
    return RecordServicesState().foodMatch;
}

void MainClearFoodMatchFilter()
{
    RecordServicesState().foodMatch = BlankWineFilter();
}

QString MainShiftYearText(const QString &text, int years)
{
    const QString t = platform::Trim(text);
    static const QRegularExpression yearOnly(QStringLiteral("^\\d{4}$"));
    if (yearOnly.match(t).hasMatch()) return QString::number(t.toInt() + years);
    // Dates: day, English month abbreviation and year, with blanks, "-" or "/" between them.
    static const QRegularExpression date(QStringLiteral("^(\\d{1,2})([ /-]+)([A-Za-z]{3})([ /-]+)(\\d{4})$"));
    const QRegularExpressionMatch m = date.match(t);
    if (!m.hasMatch()) return text;
    static const QStringList months{QStringLiteral("JAN"), QStringLiteral("FEB"), QStringLiteral("MAR"),
                                    QStringLiteral("APR"), QStringLiteral("MAY"), QStringLiteral("JUN"),
                                    QStringLiteral("JUL"), QStringLiteral("AUG"), QStringLiteral("SEP"),
                                    QStringLiteral("OCT"), QStringLiteral("NOV"), QStringLiteral("DEC")};
    const int month = int(months.indexOf(platform::UpperAscii(m.captured(3)))) + 1;
    if (month == 0) return text;
    const int year = m.captured(5).toInt() + years;
    int day = m.captured(1).toInt();
    if (!QDate(m.captured(5).toInt(), month, day).isValid()) return text;
    // 29 Feb moved into a common year is its last day of February.
    day = std::min(day, QDate(year, month, 1).daysInMonth());
    return QStringLiteral("%1%2%3%4%5")
        .arg(day, m.captured(1).size(), 10, QLatin1Char('0'))
        .arg(m.captured(2), m.captured(3), m.captured(4))
        .arg(year);
}

void MainShiftDatesWithVintage(TCellar &changed, const TCellar &previous)
{
    const qint8 newVintage = changed.WineData.Vintage.iVintage;
    const qint8 oldVintage = previous.WineData.Vintage.iVintage;
    if (newVintage == kNoYear || oldVintage == kNoYear) return;
    const int d = IOCellarYearOfShortInt(newVintage) - IOCellarYearOfShortInt(oldVintage);
    if (d == 0) return;
    TCellarData &c = changed.CellarData;
    for (QString *text : {&c.sHoldTil, &c.sDrinkBy, &c.sTasteNext})
        *text = MainShiftYearText(*text, d);
    const qint8 peak = changed.WineData.Vintage.iBest;
    if (peak == previous.WineData.Vintage.iBest && peak != kNoYear)
        changed.WineData.Vintage.iBest = IOCellarYearToShortInt(IOCellarYearOfShortInt(peak) + d);
}

QString MainNextSortDirection(int column, int &lastAscending)
{
    const QString direction = column == lastAscending ? QStringLiteral("D") : QString();
    lastAscending = direction.isEmpty() ? column : -1;
    return direction;
}

void MainHideAllOptionalPrompts(QString &flags)
{
    while (flags.size() <= 100)
        flags += QLatin1Char('N');
    flags.replace(QLatin1Char('Y'), QLatin1Char('N'));
}

void MainHideAllOptionalPrompts()
{
    MainHideAllOptionalPrompts(ConfirmState().ReminderFlags);
}
