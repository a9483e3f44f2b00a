#include "foundation/Country.h"

#include "foundation/Ini.h"
#include "foundation/Util.h"
#include "platform/CaseInsensitivePath.h"

TRefFileNames InitRefFiles;

namespace
{

QString refPath(const QString &name)
{
    return platform::ResolvePathNoCase(UtilFolders().RefDir + name);
}

} // namespace

void InitRefCountryDefault()
{
    QString &country = IniReference.Country;
    if (country.isEmpty() || country == QLatin1String("?")) country = QStringLiteral("USA");
    InitRefFileNames(country);
}

void InitRefFileNames(const QString &code)
{
    TRefFileNames &f = InitRefFiles;
    f.Ref = refPath(code + QStringLiteral("wine.ref"));
    f.Hxt = refPath(code + QStringLiteral("wine.hxt"));
    f.Vint = refPath(code + QStringLiteral("vint.dat"));
    f.Labl = refPath(code + QStringLiteral("labl.dat"));
    f.Type = refPath(code + QStringLiteral("type.dat"));
    f.Winy1 = refPath(code + QStringLiteral("winy1.dat"));
    f.Winy2 = refPath(code + QStringLiteral("winy2.dat"));
    f.Winy3 = refPath(code + QStringLiteral("winy3.dat"));
    f.Winy4 = refPath(code + QStringLiteral("winy4.dat"));
    f.Regn = refPath(code + QStringLiteral("regn.dat"));
    f.Barc = refPath(code + QStringLiteral("barc.dat"));
    f.Cons = refPath(code + QStringLiteral("cons.dat"));
    f.Word = refPath(code + QStringLiteral("word.dat"));
    f.Country = refPath(QStringLiteral("Country.txt"));
    f.Variety = refPath(QStringLiteral("Variety.dat"));
    f.VarietyIni = refPath(QStringLiteral("Variety.ini"));
    f.Reseller = refPath(QStringLiteral("Reseller.txt"));
    f.SearchWww = refPath(QStringLiteral("BroskSearchWww.csv"));
}
