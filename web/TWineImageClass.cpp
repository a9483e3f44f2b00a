/*
 * Finds, copies, uploads, renames and deletes the pictures of wines, both in the local picture
 * folder and at the web service. Bulk uploads pass through a queue file in the temporary folder,
 * whose record lines one background thread works off picture by picture. That thread hands the
 * work on records, settings and the queue file to the user-interface thread and keeps just the
 * slow post for itself. A cellar-wide run first gathers pictures not chosen before, then appends
 * them to the queue and sets the thread going. The thread has to be started separately, and it
 * idles until the main window is ready.
 */
#include "web/TWineImageClass.h"

#include "web/WebProtocol.h"
#include "web/WebState.h"

#include "foundation/Country.h"
#include "foundation/FileSafe.h"
#include "foundation/IniSettings.h"
#include "foundation/Logger.h"
#include "foundation/Main.h"
#include "foundation/StrCase.h"
#include "foundation/StrCsv.h"
#include "foundation/StrListFile.h"
#include "foundation/StrUtil.h"
#include "foundation/Util.h"
#include "platform/AtomicFile.h"
#include "platform/CaseInsensitivePath.h"
#include "store/IOCellar.h"
#include "store/IOCellarClipboard.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QMetaObject>
#include <QThread>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace
{

const QString kClientTitle = QStringLiteral("The Zurodoz Cellar");
const QString kBuildNumber = QStringLiteral("202108231");
// Holds the record lines still to be attempted, one wine a line.
const QString kSendingImages = QStringLiteral("SendingImages.csv");
// Holds the lower-case file names chosen by earlier cellar-wide runs, so that a later run passes
// them over.
const QString kSentImages = QStringLiteral("SentImages.csv");

// Backslashes become slashes first, so a path stored in Windows style is cut correctly on other
// platforms too. Without a separator lastIndexOf gives -1 and the whole text is returned.
QString imageFileNamePart(const QString &path)
{
    QString name = path;
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return name.mid(name.lastIndexOf(QLatin1Char('/')) + 1);
}

// The marks count wherever they stand in the text, not just before the extension.
bool hasVariant(const QString &name)
{
    return name.contains(QLatin1String(kWineImageStd), Qt::CaseInsensitive) ||
           name.contains(QLatin1String(kWineImageThumb), Qt::CaseInsensitive);
}

// The country from the settings stands in when the record's own country has no code.
QString countryCode(TListRecord &r)
{
    QString code = InitCountryCodeOf(r.sCountry());
    if (code.isEmpty()) code = InitCountryCodeOf(IniReference().Country);
    return code;
}

// Going through the code gives the table's spelling of the country; a country without a code keeps
// the record's own text.
QString countryName(TListRecord &r)
{
    const QString name = InitCountryNameOfCode(InitCountryCodeOf(r.sCountry()));
    return name.isEmpty() ? r.sCountry() : name;
}

QStringList readLines(const QString &path)
{
    QStringList lines = FileLoadLines(path);
    // Blank lines go, so a file holding nothing but line ends counts as an empty list.
    lines.removeAll(QString());
    return lines;
}

// Lines are parted by CR LF with none after the last. An empty list still overwrites the file,
// which is how the last line leaves the queue.
void writeLines(const QString &path, const QStringList &lines)
{
    if (lines.isEmpty()) {
        FileSaveText(path, QString());
        return;
    }
    FileSaveText(path, lines.join(QLatin1String("\r\n")));
}

// The number the digits of a name give ("au1234-x.jpg" gives 1234).
qint64 digitsOf(const QString &name)
{
    // Digits from the whole name are strung together, so "au12-x3.jpg" gives 123, not 12.
    QString digits;
    for (const QChar c : name)
        if (c.isDigit()) digits += c;
    // Eighteen digits are sure to fit into 64 bits; longer runs are cut there. A name without
    // digits gives 0, which the caller takes as no number.
    return digits.isEmpty() ? 0 : digits.left(18).toLongLong();
}

// The source is read whole before the target is written; a failure on either side is traced and
// reported as false.
bool copyPicture(const QString &source, const QString &target)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly)) {
        LogTrace(QStringLiteral("Picture copy: does not exist ") + source);
        return false;
    }
    if (!platform::WriteFileAtomically(target, in.readAll())) {
        LogTrace(QStringLiteral("Picture copy: failed ") + target);
        return false;
    }
    return true;
}

