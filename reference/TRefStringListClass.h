#pragma once

#include <QString>
#include <QStringList>

// A reference name list that loads itself on first use after its country changed ("type.dat",
// "barc.dat", "cons.dat", "regn.dat"). With a generic file name, a data file whose first line names
// that generic file is read from the generic file instead.
class TRefStringList
{
public:
    TRefStringList() { Clear(); }

    void Clear();
    void RefDataSource(const QString &sCountry, const QString &sDataFilename, const QString &sGenericFilename);
    // Loads when not loaded, then returns the list.
    QStringList &StringList();
    bool RefDatafileRead() const { return TRef_fFileRead; }

    QString TRef_sCountryCode;
    QStringList TRef_StringList;
    QString TRef_sDataFilename;
    QString TRef_sGenericFilename;
    QString TRef_sLoadedCountryCode;
    QString TRef_sLoadedFilename;
    bool TRef_fLoaded = false;
    bool TRef_fFileRead = false;

private:
    void load();
};
