#include "reference/RefMatch.h"

#include "reference/RefInit.h"
#include "store/IOCellar.h"

namespace
{

constexpr int kVintageEntries = 250000;

bool startsRun(const TVintage4 &entry)
{
    return (entry.iAvgRatingMarkV & 0x80) != 0;
}

bool hasYear(qint8 yearByte)
{
    return yearByte >= -126;
}

// Takes a listed entry of the run into the vintage being built.
void fold(TVintage &result, const TVintage4 &entry)
{
    if (hasYear(entry.iBest))
        result.iBest = entry.iBest;
    else if (hasYear(result.iBest))
        result.iBest = qint8(result.iBest - result.iVintage + entry.iVintage);
    if (entry.iVR > 0) result.iVR = entry.iVR;
    result.iVintage = entry.iVintage;
    result.iAvgRatingMarkV = entry.iAvgRatingMarkV;
}

} // namespace

TVintage RefVintageEntry(int firstEntry, int k)
{
    TIOCellarBracket bracket(1005);
    const TRefDatabase &db = RefDb();
    // Entries past those read are not part of any run.
    const int entries = std::min(kVintageEntries, std::min(db._iVintages, int(db._amVintage.size())));
    if (firstEntry < 0 || firstEntry >= entries) return BlankVintage();
    const TVintage4 &first = db._amVintage[std::size_t(firstEntry)];
    TVintage result;
    result.iVintage = first.iVintage;
    result.iBest = first.iBest;
    result.iVR = first.iVR;
    result.iAvgRatingMarkV = first.iAvgRatingMarkV;
    if (!hasYear(result.iVintage) || k == 0) return result;
    const int target = result.iVintage + k;

    int i = firstEntry + 1;
    while (i < entries && db._amVintage[std::size_t(i)].iVintage < target && i < firstEntry + k &&
           !startsRun(db._amVintage[std::size_t(i)])) {
        fold(result, db._amVintage[std::size_t(i)]);
        ++i;
    }
    if (i < entries && !startsRun(db._amVintage[std::size_t(i)]) && db._amVintage[std::size_t(i)].iVintage == target) {
        fold(result, db._amVintage[std::size_t(i)]);
        return result;
    }
    if (hasYear(result.iBest)) result.iBest = qint8(result.iBest + target - result.iVintage);
    result.iVintage = qint8(target);
    result.iAvgRatingMarkV = 0;
    return result;
}

void RefMatchServices::RefNormaliseWineNames(TCellar &, bool) {}

int RefMatchServices::RefConsensusIndexOfVRLIDorBarcode(TCellar &)
{
    return -1;
}

TCellar RefMatchServices::RefRecordOfBroskID(quint32, int)
{
    return BlankCellarRecord();
}