// A picture request of the upload thread: the fields are made on the user-interface thread, the post on the
// thread's own.
struct TUploadRequest {
    QString refusal; // a reply line when nothing is to be sent
    // Runs in step with the values: the field at one index has its value at the same index.
    QStringList names;
    QStringList values;
    // Stays empty when there is nothing to send, which is what the upload thread tests.
    QString file;
};

// A static inside the function exists from its first use, whatever the order in which other
// statics are set up.
std::atomic<bool> &picturesStopping()
{
    static std::atomic<bool> stopping{false};
    return stopping;
}

// One piece of work on its way to the user-interface thread, owned jointly by the waiting thread
// and the queued call. The mutex guards the three flags; started and abandoned exclude each other,
// because each is set only after the other was seen unset under the lock.
struct THandOver {
    std::function<void()> work;
    std::mutex mutex;
    std::condition_variable doneSignal;
    bool started = false;
    bool done = false;
    bool abandoned = false;
};

// ---- the upload thread ----

struct TUploadThread {
    // A std::thread still joinable when destroyed ends the program, so the thread is told to stop,
    // woken and joined first.
    ~TUploadThread()
    {
        stop = true;
        wake.notify_all();
        if (thread.joinable()) thread.join();
    }
    std::thread thread;
    std::atomic<bool> stop{false};
    // True while the queue may hold work. The thread clears it on finding the queue empty; a new
    // list or a new start sets it again.
    std::atomic<bool> active{true};
    // Serves the timed wait only; the stop flag itself is atomic.
    std::mutex sleepMutex;
    std::condition_variable wake;
    // Written during the hand-overs on the user-interface thread, read by the thread after they return.
    bool reload = true;
    // The queue file's lines in memory, read again only when reload is set.
    QStringList queue;
    // Tells that a line was taken this round, even if that line then gave no request.
    bool sending = false;
    TUploadRequest request;
};

TUploadThread &uploader()
{
    static TUploadThread t;
    return t;
}

// The thread asks this between its steps; a stop of the thread, a general stop of the picture work
// and the end of the program count alike.
bool ending()
{
    return uploader().stop || picturesStopping() || UtilAppTerminating();
}

// Only the stop flag cuts the pause short: after any other wake-up the wait goes on for the rest
// of its time.
void sleepFor(int ms)
{
    TUploadThread &t = uploader();
    std::unique_lock<std::mutex> lock(t.sleepMutex);
    t.wake.wait_for(lock, std::chrono::milliseconds(ms), [&t] { return t.stop.load(); });
}

TUploadRequest uploadRequest(TWineImage &image, const QString &file);

// The next picture of the queue (user-interface thread): the line is taken off the queue file at once, so
// a picture is attempted once.
void nextPicture()
{
    TUploadThread &t = uploader();
    const QString queuePath = UtilFolders().TempDir + kSendingImages;
    if (t.reload) {
        t.queue = readLines(queuePath);
        t.reload = false;
    }
    // Reset before anything can return early, so a skipped line leaves an empty request and not
    // the previous picture's.
    t.request = TUploadRequest();
    t.sending = !t.queue.isEmpty();
    if (!t.sending) return;
    const QString line = t.queue.takeFirst();
    writeLines(queuePath, t.queue);
    TWineImage image;
    image.ListRecord().FromCsv(line);
    QString path = image.ListRecord().sImage();
    // Doubled separators are made single before the path is looked up.
    path.replace(QLatin1String("//"), QLatin1String("/"));
    path.replace(QLatin1String("\\\\"), QLatin1String("\\"));
    // The line has already left the queue here, so a picture that is skipped from this point on
    // does not come back.
    if (path.isEmpty() || path.contains(QLatin1String("c:"), Qt::CaseInsensitive)) return;
    // The bare name in the wine pictures folder is tried first and the path as stored second, so a
    // record keeps working after its folder has moved.
    QString file = platform::ResolvePathNoCase(UtilFolders().WineImageDir + imageFileNamePart(path));
    if (!QFileInfo(file).isFile()) file = platform::ResolvePathNoCase(path);
    if (!QFileInfo(file).isFile() || QFileInfo(file).size() == 0) return;
    // A closed or unreachable service: the picture is not sent (nor tried again).
    if (!WebLoadCommandEndpoints(WebCurrentSettings().serviceAddress).isEmpty()) return;
    t.request = uploadRequest(image, file);
}

