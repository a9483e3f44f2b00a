#pragma once

// Temporary: routines of the text and settings modules that are being written elsewhere.
#include <QDate>
#include <QString>
#include <QStringList>

void StrReplaceAllInPlace(QString &text, const QString &pattern, const QString &replacement);
QString StrProperCase(const QString &name);
QDate StrToDateTolerant(const QString &text);
QString InitFieldDecoratedName(const QString &name);
QString InitFieldPlainUserName(const QString &name);
QString &SettingBroskAppendNoteTo();
QString &SettingBroskAppendNoteText();
QString &SettingCreateSampleCellar();
QString &SettingSoundBrosk();
QString &SettingSoundAdd();
int IOCellarIndexOfProperName(QStringList &list, const QString &text);
