#pragma once

#include "foundation/CellarRecord.h"
#include "foundation/FieldNames.h"
#include "store/IOCellarFields.h"

#include <QString>
#include <QStringList>

#include <array>

// One wine held as an object: every value a text at its record field index (0 to 50 the columns of the
// record line, 51 and 52 on the object only, 81 the consensus text; 54 to 80 computed on reading), and
// four lists with one item per bottle (tag, rack name, rack column, rack row).
//
// Texts are kept in display form (real line breaks and characters); ToCsv gives the line as the open
// cellar stores it and CsvToList reads that form back with the store's own line reader.

// The record field indexes the class names; any other index is reached through TRecordFieldIndex(n).
namespace RecordField
{
inline constexpr TRecordFieldIndex RecordID{0};
inline constexpr TRecordFieldIndex DataYr{1};
inline constexpr TRecordFieldIndex Vintage{2};
inline constexpr TRecordFieldIndex Winery{3};
inline constexpr TRecordFieldIndex Label{4};
inline constexpr TRecordFieldIndex Variety{5};
inline constexpr TRecordFieldIndex Region{6};
inline constexpr TRecordFieldIndex Country{7};
inline constexpr TRecordFieldIndex RWSF{8};
inline constexpr TRecordFieldIndex Merit{9};
inline constexpr TRecordFieldIndex Value{10};
inline constexpr TRecordFieldIndex Best{11};
inline constexpr TRecordFieldIndex Alc{12};
inline constexpr TRecordFieldIndex Qty{13};
inline constexpr TRecordFieldIndex QtyPerCase{14};
inline constexpr TRecordFieldIndex Barcode{15};
inline constexpr TRecordFieldIndex UserField1{16};
inline constexpr TRecordFieldIndex UserField2{17};
inline constexpr TRecordFieldIndex Purchased{22};
inline constexpr TRecordFieldIndex Price{23};
inline constexpr TRecordFieldIndex UserNotes1{24};
inline constexpr TRecordFieldIndex Image{25};
inline constexpr TRecordFieldIndex WineLog{26};
inline constexpr TRecordFieldIndex Modified{27};
inline constexpr TRecordFieldIndex TasteNext{28};
inline constexpr TRecordFieldIndex HoldTil{29};
inline constexpr TRecordFieldIndex DrinkBy{30};
inline constexpr TRecordFieldIndex WineRackTags{31};
inline constexpr TRecordFieldIndex WineRackNames{32};
inline constexpr TRecordFieldIndex WineRackCols{33};
inline constexpr TRecordFieldIndex WineRackRows{34};
inline constexpr TRecordFieldIndex UserNotes2{40};
inline constexpr TRecordFieldIndex VrlID{41};
inline constexpr TRecordFieldIndex UserWinemakerNotes{43};
inline constexpr TRecordFieldIndex ActualCost{45};
inline constexpr TRecordFieldIndex BroskID{50};
inline constexpr TRecordFieldIndex LastStored{52};
inline constexpr TRecordFieldIndex MaturityWord{54};
inline constexpr TRecordFieldIndex MaturityCode{55};
inline constexpr TRecordFieldIndex VintageRating{56};
inline constexpr TRecordFieldIndex AvgRatingMark{57};
inline constexpr TRecordFieldIndex FullName{71};
inline constexpr TRecordFieldIndex GenericName{72};
inline constexpr TRecordFieldIndex VRLConsensusCsv{81};
// Field numbers outside 0 to 273 have no index.
inline constexpr TRecordFieldIndex Invalid{-1};
} // namespace RecordField

// Notes longer than this are cut by LimitNotesSize.
inline constexpr int kMaxNotesLength = 10000;

// A plain text property: `name()` reads the position, `Set_name(text)` writes it.
#define BROSK_RECORD_TEXT(name, index)                                                                                 \
    QString name() const                                                                                               \
    {                                                                                                                  \
        return item(index);                                                                                            \
    }                                                                                                                  \
    void Set_##name(const QString &text)                                                                               \
    {                                                                                                                  \
        setItem(index, text);                                                                                          \
    }

class TListRecord
{
public:
    TListRecord();

    // Empties the field list and the four bottle lists; the access values stay.
    void Clear();
    // The field list itself, read and written in place.
    QStringList &StringList() { return ThisListOfFields; }
    const QStringList &StringList() const { return ThisListOfFields; }
    // A copy made through the record line: as many fields as the other's line gives; no access values.
    void CopyFrom(const TListRecord &other);

    static TRecordFieldIndex xIDToRecordFieldIndex(TFieldNumber xID);