// Waits out the first pause, then polls until the main window is ready, then handles at most one
// picture per poll interval. A hand-over that returns false means that everything is ending and
// the work did not run, so the thread leaves.
void uploadThreadRun()
{
    TUploadThread &t = uploader();
    sleepFor(WineImageWaits().firstPauseMs);
    for (;;) {
        if (ending()) return;
        bool ready = false;
        // The reference to a local is sound because the hand-over returns only after the work has
        // run or has been given up for good.
        if (!WineImageHandOver([&ready] { ready = MainState().MainUIReady; })) return;
        if (ready) break;
        sleepFor(WineImageWaits().pollMs);
    }
    if (!WineImageHandOver([] { LogTrace(QStringLiteral("TImageUploadThread SyncStarted... ")); })) return;
    while (!ending()) {
        sleepFor(WineImageWaits().pollMs);
        // An idle thread stays alive and looks again after each pause, so a later list needs no
        // new thread.
        if (!t.active || ending()) continue;
        if (!WineImageHandOver(nextPicture)) return;
        if (!t.sending) {
            t.active = false;
            continue;
        }
        // The post works on a copy. The shared request is written only in nextPicture, which runs
        // while this thread waits for it.
        const TUploadRequest request = t.request;
        if (request.file.isEmpty() || !request.refusal.isEmpty()) continue;
        QString status;
        WebPostMultipart(WebPageEndpoint(), request.file, request.names, request.values, status);
    }
}

// The fields of an upload, or the refusal that stands for it.
TUploadRequest uploadRequest(TWineImage &image, const QString &file)
{
    TUploadRequest request;
    TListRecord &r = image.ListRecord();
    const QString country = r.sCountry();
    // Reduced copies are refused before the country is looked at; "---" stands for no country.
    if (hasVariant(file))
        request.refusal = WebFailureReply(QStringLiteral("98"), QStringLiteral("Cannot upload -Std or -Thumb images"));
    else if (country.isEmpty() || country == QLatin1String("---"))
        request.refusal =
            WebFailureReply(QStringLiteral("98"), QStringLiteral("Cannot upload non country specific images"));
    if (!request.refusal.isEmpty()) {
        LogTrace(QStringLiteral("< TWineImage.UploadImage cannot send because ") + request.refusal);
        return request;
    }
    // Only the first two letters of the code go before the id: id "77" with code "AU" is sent as
    // "AU77". A wine without an id sends an empty field, not a bare country code, and is then
    // known by its name alone.
    const QString code = countryCode(r);
    const QString id = r.sBroskID();
    request.names = {QStringLiteral("command"), QStringLiteral("client"), QStringLiteral("build"),
                     QStringLiteral("cc"),      QStringLiteral("id"),     QStringLiteral("searchfor")};
    request.values = {QStringLiteral("IMAGEUPLOAD"),
                      kClientTitle,
                      kBuildNumber,
                      code,
                      id.isEmpty() ? QString() : code.left(2) + id,
                      StrFileNameSafe(r.sCountryPlusWineName(QString()), countryName(r))};
    request.file = file;
    return request;
}

} // namespace

// The order matters: the search for a picture tries the extensions in this order, so a .png is
// taken before a .jpg of the same name.
const QStringList &WineImageExtensions()
{
    static const QStringList extensions = {QStringLiteral(".png"), QStringLiteral(".jpg"), QStringLiteral(".jpeg"),
                                           QStringLiteral(".gif"), QStringLiteral(".bmp")};
    return extensions;
}

