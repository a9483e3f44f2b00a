/*
 * Decides from the form of a text whether it may be opened, and passes what qualifies to the
 * installed opener. Web and mail addresses go straight there; a local file is first reduced to its
 * canonical path, matched against the listed folders and, outside them, put to the confirm
 * callback.
 */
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
    // A missing folder has an empty canonical path, which would match every absolute path if it
    // were not excluded. The added slash keeps /data2/a out of /data.
    const QString root = QFileInfo(folder).canonicalFilePath();
    return !root.isEmpty() && canonicalFile.startsWith(root + QLatin1Char('/'));
}

// The handler of the desktop was asked and did not open it (no browser or mail program set up).
OpenResult openOrSayWhy(const QUrl &url, const QString &shown, QString *refusal)
{
    if (Opener().OpenUrl(url)) return OpenResult::Opened;
    if (refusal) *refusal = QStringLiteral("No program on this computer could open ") + shown;
    return OpenResult::Failed;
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
        return openOrSayWhy(url, t, refusal);
    if (url.isValid() && scheme == QLatin1String("mailto") && !url.path().isEmpty())
        return openOrSayWhy(url, t, refusal);

    if (url.isValid() && url.isLocalFile()) {
        const QFileInfo info(url.toLocalFile());
        if (!info.exists() || !info.isFile()) {
            if (refusal) *refusal = QStringLiteral("Cannot find ") + url.toLocalFile();
            return OpenResult::Refused;
        }
        // Links are resolved before the folder check, so a link inside a listed folder counts by
        // where it points.
        const QString canonical = info.canonicalFilePath();
        bool trusted = false;
        for (const QString &folder : trustedFolders)
            trusted = trusted || insideFolder(canonical, folder);
        // Without a callback a file outside the folders is declined, and refusal stays untouched.
        if (!trusted && !(confirmFile && confirmFile(canonical))) return OpenResult::Declined;
        return openOrSayWhy(QUrl::fromLocalFile(canonical), canonical, refusal);
    }
    if (refusal) *refusal = QStringLiteral("This address cannot be opened: ") + t;
    return OpenResult::Refused;
}

} // namespace platform
