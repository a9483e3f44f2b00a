#pragma once

#include "platform/DialogService.h"

#include <QString>
#include <QStringList>

// The country dialog: which country's reference database to use.

// What the dialog shows and gives back: the country names offered and the text of the country edit.
struct TLoadCountryModel {
    QStringList countries;
    QString sInitCountry;
};
inline constexpr platform::TFormId<TLoadCountryModel> kLoadCountryForm{"TLoadCountryDlg"};

// Asks for the country; on OK a listed name makes its code the reference country setting (any other text
// changes nothing). True when the dialog was closed with OK.
bool DoInitCountryDialog();