    // The text at a position, stored or computed; the bottle picks the bottle of the per-bottle positions.
    QString GetBottleStr(TRecordFieldIndex xIDx, int iBottle);
    QString GetStr(TRecordFieldIndex xIDx) { return GetBottleStr(xIDx, 0); }
    // Stores the text (a negative position stores nothing); positions 31 to 34 also fill their bottle list.
    void SetFieldStr(TRecordFieldIndex xIDx, const QString &sValue);

    // Plain text properties.
    BROSK_RECORD_TEXT(sRecordID, 0)
    BROSK_RECORD_TEXT(sDataYr, 1)
    BROSK_RECORD_TEXT(sVintage, 2)
    BROSK_RECORD_TEXT(sWinery, 3)
    BROSK_RECORD_TEXT(sLabel, 4)
    BROSK_RECORD_TEXT(sVariety, 5)
    BROSK_RECORD_TEXT(sRegion, 6)
    BROSK_RECORD_TEXT(sCountry, 7)
    BROSK_RECORD_TEXT(sRWSF, 8)
    BROSK_RECORD_TEXT(sMerit, 9)
    BROSK_RECORD_TEXT(sValue, 10)
    BROSK_RECORD_TEXT(sBest, 11)
    BROSK_RECORD_TEXT(sAlc, 12)
    BROSK_RECORD_TEXT(sQty, 13)
    BROSK_RECORD_TEXT(sQtyPerCase, 14)
    BROSK_RECORD_TEXT(sBarcode, 15)
    BROSK_RECORD_TEXT(sUserField1, 16)
    BROSK_RECORD_TEXT(sLocation, 16)
    BROSK_RECORD_TEXT(sUserField2, 17)
    BROSK_RECORD_TEXT(sBottleSize, 17)
    BROSK_RECORD_TEXT(sUserField3, 18)
    BROSK_RECORD_TEXT(sUserField4, 19)
    BROSK_RECORD_TEXT(sUserField5, 20)
    BROSK_RECORD_TEXT(sUserField6, 21)
    BROSK_RECORD_TEXT(sPurchased, 22)
    BROSK_RECORD_TEXT(sPrice, 23)
    BROSK_RECORD_TEXT(sUserNotes1, 24)
    BROSK_RECORD_TEXT(sModified, 27)
    BROSK_RECORD_TEXT(sTasteNext, 28)
    BROSK_RECORD_TEXT(sHoldTil, 29)
    BROSK_RECORD_TEXT(sDrinkBy, 30)
    BROSK_RECORD_TEXT(sDateContributed, 35)
    BROSK_RECORD_TEXT(sContributed, 35)
    BROSK_RECORD_TEXT(sUserField7, 36)
    BROSK_RECORD_TEXT(sUserField8, 37)
    BROSK_RECORD_TEXT(sUserField9, 38)
    BROSK_RECORD_TEXT(sUserField10, 39)
    BROSK_RECORD_TEXT(sUserNotes2, 40)
    BROSK_RECORD_TEXT(sDateValued, 42)
    BROSK_RECORD_TEXT(sUserWinemakerNotes, 43)
    BROSK_RECORD_TEXT(sSKU, 44)
    BROSK_RECORD_TEXT(sActualCost, 45)
    BROSK_RECORD_TEXT(sDateLastAdded, 46)
    BROSK_RECORD_TEXT(sDateLastZurodoz, 47)
    BROSK_RECORD_TEXT(sCellarWWWCsv, 48)
    BROSK_RECORD_TEXT(sVRLConsensus, 49)
    BROSK_RECORD_TEXT(sBroskID, 50)
    BROSK_RECORD_TEXT(sUserRating, 51)
    BROSK_RECORD_TEXT(sCommunityRating, 52)
    BROSK_RECORD_TEXT(sVRLConsensusCsv, 81)

    // Texts with rules of their own.
    QString sVrlID() const;
    void Set_sVrlID(const QString &text) { setItem(41, text); }
    QString sImage() const;
    void Set_sImage(const QString &text);
    QString sWineLog() const { return item(26); }
    void Set_sWineLog(const QString &text);

    // Typed views.
    qint16 wID() const;
    void Set_wID(qint16 n);
    qint32 iDataYr() const;
    void Set_iDataYr(qint32 n);
    qint8 iVintage() const;
    void Set_iVintage(qint8 yearByte);
    qint8 iBest() const;
    void Set_iBest(qint8 yearByte);
    quint8 bRedOrWhite() const;
    void Set_bRedOrWhite(quint8 bits);
    quint8 iVR() const;
    void Set_iVR(quint8 merit);
    quint8 iAlcohol10() const;
    void Set_iAlcohol10(quint8 tenths);
    float rValue() const;
    void Set_rValue(float value);
    float rPrice() const;
    void Set_rPrice(float price);
    qint16 nwQty() const;
    void Set_nwQty(qint16 n);
    quint16 nwBottlesPerCase() const;
    void Set_nwBottlesPerCase(quint16 n);
    quint32 iVrlID() const;
    void Set_iVrlID(quint32 id);
    quint32 iBroskID() const;
    void Set_iBroskID(quint32 id);
    quint16 iAccessBottleIndex() const { return This_iAccessBottleIndex; }
    void Set_iAccessBottleIndex(quint16 n) { This_iAccessBottleIndex = n; }
    quint8 bAccessControl() const { return This_bAccessControl; }
    void Set_bAccessControl(quint8 n) { This_bAccessControl = n; }

