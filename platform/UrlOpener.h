#pragma once

#include "platform/Seam.h"

#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVector>
#include <functional>

// Opens web addresses, mail links and documents with the user's default handler, never through a
// shell or a command built from text.
namespace platform
{

class UrlOpener
{
public:
    virtual ~UrlOpener() = default;
    virtual bool OpenUrl(const QUrl &url) = 0;
};

// The user's default handler (QDesktopServices).
class DesktopOpener : public UrlOpener
{
public:
    bool OpenUrl(const QUrl &url) override;
};

// Tests install a RecordingOpener; the default opens for real.
using TOpenerSeam = TSeam<UrlOpener, DesktopOpener>;

inline UrlOpener &Opener()
{
    return TOpenerSeam::Get();
}

enum class OpenResult { Opened, Refused, Declined, Failed };

// Checks a text and opens it: http, https and mailto addresses are opened; a file (a path or a
// file: URL) only when it exists and lies in one of the trusted folders, or when confirmFile agrees;
// anything else is refused. refusal, when given, receives the text to show the user when the result is
// Refused, or Failed (no program of the desktop opened it).
OpenResult OpenCheckedAddress(const QString &text, const QStringList &trustedFolders,
                              const std::function<bool(const QString &path)> &confirmFile, QString *refusal = nullptr);

// Records what would have been opened (tests, headless runs).
class RecordingOpener : public UrlOpener
{
public:
    bool OpenUrl(const QUrl &url) override
    {
        opened.append(url);
        return true;
    }
    QVector<QUrl> opened;
};

} // namespace platform
