#pragma once

#include "foundation/CellarRecord.h"

#include <QString>
#include <QStringList>

// Texts the field access builds rather than stores: the per-bottle lists, bottle locations, a wine's web
// address and reference notes, winery detail items, estimated maturity years, money and note texts and
// the normalised country of a wine.

// The four per-bottle lists of the last record seen, split once and kept until their text changes. Items
// stay in storage form. Callers may change a list in place and write it back into the record.
QStringList &IOCellarCacheTagList(const QString &tagCsv);
QStringList &IOCellarCacheRackNameList(const QString &rackNameCsv);
QStringList &IOCellarCacheRackColList(const QString &rackColCsv);
QStringList &IOCellarCacheRackRowList(const QString &rackRowCsv);
void IOCellarClearBottleListCache();

// The name of the rack that holds bottle i (empty when the list is shorter).
QString IOCellarReadBottleRack(const TCellar &record, int bottle);
QString IOCellarFirstBottleLocation(const TCellar &record, bool rowFirst);
QString IOCellarBottleLocation(const TCellar &record, int bottle, bool rowFirst);
QString IOCellarBottleLocationList(const TCellar &record, bool skipRepeatedRacks, bool rowFirst);
// The last bottle carrying the tag; 0 when none does (as for bottle 0).
int IOCellarBottleIndexOfTag(const QString &cellarName, TCellar &record, const QString &tag);

QString IOCellarCellarWww(const QString &cellarName, const TCellar &record);
// The first web link of a text, at most 98 characters and a blank; empty when there is none.
QString IOCellarFirstLink(const QString &text);
int IOCellarFirstEnd(int a, int b);

// Winery detail items 1 to 20 (the reference's, and the record's own list).
QString IOCellarWineryDetailText(const TCellar &record, int item);
void IOCellarSetWineryDetailItem(TCellar &record, int item, const QString &text);

QString IOCellarRefWineNotes(const TCellar &record);
// The year of maturity break 1 (taste next), 2 (hold until) or 4 (drink by); empty without vintage or peak.
QString IOCellarEstimatedYear(const TCellar &record, int breakNumber);

// Empty for a blank record: no winery, label or variety and no vintage.
void IOCellarBlankGuard(const TCellar &record, QString &text);
QString IOCellarGuardedText(const TCellar &record, const QString &text);
// No decimals above "Hide Decimals Above", else two; empty for 0; guarded.
QString IOCellarMoneyText(const TCellar &record, double amount);
// While one lives, money keeps its two decimals whatever "Hide Decimals Above" says: the setting is for
// showing amounts, and a line written to a file must keep the stored cents.
class TIOCellarExactMoney
{
public:
    TIOCellarExactMoney();
    ~TIOCellarExactMoney();
    TIOCellarExactMoney(const TIOCellarExactMoney &) = delete;
    TIOCellarExactMoney &operator=(const TIOCellarExactMoney &) = delete;
};
// Display form to one line: CR LF "/n", CR "~", double quote single quote.
QString IOCellarNotesText(const TCellar &record, const QString &text);
// One line back to display form: "/n" CR LF, "~" CR, line-break references decoded, trailing tabs dropped.
QString IOCellarNotesDisplayText(const QString &text);

// Whether the country name of a code leads back to it (an unlisted code gets another country's name).
bool IOCellarCountryCodeIsListed(const QString &code);
QString IOCellarNormaliseCountry(const TCellar &record);
void IOCellarCountryAlias(QString &result, const QString &target, const QString &candidate, const QString &alias);
void IOCellarStripLeadingYear(QString &text);
QString IOCellarWineIdentityText(const TCellar &record);
