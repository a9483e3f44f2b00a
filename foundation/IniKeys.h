#pragma once

#include "foundation/IniSettings.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <utility>
#include <vector>

// The keys of "Brosk.ini" as tables the configuration pass runs in order. Each subsystem's keys sit
// in a table of their own, with the repairs that follow them; the order of the tables and of the
// rows is the order of the keys in the file, which the written file must keep.

inline const QString kIniSectionProgram = QStringLiteral("Program");
inline const QString kIniSectionCellar = QStringLiteral("Cellar");
inline const QString kIniSectionReference = QStringLiteral("Reference");
// The value that deletes a key when the file is written.
inline const QString kIniDeleteValue = QStringLiteral("DELETE");

// One key: where it is kept, its value's text form both ways, what an empty value read becomes, and
// what runs after it. A row without a name reads no key: it is a step of the pass (a default set
// before the next keys, a trace line).
struct TIniKey {
    QString section;
    QString name;
    std::function<QString()> get;             // the text written, or kept when the file has none
    std::function<void(const QString &)> set; // takes the text the pass found
    QString whenEmpty;                        // an empty text found becomes this (empty: stays empty)
    std::function<void()> repair;
};
using TIniKeyTable = std::vector<TIniKey>;

// Row builders; the settings are held by reference, so a table lives for one pass only.
TIniKey IniTextKey(const QString &section, const QString &name, QString &value, const QString &whenEmpty = QString());
TIniKey IniIntKey(const QString &section, const QString &name, int &value);
TIniKey IniRealKey(const QString &section, const QString &name, double &value);
// Colours are written as signed decimals and read back as their low 32 bits, so every alpha survives.
TIniKey IniColourKey(const QString &section, const QString &name, quint32 &value);
TIniKey IniListKey(const QString &section, const QString &name, QStringList &value,
                   const QString &whenEmpty = QString());
// A key of older programs: deleted when the file is written.
TIniKey IniRemovedKey(const QString &section, const QString &name);
TIniKey IniStep(std::function<void()> step);
TIniKey IniWithRepair(TIniKey key, std::function<void()> repair);
// "Print Options" (32 letters, 'Y' for a set flag) and "Print Vintages" of one print-option set; the
// count is taken before the letters overwrite it.
std::pair<TIniKey, TIniKey> IniPrintOptionKeys(const QString &section, TPrintOptions &set, bool cellarSet);

// What the tables need of the running pass.
bool IniPassWrites();
// A local password found as text: its stored form replaces it in the file after a read.
void IniPassNotePlainPassword(const QString &key);

// The tables, each next to the settings of its subsystem.
TIniKeyTable IniProgramStartKeys();
TIniKeyTable IniCellarPrintOptionKeys();
TIniKeyTable IniValuationKeys();
TIniKeyTable IniUserFieldKeys();
TIniKeyTable IniReferenceKeys();
TIniKeyTable IniCellarFileKeys();
TIniKeyTable IniReferencePrintOptionKeys();
TIniKeyTable IniPrinterKeys();
TIniKeyTable IniReportKeys();
TIniKeyTable IniHtmlTemplateKeys();
TIniKeyTable IniExchangeRateKeys();
TIniKeyTable IniPromptKeys();
TIniKeyTable IniTagPrintingKeys();
TIniKeyTable IniBackupKeys();
TIniKeyTable IniColourKeys();
TIniKeyTable IniRackKeys();
TIniKeyTable IniPageKeys();
TIniKeyTable IniAccountKeys();
TIniKeyTable IniCellarDisplayKeys();
TIniKeyTable IniRackMouseoverKeys();
TIniKeyTable IniTagNumberKeys();
TIniKeyTable IniSortAndRuleKeys();
TIniKeyTable IniUpdateKeys();
TIniKeyTable IniColumnKeys();
TIniKeyTable IniWindowKeys();
TIniKeyTable IniSearchAndMiscKeys();

// Every table in the order of the pass.
using TIniKeyTableFunction = TIniKeyTable (*)();
const std::vector<TIniKeyTableFunction> &IniKeyTables();
