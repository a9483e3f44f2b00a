#pragma once

#include "foundation/CellarRecord.h"

#include <QString>
#include <QStringList>

struct TRack;

// Bottle tags and places: the four per-bottle lists of a record (tags, rack names, columns, rows; item k
// belongs to bottle k), the cellar-wide tag list used to keep tags unique, and the automatic allocation
// of tags and places inside the tag and rack wizard. A cellar name of "" means the open cellar.

void TagNormaliseBottleLists(TCellar &record);
void TagSortBottles(TCellar &record);

void TagBuildCellarTagList(const QString &cellarName, const TCellar &record);
void TagListFirstTags(const QString &cellarName, const TCellar &record);
void TagListAddTagsOfText(const QString &tagText);
const QStringList &TagCellarTagList();

// True when the tag (or every tag of the list) is free; otherwise shows "Tag " + tag + messageTail
// unless the tail is empty.
bool TagIsUnique(const QString &cellarName, const TCellar &record, int bottle, const QStringList *tags,
                 const QString &tag, const QString &messageTail);
QString TagUsedMessage(const QString &kind);
bool TagSetBottleTag(const QString &cellarName, TCellar &record, int bottle, const QString &newTag,
                     const QString &messageTail);
bool TagReplaceTag(const QString &cellarName, TCellar &record, const QString &oldTag, const QString &newTag,
                   const QString &messageTail);
QString TagFirstMatchingTag(const TCellar &record, const QString &search);
void TagRecordTagsToList(const TCellar &record, QStringList &list);
void TagListToRecordTags(const QStringList &list, TCellar &record);
QString TagRecordTagsText(const TCellar &record);

// What one wizard run works on: a copy of the record and of the tag settings, written back only on OK.
struct TTagRun {
    TCellar record;
    QString tagNext;
    // "Tag Next" as the wizard found it when it last opened; empty while it has not opened.
    QString tagNextAtOpen;
    QString tagLast;
    QString tagPerBottle;
    QString tagEnable;
    QStringList ticks;     // "Y" per ticked bottle
    QStringList entryTags; // the record's tags when the run began: free for this record
    int bottlesAdded = 0;
    int lastColumn = -1;
    int lastRow = -1;
};
TTagRun &TagRun();

// A "Tag Next" text in the form tags are handed out in: the digits of its last four characters as four
// digits behind the characters before them, trimmed and proper-cased; empty gives the first tag.
QString TagNormaliseNextTag(const QString &next);
// Tags from the working "Tag Next" for the ticked untagged bottles (every untagged one when none is
// ticked).
void TagAutoAllocateTags(bool report);
// Places the bottles without a place in the free cells of the view, in the order of the fill letters
// (T top rows first, B bottom rows first, L left columns first, R right columns first).
void TagAutoAllocatePlaces(TRack &view, const QString &fill, const QString &rackName);
// The one action on a rack cell: places the next unplaced bottle of the run's record in a free cell (adding
// a bottle when every one has a place and adding is allowed), takes the record's bottle out of its cell, or
// changes a cell between empty and unavailable. True when a bottle was placed or added.
enum class TTagBrush { ThisWine, Unavailable, Empty };
bool TagCellAction(TRack &view, int column, int row, TTagBrush brush, bool guard, bool messages, bool allowAdd,
                   bool sound);
void TagSetBottleLocation(const QString &rackName, int bottle, const QString &column, const QString &row);
bool TagBottleRowFree(const QString &rackName, int gridRow);
int TagFirstFreeBottleRow(const QString &rackName);
int TagCountTicked(const QStringList &ticks);
