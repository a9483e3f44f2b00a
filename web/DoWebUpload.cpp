/*
 * Keeps the state behind the wait window and turns it into what the view shows. Setters store the
 * show, suspended and progress values, and the two timer ticks read them later and act on the
 * view, so a setter changes nothing on screen by itself. DoWebListQueue takes a more direct path:
 * it gathers the current and queued command lines, turns them into readable texts and hands them
 * to the view at once.
 */
#include "web/DoWebUpload.h"

#include "web/WebCellar.h"
#include "web/WebQueue.h"
#include "web/WebState.h"

#include "foundation/Logger.h"
#include "foundation/StrCsv.h"
#include "foundation/Util.h"

#include <QFile>

#include <atomic>

namespace
{

// Set by the web thread, read by the timer's tick: atomic, as the dialog's whole shared state.
struct TDoWebFlags {
    std::atomic<bool> show{false};
    std::atomic<bool> suspended{false};
    std::atomic<bool> active{false};
    std::atomic<bool> countersOn{false};
    // 0 until the first tick or activation, then 1 to 8 as in the picture file names.
    std::atomic<int> frame{0};
    std::atomic<int> maximum{0};
    std::atomic<int> position{0};
};

// The reset is registered once, on first use, and stores field by field because a struct of
// atomics cannot be assigned whole.
TDoWebFlags &flags()
{
    static TDoWebFlags f;
    static const bool registered = [] {
        platform::RegisterModuleReset("DoWebUpload", [] {
            f.show = false;
            f.suspended = false;
            f.active = false;
            f.countersOn = false;
            f.frame = 0;
            f.maximum = 0;
            f.position = 0;
        });
        return true;
    }();
    (void)registered;
    return f;
}

TWebUploadView &view()
{
    return TWebUploadViewSeam::Get();
}

// The queue exists while the web layer is installed.
bool queueExists()
{
    return TWebCellarSeam::IsInstalled();
}

QString pendingFile(const QString &path)
{
    QString file = path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
    file.remove(QStringLiteral("www."), Qt::CaseInsensitive);
    if (file.endsWith(QLatin1String(".log"), Qt::CaseInsensitive))
        file = file.chopped(4) + QStringLiteral(" transaction log");
    return file;
}

} // namespace

void DoWebSetShowFlag(bool on)
{
    flags().show = on;
}
bool DoWebShowFlag()
{
    return flags().show;
}
void DoWebSetSuspended(bool on)
{
    flags().suspended = on;
}
bool DoWebSuspended()
{
    return flags().suspended;
}
bool DoWebActive()
{
    return flags().active;
}
int DoWebFrame()
{
    return flags().frame;
}

// A maximum of zero or less keeps the earlier one: 200 and 50 followed by 0 and 80 leaves 80 of
// 200.
void DoWebSetProgress(int unused, int maximum, int position)
{
    Q_UNUSED(unused);
    if (maximum > 0) flags().maximum = maximum;
    flags().position = position;
}

void DoWebSetProgressEnabled(bool on)
{
    flags().countersOn = on;
}

QString DoWebFramePicture(int frame)
{
    return UtilFolders().ImgDir + QStringLiteral("Waiting") + QString::number(frame) + QStringLiteral(".png");
}

QStringList DoWebPendingWorkTexts(const QStringList &lines)
{
    QStringList texts;
    for (const QString &line : lines) {
        const QString command = StrCSVItem(0, line).toUpper();
        const QString file = pendingFile(StrCSVItem(1, line));
        if (command == QLatin1String("UPLOAD"))
            texts << QStringLiteral("Save ") + file;
        else if (command == QLatin1String("CLOSE"))
            texts << QStringLiteral("Close ") + file;
        else if (command == QLatin1String("LOGOUT"))
            texts << QStringLiteral("Log Out");
        else if (command == QLatin1String("SYNC") || command == QLatin1String("LINECOUNT"))
            texts << QStringLiteral("Sync ") + file;
        else if (command == QLatin1String("DOWNLOAD"))
            texts << QStringLiteral("Read ") + file;
        else if (command == QLatin1String("DELETE"))
            texts << QStringLiteral("Delete ") + file;
    }
    return texts;
}

void DoWebListQueue()
{
    if (UtilAppTerminating()) return;
    QStringList lines;
    {
        // The lock covers just the copy of the running line, which goes ahead of the queued ones.
        const TWebLock lock;
        if (!WebState().currentImmediateLine.isEmpty()) lines << WebState().currentImmediateLine;
    }
    lines += WebQueuedLines();
    view().SetPendingWork(DoWebPendingWorkTexts(lines));
}

void DoWebShowWaitFrame()
{
    if (!view().Exists() || !flags().show || flags().suspended) return;
    view().HidePendingWork();
    const QString picture = DoWebFramePicture(flags().frame);
    // A missing or unreadable frame leaves the picture shown.
    if (QFile::exists(picture)) view().LoadFrame(picture);
}

void DoWebAnimationTick()
{
    if (!queueExists()) return;
    TDoWebFlags &f = flags();
    const bool wanted = f.show && !f.suspended;
    if (view().Exists() && wanted) {
        // Wraps from 8 back to 1. The frame is loaded before the window is made visible.
        f.frame = f.frame % kWebWaitFrames + 1;
        DoWebShowWaitFrame();
        if (!view().IsVisible()) view().SetVisible(true);
    }
    if (view().Exists()) view().SetVisible(f.show && !f.suspended);
}

void DoWebProgressTick()
{
    const TDoWebFlags &f = flags();
    // Position 0, as after a reset, counts as no progress yet.
    if (!view().Exists() || WebQueuedLines().isEmpty() || f.position <= 0 || !f.countersOn) return;
    {
        const TWebLock lock;
        if (WebState().currentCaption == QLatin1String("Sync")) return;
    }
    view().ShowProgress(f.maximum, f.position);
}

void DoWebFormActivate()
{
    flags().frame = 1;
    DoWebShowWaitFrame();
    flags().active = true;
}

void DoWebFormDeactivate()
{
    flags().active = false;
    // Clicking elsewhere closes the dialog; the next tick shows it again while it is wanted.
    if (queueExists() && view().Exists()) view().SetVisible(false);
}
