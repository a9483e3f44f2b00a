#include "platform/CaseInsensitivePath.h"

#include "platform/RtlText.h"

#include <QDir>
#include <QFileInfo>

namespace platform {

QString ResolvePathNoCase(const QString &path)
{
    if (path.isEmpty() || QFileInfo::exists(path))
        return path;
    const bool absolute = path.startsWith(QLatin1Char('/'));
    const QStringList parts = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QString resolved = absolute ? QStringLiteral("/") : QString();
    for (int i = 0; i < parts.size(); ++i) {
        const QString folder = resolved.isEmpty() ? QStringLiteral(".") : resolved;
        QString part = parts.at(i);
        if (!QFileInfo::exists(QDir(folder).filePath(part))) {
            const QStringList entries = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System);
            bool found = false;
            for (const QString &e : entries) {
                if (SameTextAscii(e, part)) {
                    part = e;
                    found = true;
                    break;
                }
            }
            if (!found) {
                // Keep the rest as given.
                QStringList rest = parts.mid(i);
                return resolved + (resolved.isEmpty() || resolved.endsWith(QLatin1Char('/')) ? QString()
                                                                                                : QStringLiteral("/")) +
                       rest.join(QLatin1Char('/'));
            }
        }
        if (!resolved.isEmpty() && !resolved.endsWith(QLatin1Char('/')))
            resolved += QLatin1Char('/');
        resolved += part;
    }
    return resolved;
}

} // namespace platform