// Gives the extension in lower case with its dot, so "Wine.JPG" gives ".jpg"; a name with no dot
// or an unlisted extension gives an empty text.
QString WineImagePictureExtension(const QString &name)
{
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot < 0) return QString();
    const QString extension = name.mid(dot).toLower();
    return WineImageExtensions().contains(extension) ? extension : QString();
}

// The size is checked before the costly decoding. Decoding is the real test, so a web page saved
// under a picture's name is refused.
bool WineImageBytesArePicture(const QByteArray &bytes)
{
    if (bytes.isEmpty() || bytes.size() > kWineImageMaxBytes) return false;
    return !QImage::fromData(bytes).isNull();
}

// Anything but a capital "Y" in the setting, an empty one included, means no.
bool WineImageUploadAllowed()
{
    return IniProgram().ContributeWineNames == QLatin1String("Y");
}

// Handed out by reference, so a caller can change the pauses of the upload thread.
TWineImageWaits &WineImageWaits()
{
    static TWineImageWaits waits;
    return waits;
}

// Runs the work on the user-interface thread and returns when it is done; false means it was given
// up and did not run.
bool WineImageHandOver(const std::function<void()> &work)
{
    // On the user-interface thread itself the work runs directly: queueing it and then waiting
    // would block the very thread that has to run it.
    if (WebOnUiThread()) {
        work();
        return true;
    }
    // Shared ownership keeps the item alive for a queued call that comes up after the waiting side
    // has left.
    auto item = std::make_shared<THandOver>();
    item->work = work;
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [item] {
            {
                // Whoever gets the lock first decides: either the work is marked as started and
                // will be waited for, or it was abandoned and is skipped.
                std::lock_guard<std::mutex> lock(item->mutex);
                if (item->abandoned) return;
                item->started = true;
            }
            // Runs without the lock, so the waiting thread can go on checking its conditions
            // meanwhile.
            item->work();
            std::lock_guard<std::mutex> lock(item->mutex);
            item->done = true;
            item->doneSignal.notify_all();
        },
        Qt::QueuedConnection);
    std::unique_lock<std::mutex> lock(item->mutex);
    while (!item->done) {
        // The short timeout lets the loop notice an ending program even when no signal comes.
        item->doneSignal.wait_for(lock, std::chrono::milliseconds(50));
        // Work not started is given up when the program ends: nobody may be left to run it.
        if (!item->done && !item->started && (picturesStopping() || uploader().stop || UtilAppTerminating())) {
            // Set under the lock, so a late call finds it and leaves the work alone, whose
            // references may point to locals that are gone. Work already started is waited for,
            // for the same reason.
            item->abandoned = true;
            return false;
        }
    }
    return true;
}

// ---- TWineImage ----

TWineImage::TWineImage()
{
    Clear();
}

void TWineImage::Clear()
{
    ThisListRecord = TListRecord();
    ThisIsSaveChangesToCellar = true;
    ThisIsUploadImageToServer = true;
}

