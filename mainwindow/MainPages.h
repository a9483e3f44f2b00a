#pragma once

#include "foundation/CellarRecord.h"

#include <QString>
#include <QStringList>

class TListRecord;

// The two record pages: their controls read back into the page records (screen to record), the page
// records shown in their controls, and the twelve option fields of each page set up from a record.
// Every display and every pass holds the page-display guard; a pass finding it taken does nothing, so
// the change events a display causes never write half-shown values back.

int &MainPageDisplayCounter();
// The Cellar record's tag as the page last showed it; the save of an edit moves that bottle's tag.
QString &MainShownTag();

void MainSetUserField(QStringList &captions, int bottle, TCellar &record, int slot);
void MainSetUserFieldCaptions();

void MainAddWinePageToRecord(bool flag);
void MainUpdateAddWinePageRecordFromScreen(bool flag);
void MainAddWineVintageFromScreen();
void MainCellarPageToRecord(bool flag);
void MainCellarOptionToRecord(int slot);
void UpdatePageRecordFromScreen(bool flag);

void MainDisplayAddWinePageRecord();
void MainDisplayCellarPageRecord();
void MainSetCellarSearchFields(const TCellar &record);
void MainSetCellarSearchFieldsFromRecord(const TListRecord &record);
void MainSetGridTextScale();
void MainFillCellarTagList(TCellar &record);
// Gives the Cellar page's identity drop-downs the open cellar's lists, made when each first needs them.
void MainFillIdentityDropdowns();
