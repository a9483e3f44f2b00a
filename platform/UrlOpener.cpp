#include "platform/UrlOpener.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>

namespace platform
{

namespace
{

bool insideFolder(const QString &canonicalFile, const QString &folder)
{
    const QString root = QFileInfo(folder).canonicalFilePath();
    return !root.isEmpty() && canonicalFile.startsWith(root + QLatin1Char('/'));
}

} // namespace

bool DesktopOpener::OpenUrl(const QUrl &url)
{
    return QDesktopServices::openUrl(url);
}

OpenResult OpenCheckedAddress(const QString &text, const QStringList &trustedFolders,
                              const std::function<bool(const QString &path)> &confirmFile, QString *refusal)
{
    const QString t = text.trimmed();
    QUrl url;
    if (t.startsWith(QLatin1Char('/')))
        url = QUrl::fromLocalFile(t);
    else
        url = QUrl(t, QUrl::StrictMode);

    const QString scheme = url.scheme().toLower();
    if (url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https")) && !url.host().isEmpty())
        return Opener().OpenUrl(url) ? OpenResult::Opened : OpenResult::Failed;
    if (url.isValid() && scheme == QLatin1String("mailto") && !url.path().isEmpty())
        return Opener().OpenUrl(url) ? OpenResult::Opened : OpenResult::Failed;

    if (url.isValid() && url.isLocalFile()) {
        const QFileInfo info(url.toLocalFile());
        if (!info.exists() || !info.isFile()) {
            if (refusal) *refusal = QStringLiteral("Cannot find ") + url.toLocalFile();
            return OpenResult::Refused;
        }
        const QString canonical = info.canonicalFilePath();
        bool trusted = false;
        for (const QString &folder : trustedFolders)
            trusted = trusted || insideFolder(canonical, folder);
        if (!trusted && !(confirmFile && confirmFile(canonical))) return OpenResult::Declined;
        return Opener().OpenUrl(QUrl::fromLocalFile(canonical)) ? OpenResult::Opened : OpenResult::Failed;
    }
    if (refusal) *refusal = QStringLiteral("This address cannot be opened: ") + t;
    return OpenResult::Refused;
}

} // namespace platform