// Returns the full path of a picture in the wine pictures folder, or an empty text. The name comes
// without extension; an empty second argument allows the plain picture and both reduced ones.
QString TWineImage::sSearchForImageFile(const QString &sFilenameNoExtent, const QString &sThumbnailOrLarge) const
{
    QString name = sFilenameNoExtent;
    const QString legacyFolder = QStringLiteral("BroskImages");
    // Handles an old full path that has no backslashes: "C:DataBroskImagesau12" becomes "au12".
    if (name.startsWith(QLatin1String("C:"), Qt::CaseInsensitive) && name.contains(legacyFolder, Qt::CaseInsensitive) &&
        !name.contains(QLatin1Char('\\')))
        name = name.mid(name.indexOf(legacyFolder, 0, Qt::CaseInsensitive) + legacyFolder.size());
    if (name.contains(QLatin1String("c:"))) return QString();
    // Only a name in the wine pictures folder is looked up: no folder, no way out of it.
    name = imageFileNamePart(name);
    if (name.isEmpty() || name.contains(QLatin1String("c:")) || name == QLatin1String("..")) return QString();
    const QString folder = UtilFolders().WineImageDir;
    if (folder.isEmpty()) return QString();
    const QStringList files = QDir(folder).entryList(QDir::Files);
    // Maps lower-case names to the real ones, so the match ignores case even where the file system
    // does not, and the path returned has the true spelling.
    QHash<QString, QString> realNames;
    for (const QString &file : files)
        realNames.insert(file.toLower(), file);
    QStringList variants;
    if (sThumbnailOrLarge.isEmpty())
        variants = {QString(), QLatin1String(kWineImageStd), QLatin1String(kWineImageThumb)};
    else
        variants = {sThumbnailOrLarge.toLower()};
    // The variant weighs more than the extension: a plain .bmp is taken before a standard-size
    // .png.
    for (const QString &variant : variants) {
        for (const QString &extension : WineImageExtensions()) {
            const auto found = realNames.constFind((name + variant + extension).toLower());
            if (found == realNames.constEnd()) continue;
            const QString path = folder + found.value();
            // An empty file is deleted and ends the search at once; the remaining variants are not
            // tried in this call.
            if (QFileInfo(path).size() == 0) {
                QFile::remove(path);
                return QString();
            }
            return path;
        }
    }
    return QString();
}

QString TWineImage::sGenericImageName()
{
    return StrFileNameSafe(ThisListRecord.sCountryPlusWineName(QString()), countryName(ThisListRecord));
}

// Without an id and a wine name there is nothing to build a file name from, so the result is empty
// and callers stop there.
QString TWineImage::sRecordImageName(const QString &sThumbnailOrLarge)
{
    if (ThisListRecord.sBroskID().isEmpty() && ThisListRecord.sCountryPlusWineName(QString()).isEmpty())
        return QString();
    return ThisListRecord.sWineImageFilenameNoExtent(sThumbnailOrLarge);
}

// Tries the file-safe wine name, then the name as written, and last the name based on the id, if
// there is one.
QString TWineImage::sExistingImageFile()
{
    QString file = sSearchForImageFile(sGenericImageName(), QString());
    if (file.isEmpty()) file = sSearchForImageFile(ThisListRecord.sCountryPlusWineName(QString()), QString());
    if (file.isEmpty() && !ThisListRecord.sBroskID().isEmpty())
        file = sSearchForImageFile(sRecordImageName(QString()), QString());
    return file;
}

// A status text or an empty body becomes a failure reply with code 98 and the caller's error text;
// otherwise the decoded, trimmed body is returned. Renaming and deleting pass no file and send the
// fields alone.
QString TWineImage::postPicture(const QString &command, const QStringList &names, const QStringList &values,
                                const QString &file, const QString &errorText)
{
    LogTrace(QStringLiteral("> TWineImage ") + command);
    QString status;
    const QString body = WebPostMultipart(WebPageEndpoint(), file, names, values, status);
    if (!status.isEmpty() || body.isEmpty()) return WebFailureReply(QStringLiteral("98"), errorText);
    return StrUrlDecode(body).trimmed();
}

// The result is empty when the service's endpoints cannot be loaded, a refusal when the picture
// may not be sent, and otherwise the reply. The post runs on the calling thread, which waits for
// it.
QString TWineImage::UploadImage(const QString &sFilenameToUpload)
{
    if (!WebLoadCommandEndpoints(WebCurrentSettings().serviceAddress).isEmpty()) return QString();
    const TUploadRequest request = uploadRequest(*this, sFilenameToUpload);
    if (!request.refusal.isEmpty()) return request.refusal;
    LogTrace(QStringLiteral("> TWineImage.UploadImage ") + sFilenameToUpload);
    const QString reply = postPicture(QStringLiteral("IMAGEUPLOAD"), request.names, request.values, sFilenameToUpload,
                                      QStringLiteral("Cannot upload ") + sFilenameToUpload);
    LogTrace(QStringLiteral("< TWineImage.UploadImage response ") + reply);
    return reply;
}

