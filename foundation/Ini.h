#pragma once

#include <QString>

// Settings of the configuration file.

struct TIniReference {
    QString Country; // [Reference] "Country": the reference country code
};
extern TIniReference IniReference;
