#pragma once

#include <QString>

class QWidget;
class TAboutBox;

// The about box's logic. The box has no hidden actions: only its links and buttons do anything.

// Shows the about box modally and gives back its modal result.
int DoAboutShow(QWidget *owner);
// Fills an about box as it is shown: version, build, copyright, links and the logo.
void DoAboutFill(TAboutBox &box);

// The support mail lists the program's files; line breaks are CR LF.
QString DoAboutSupportMailSubject();
QString DoAboutSupportMailBody(const QString &runLogFile, const QString &configFile, const QString &cellarFile);

void DoAboutLabelWwwClick();
void DoAboutLabelEmailClick();
void DoAboutDownloadedFromClick();
void DoAboutButtonCheckForUpdateClick();