// Copies the wine's picture into the wine pictures folder under the record's own name, then
// updates the record and, if asked, the cellar and the service. True means that the copy was made;
// the outcome of the upload does not change it.
bool TWineImage::UploadExistingImageFile(bool IsSaveChangesToCellar, bool IsUploadImageToServer)
{
    TListRecord &r = ThisListRecord;
    const QString name = sRecordImageName(QString());
    if (name.isEmpty()) return false;
    const QString folder = UtilFolders().WineImageDir;
    QString source;
    QString target;
    const QString field = r.sImage();
    if (!field.isEmpty()) {
        const QString real = platform::ResolvePathNoCase(field);
        const QString extension = WineImagePictureExtension(real);
        if (QFileInfo(real).isFile() && !extension.isEmpty()) {
            source = real;
            target = folder + name + extension;
        }
    }
    if (source.isEmpty()) {
        // Without a usable picture of its own the wine gets a program picture named after its
        // country and generic name, .jpg before .png.
        for (const char *extension : {".jpg", ".png"}) {
            const QString shipped =
                platform::ResolvePathNoCase(UtilFolders().ImgDir + countryName(r) + QLatin1Char(' ') +
                                            r.sGenericWineName() + QLatin1String(extension));
            if (QFileInfo(shipped).isFile()) {
                source = shipped;
                target = folder + name + QLatin1String(extension);
                break;
            }
        }
    }
    // Nothing to do when no source was found or the picture already bears the record's name.
    if (source.isEmpty() || source.compare(target, Qt::CaseInsensitive) == 0) return false;
    // A picture already there under that name is kept, not overwritten.
    if (QFileInfo(platform::ResolvePathNoCase(target)).exists()) return false;
    // The record names its picture only once the copy is there.
    if (!copyPicture(source, target) || !QFileInfo(target).isFile()) return false;
    r.Set_sImage(target);

    const int row = r.wID();
    // The cellar is touched only if this record is the current row; row 0 stands for no row.
    if (IsSaveChangesToCellar && row != 0 && row == MainState().MainCurrentRecordRow) {
        TCellar storedRecord;
        if (IOCellarReadRecord(QString(), storedRecord, row)) {
            TListRecord stored;
            stored.FromOldRecord(storedRecord);
            // Makes sure that the row still holds the same wine. An empty field of our own fits
            // anything; otherwise the stored text must contain it, so own "Shiraz" fits stored
            // "Shiraz Viognier" but not the other way round.
            const auto holds = [](const QString &storedName, const QString &own) {
                return own.isEmpty() || storedName.contains(own, Qt::CaseInsensitive);
            };
            if (holds(stored.sWinery(), r.sWinery()) && holds(stored.sLabel(), r.sLabel()) &&
                holds(stored.sVariety(), r.sVariety())) {
                // Only the picture changes in the freshly read record, so the other stored fields
                // do not take over values from the record in hand.
                stored.Set_sImage(target);
                TCellar back = stored.ToOldRecord();
                IOCellarStampModified(back);
                IOCellarModifyRecordSameWine(QString(), back, row);
                if (const auto &rules = IOCellarRecordNeighbours().RuleProcessEvent)
                    rules(QStringLiteral("Modified"), row);
            }
        }
    }
    // The caller's wish is not enough: the contribution setting must allow the upload as well.
    if (IsUploadImageToServer && WineImageUploadAllowed()) {
        MainWaitCursorOn();
        UploadImage(target);
        MainWaitCursorOff();
    }
    return true;
}

