/*
 * Turns a wine record into picture requests, posts them and, for a single picture, writes the
 * checked reply to a file. Both requests load the command endpoints first, then need a wine id or
 * a name to search by. WebImageGetMulti hands the endpoint failure line or the service's reply on
 * to its caller, while WebImageGet turns each failure into an empty path.
 */
#include "web/WebPictures.h"

#include "web/TWineImageClass.h"
#include "web/WebProtocol.h"
#include "web/WebState.h"

#include "foundation/Country.h"
#include "foundation/IniSettings.h"
#include "foundation/Logger.h"
#include "foundation/StrCase.h"
#include "foundation/StrCsv.h"
#include "foundation/StrUtil.h"
#include "foundation/Util.h"
#include "platform/AtomicFile.h"

#include <QFile>

namespace
{

// A country without a code falls back to the reference country's; the result is still empty when
// that has none either.
QString countryCodeOf(TListRecord &record)
{
    QString code = InitCountryCodeOf(record.sCountry());
    if (code.isEmpty()) code = InitCountryCodeOf(IniReference().Country);
    return code;
}

QString field(const QString &name, const QString &value)
{
    return name + QLatin1Char('=') + value;
}

// Page 2 gives "-2", so a command becomes "IMAGEGET-2"; zero and negative pages add nothing.
QString pageSuffix(int page)
{
    return page > 0 ? QLatin1Char('-') + QString::number(page) : QString();
}

} // namespace

// Only an id that reads as a positive number gets the first two letters of the country code in
// front: code "FR" and id "123" send "id=FR123", while other ids go out unchanged.
QString WebImageWineFields(TListRecord &record, int height, int width)
{
    const QString code = countryCodeOf(record);
    const QString id = record.sBroskID();
    const QStringList fields = {
        field(QStringLiteral("cc"), code),
        field(QStringLiteral("searchfor"), StrFileNameSafe(record.sCountryPlusWineName(QString()), code)),
        field(QStringLiteral("id"), StrToIntSafe(id) > 0 ? code.left(2) + id : id),
        field(QStringLiteral("height"), QString::number(height)),
        field(QStringLiteral("width"), QString::number(width))};
    return StrListToCSV(fields);
}

QByteArray WebImagePictureBytes(const QString &hex)
{
    // Two hex digits make one byte, so up to 8,000,000 digits pass; the size is tested first so
    // that an oversized reply is never decoded.
    if (hex.isEmpty() || hex.size() % 2 != 0 || hex.size() / 2 > kWineImageMaxBytes) return QByteArray();
    const QByteArray bytes = QByteArray::fromHex(hex.toLatin1());
    // fromHex skips characters that are not hex digits: "12zz" gives one byte, and 2 is not 4, so
    // damaged text is rejected instead of shortened.
    if (bytes.size() * 2 != hex.size()) return QByteArray();
    return WineImageBytesArePicture(bytes) ? bytes : QByteArray();
}

QString WebImageGetMulti(TListRecord &record, int height, int width, int page)
{
    const QString endpoints = WebLoadCommandEndpoints(WebCurrentSettings().serviceAddress);
    if (!endpoints.isEmpty()) return endpoints;
    // The look-up reads the reference data: a fetch thread is handed a record already looked up.
    if (record.sBroskID().isEmpty() && WebOnUiThread()) record.SearchForBroskId();
    if (record.sBroskID().isEmpty() && record.sCountryPlusWineName(QString()).isEmpty()) return QString();
    // WebImageWineFields already returns CSV text, so it is joined with a comma; another pass
    // through StrListToCSV would treat it as a single item.
    const QString fields =
        StrListToCSV({field(QStringLiteral("command"), QStringLiteral("AspxIMAGEGETMULTI") + pageSuffix(page))}) +
        QLatin1Char(',') + WebImageWineFields(record, height, width);
    return WebPostUrlStyle(WebPageEndpoint(), fields);
}

QString WebImageGet(TListRecord &record, int height, int width, const QString &sizeSuffix, int page, bool select)
{
    if (!WebLoadCommandEndpoints(WebCurrentSettings().serviceAddress).isEmpty()) return QString();
    if (record.sBroskID().isEmpty() && WebOnUiThread()) record.SearchForBroskId();
    if (record.sBroskID().isEmpty() && record.sCountryPlusWineName(QString()).isEmpty()) return QString();
    const QString base = record.sWineImageFilenameNoExtent(sizeSuffix).toLower();
    if (base.isEmpty()) return QString();
    const QString command =
        (select ? QStringLiteral("IMAGEGETANDSELECT") : QStringLiteral("IMAGEGET")) + pageSuffix(page);
    const QString fields = StrListToCSV({field(QStringLiteral("command"), command)}) + QLatin1Char(',') +
                           WebImageWineFields(record, height, width);
    const QString reply = WebPostUrlStyle(WebPageEndpoint(), fields);
    if (StrCSVItem(0, reply) != QLatin1String("0") || StrCSVItem(6, reply).isEmpty()) return QString();
    // Of the service's name only an image extension is used; the bytes must be a picture.
    const QString extension = WineImagePictureExtension(StrCSVItem(5, reply));
    const QByteArray bytes = WebImagePictureBytes(StrCSVItem(6, reply));
    if (extension.isEmpty() || bytes.isEmpty()) {
        LogTrace(QStringLiteral("WebImageGet: the service's picture is not kept - ") + StrCSVItem(5, reply).left(60));
        return QString();
    }
    const QString pictures = UtilFolders().WineImageDir;
    QString target;
    if (select || page < 0)
        target = pictures + base + extension;
    else
        target = UtilFolders().TempDir + QStringLiteral("wine image") + extension;
    // Leaving here keeps the older sizes on disk when the new picture could not be written.
    if (!platform::WriteFileAtomically(target, bytes)) return QString();
    if (select) {
        TWineImage image;
        image.ListRecord().CopyFrom(record);
        const QString name = image.sRecordImageName(QString());
        // The size just written is skipped: "-std" looks only for a "-thumb" file to remove, an
        // empty suffix for both. The comparison with target keeps the new file from being deleted.
        for (const char *variant : {kWineImageStd, kWineImageThumb}) {
            if (sizeSuffix == QLatin1String(variant)) continue;
            const QString other = image.sSearchForImageFile(name, QLatin1String(variant));
            if (!other.isEmpty() && other != target) QFile::remove(other);
        }
    }
    return target;
}