    // Bottle lists: padded to the stock, never shortened by the record itself.
    void AlignBottleLists();
    // Item n of a list; a negative bottle gives the whole list joined with ";".
    QString GetBottleTag(int iBottle);
    QString GetBottleRackName(int iBottle);
    QString GetBottleRackCol(int iBottle);
    QString GetBottleRackRow(int iBottle);
    // A negative bottle stores nothing.
    void SetBottleTag(int iBottle, const QString &sValue);
    void SetBottleRackName(int iBottle, const QString &sValue);
    void SetBottleRackCol(int iBottle, const QString &sValue);
    void SetBottleRackRow(int iBottle, const QString &sValue);
    // The lists joined with ";" (read aligns); written by splitting on "," when the text has one, else ";".
    QString sWineRackTags();
    void Set_sWineRackTags(const QString &text);
    QString sWineRackNames();
    void Set_sWineRackNames(const QString &text);
    QString sWineRackCols();
    void Set_sWineRackCols(const QString &text);
    QString sWineRackRows();
    void Set_sWineRackRows(const QString &text);
    QString sTagCSV() { return sWineRackTags(); }
    QString sRackNameCSV() { return sWineRackNames(); }
    QString sRackColCsv() { return sWineRackCols(); }
    QString sRackRowCsv() { return sWineRackRows(); }
    // Rack places as the bottle's rack labels them, from the joined texts as last stored.
    QString BottleRackPlace(bool rowFirst, int n);
    QString BottleRackNameAndPlace(bool rowFirst, int n);
    QString BottleRackPlaceList(bool skipRepeatedNames, bool rowFirst);

    // Conversions.
    void CsvToList(const QString &sCsv);
    void FromCsv(const QString &sCsv) { CsvToList(sCsv); }
    // The record line as the open cellar stores it (escaped); every item of the field list is written.
    QString ToCsv();
    void FromOldRecord(TCellar &FromRecord);
    TCellar ToOldRecord();
    // Line n of the open cellar's record lines (line 0 the titles); beyond them the record is cleared.
    void FromCellarIndex(int iWineIndex);
    // Reference wine n of the loaded reference database, with the vintage entry of the year (the last
    // entry when iVintage is below 1).
    void FromRefIndex(int iWineIndex, int iVintage);

    // Maturity.
    double Agebreak(int i);
    double rMaturity();
    QString sMaturityColorCodeChar();
    static quint32 MaturityColorCodeToColor(const QString &sColor);
    QString EstimatedMaturityYear(int n);

    // Names and services.
    QString sWineName();
    QString sGenericWineName();
    QString sRegionWineryName() const;
    QString sCountryPlusWineName(const QString &sThumbnailOrLarge);
    QString sWineImageFilenameNoExtent(const QString &sThumbnailOrLarge);
    void LimitNotesSize();
    void SearchForBroskId();
    void ReadRecord(int iWineID);
    void ModifyRecord();
    void UpdateFieldLists();

private:
    QString item(int index) const;
    void setItem(int index, const QString &text);
    QString computed(int index, int bottle);
    QString regionForDisplay(const QString &stored) const;
    QString totalAmountText(double amount) const;
    QStringList &bottleList(int which);
    bool &bottleListChanged(int which);
    QString bottleListItem(int which, int bottle);
    void setBottleListItem(int which, int bottle, const QString &value);
    QString joinedBottleList(int which);
    void setJoinedBottleList(int which, const QString &text);
    // Joins every changed bottle list back into its field.
    void syncBottleFields();
    std::array<double, 7> ageBreaks();

    QStringList ThisListOfFields;
    QStringList ThisListOfTags;
    QStringList ThisListOfRackNames;
    QStringList ThisListOfRackCols;
    QStringList ThisListOfRackRows;
    bool IsListOfTagsChanged = true;
    bool IsListOfRackNamesChanged = true;
    bool IsListOfRackColsChanged = true;
    bool IsListOfRackRowsChanged = true;
    quint16 This_iAccessBottleIndex = 0;
    quint8 This_bAccessControl = 0;
};

#undef BROSK_RECORD_TEXT