// Returns the endpoints' error text, an empty text when no rename is due, or the service's reply.
QString TWineImage::Rename(TListRecord &ToListRecord)
{
    const QString endpoints = WebLoadCommandEndpoints(WebCurrentSettings().serviceAddress);
    if (!endpoints.isEmpty()) return endpoints;
    TListRecord &r = ThisListRecord;
    // Both names are made with the old record's country, so the comparison turns on the generic
    // names.
    const QString prefix = countryName(r);
    const QString oldName = StrFileNameSafe(r.sGenericWineName(), prefix);
    QString newName = StrFileNameSafe(ToListRecord.sGenericWineName(), prefix);
    const bool gainsId = r.sBroskID().isEmpty() && !ToListRecord.sBroskID().isEmpty();
    // An empty name or one with "_nv_" in it cannot prompt a rename.
    const auto plain = [](const QString &n) {
        return !n.isEmpty() && !n.contains(QLatin1String("_nv_"), Qt::CaseInsensitive);
    };
    // A rename is due when the wine gains its first id, or when two plain names differ in more
    // than case.
    const bool due =
        gainsId || (oldName.compare(newName, Qt::CaseInsensitive) != 0 && plain(oldName) && plain(newName));
    if (!due) return QString();
    const QString code = countryCode(r);
    // Puts the country letters before a positive number, "77" giving "AU77"; an empty or other id
    // stays as it is.
    const auto withCode = [&code](const QString &id) { return StrToIntSafe(id) > 0 ? code.left(2) + id : id; };
    const QString oldId = withCode(r.sBroskID());
    const QString newId = withCode(ToListRecord.sBroskID());
    LogTrace(QStringLiteral("TWineImage Rename [") + oldId + QStringLiteral("]") + oldName + QStringLiteral(" to [") +
             newId + QStringLiteral("]") + newName);
    // A new id takes the place of the new name: a wine that gains id 77 has its picture renamed to
    // "AU77".
    if (!newId.isEmpty() && newId != oldId) newName = newId;
    LogTrace(QStringLiteral("Rename Image [") + oldId + QStringLiteral("] ") + oldName + QStringLiteral(" To ") +
             newName);
    const QStringList names = {QStringLiteral("command"),    QStringLiteral("client"), QStringLiteral("build"),
                               QStringLiteral("cc"),         QStringLiteral("id"),     QStringLiteral("searchfor"),
                               QStringLiteral("imagetoname")};
    const QStringList values = {
        QStringLiteral("IMAGERENAME"), kClientTitle, kBuildNumber, code, oldId, StrFileNameSafe(oldName, code),
        StrFileNameSafe(newName, code)};
    return postPicture(QStringLiteral("IMAGERENAME"), names, values, QString(),
                       QStringLiteral("Cannot rename image to [") + newId + QStringLiteral("] ") + newName);
}

// The index travels inside the command, so index 2 sends "IMAGEDELETE-2". An empty result means
// that the endpoints could not be loaded and nothing was sent.
QString TWineImage::DeleteImageFromServer(int iIndex)
{
    if (!WebLoadCommandEndpoints(WebCurrentSettings().serviceAddress).isEmpty()) return QString();
    TListRecord &r = ThisListRecord;
    const QString code = countryCode(r);
    const QString id = r.sBroskID();
    QString generic = r.sGenericWineName();
    generic.remove(QLatin1Char(','));
    const QStringList names = {QStringLiteral("command"), QStringLiteral("client"), QStringLiteral("build"),
                               QStringLiteral("cc"),      QStringLiteral("id"),     QStringLiteral("searchfor")};
    const QStringList values = {QStringLiteral("IMAGEDELETE-") + QString::number(iIndex),
                                kClientTitle,
                                kBuildNumber,
                                code,
                                id.isEmpty() ? QString() : code.left(2) + id,
                                StrFileNameSafe(generic, code)};
    return postPicture(QStringLiteral("IMAGEDELETE"), names, values, QString(), QStringLiteral("Cannot delete image"));
}

