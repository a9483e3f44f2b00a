// The reference database of a country: its files come from one input, cut at every "\n--8<--\n" in the
// order of kFiles; then the coded texts and winery records are read where the wine records point.
#include "FuzzSupport.h"

#include "foundation/Country.h"
#include "foundation/IniSettings.h"
#include "foundation/Util.h"
#include "reference/RefInit.h"
#include "reference/RefText.h"
#include "reference/TRefDataClass.h"

#include <QDir>

namespace
{

const char *const kFiles[] = {"wine.ref", "vint.dat", "labl.dat",  "word.dat",  "wine.hxt",  "regn.dat", "type.dat",
                              "barc.dat", "cons.dat", "winy1.dat", "winy2.dat", "winy3.dat", "winy4.dat"};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::StartInput();
    const QString refDir = fuzz::WorkFolder() + QStringLiteral("/Ref");
    QDir().mkpath(refDir);
    UtilFoldersForUpdate().RefDir = refDir + QLatin1Char('/');
    IniReference().Country.clear();
    const QByteArray all = fuzz::Bytes(data, size);
    const QByteArray cut("\n--8<--\n");
    qsizetype from = 0;
    for (const char *name : kFiles) {
        const qsizetype at = from < 0 ? -1 : all.indexOf(cut, from);
        const QByteArray part = from < 0 ? QByteArray() : all.mid(from, at < 0 ? -1 : at - from);
        QFile::remove(refDir + QStringLiteral("/TST") + QLatin1String(name));
        if (from >= 0) fuzz::WriteInput(QStringLiteral("Ref/TST") + QLatin1String(name), part);
        from = at < 0 ? -1 : at + cut.size();
    }
    RefInitData(QStringLiteral("TST"));
    RefOpenTextFile(CountryState().InitRefFiles.Hxt);
    const int hxt = int(QFileInfo(refDir + QStringLiteral("/TSTwine.hxt")).size());
    for (int position : {1, 2, 5, 29, hxt / 2, hxt - 1})
        if (position > 0) RefTextDecode(position, 9999, 0, QStringLiteral("TST"));
    for (int position : {1, 30, hxt / 3})
        if (position > 0) RefWineryRecordAt(position, QStringLiteral("TST"));
    return 0;
}
