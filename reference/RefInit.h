#pragma once

#include <QString>

// Loading the reference wine database of a country. The reference module installs its loader when
// it starts; until then a load does nothing.
using RefInitDataFunction = void (*)(const QString &countryCode);
void RefSetInitData(RefInitDataFunction loader);

// Loads the reference database of the country (varieties, wineries, vintages, wines).
void RefInitData(const QString &countryCode);