// The first list is both input and output: names in it are passed over and each chosen name is
// added, so a file shared by two wines is sent once. Its names must be in lower case to be found.
void TWineImage::sImagesToSendRecordCsvList(QStringList &sExistingImageFileList,
                                            QStringList &sResultSendImageRecordList)
{
    const int count = IOCellarRecordLines().size();
    for (int line = 1; line < count; ++line) {
        TListRecord record;
        record.FromCellarIndex(line);
        QString picture = record.sImage().toLower();
        if (picture.contains(QLatin1String("c:"))) picture.clear();
        const QString name = imageFileNamePart(picture).toLower();
        if (name.isEmpty() || hasVariant(name) || sExistingImageFileList.contains(name)) continue;
        // The stored id may carry its country letters ("AU77"): its digits are the service's number.
        const qint64 id = digitsOf(record.sBroskID());
        // A picture named after the service's own id came from the service.
        if (id != 0 && digitsOf(name) == id) continue;
        // Wine "AU77" with picture "au77.jpg" does not get here, as both give 77; with
        // "au77-2.jpg" the name gives 772 and the picture is chosen.
        sResultSendImageRecordList << record.ToCsv();
        sExistingImageFileList << name;
    }
}

// Adds the lines to the queue and returns at once, or with IsWait stays until the thread has
// emptied the queue.
void TWineImage::SendAllImagesInList(const QStringList &sNewSendImageRecordList, bool IsWait)
{
    TUploadThread &t = uploader();
    t.active = false;
    // The thread does not leave its starting loop before this is true, so waiting without it might
    // not end.
    if (IsWait) MainState().MainUIReady = true;
    const QString queuePath = UtilFolders().TempDir + kSendingImages;
    // The file holds just the lines not yet taken, since each take rewrites it; the new ones are
    // put behind them.
    writeLines(queuePath, readLines(queuePath) + sNewSendImageRecordList);
    LogTrace(QStringLiteral(" Run ExistingImageUploadThread ... "));
    // Set before active, so the thread's next round reads the lengthened file and not its old
    // copy.
    t.reload = true;
    t.active = true;
    t.wake.notify_all();
    // Without a running thread there is nothing to wait for, and the queue file stays for a later
    // start.
    while (IsWait && t.active && t.thread.joinable() && !UtilAppTerminating()) {
        // The thread's hand-overs run in this event loop; without it the thread would wait for
        // this one and this one for the thread.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 100);
        QThread::msleep(10);
    }
}

void TWineImage::SendAllImagesInCellar(bool IsWait)
{
    if (!WineImageUploadAllowed()) {
        LogTrace(QStringLiteral("SendAllImagesInCellar: the contribution setting does not allow it"));
        return;
    }
    LogTrace(QStringLiteral("> SendAllImagesInCellar"));
    const QString sentPath = UtilFolders().TempDir + kSentImages;
    QStringList sent = readLines(sentPath);
    QStringList chosen;
    sImagesToSendRecordCsvList(sent, chosen);
    // Written before the sending begins, so a picture counts as chosen from then on, whether or
    // not its upload succeeds.
    writeLines(sentPath, sent);
    SendAllImagesInList(chosen, IsWait);
    LogTrace(QStringLiteral("< SendAllImagesInCellar"));
}

void WineImageStartUploadThread()
{
    TUploadThread &t = uploader();
    // A second call while the thread exists changes nothing.
    if (t.thread.joinable()) return;
    // Has to be cleared before the thread starts: an earlier stop left it set, and the new thread
    // would end at once.
    t.stop = false;
    t.active = true;
    t.reload = true;
    t.thread = std::thread(uploadThreadRun);
}

// The join waits for a post in progress. A hand-over not yet begun is given up because of the stop
// flag, so the thread can end even if the user-interface thread is the one waiting here.
void WineImageStopUploadThread()
{
    TUploadThread &t = uploader();
    if (!t.thread.joinable()) return;
    t.stop = true;
    t.wake.notify_all();
    t.thread.join();
    // Cleared only after the join, when the thread no longer uses it. The lines stay in the file
    // and are read again at the next start.
    t.queue.clear();
}

// Unlike the thread's own stop flag this does not cut a pause short; the thread sees it when the
// pause is over.
void WineImageSetStopping(bool stopping)
{
    picturesStopping() = stopping;
}

// Tells that work may be pending, not that a post is under way; it is also true before the first
// start.
bool WineImageUploadThreadBusy()
{
    return uploader().active;
}
