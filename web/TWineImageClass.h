#pragma once

#include "store/TListRecord.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

// The pictures of one wine on disk and on the picture service: a picture file is the wine's name, an
// optional variant ("-std" the standard size, "-thumb" the thumbnail, both from the service) and an image
// extension, in the wine pictures folder. Besides, the background upload of the cellar's pictures: the
// queue file "SendingImages.csv", the list "SentImages.csv" of pictures queued once, and the upload thread.

inline constexpr qint64 kWineImageMaxBytes = 4000000;
inline constexpr const char *kWineImageStd = "-std";
inline constexpr const char *kWineImageThumb = "-thumb";

// ".png", ".jpg", ".jpeg", ".gif", ".bmp": the order a look-up tries them.
const QStringList &WineImageExtensions();
// The lower-cased extension of a name when it is one of the picture extensions, else empty.
QString WineImagePictureExtension(const QString &name);
// Bytes from elsewhere are kept as a picture only within the size limit and when they decode as an image.
bool WineImageBytesArePicture(const QByteArray &bytes);
// The contribution setting allows sending the user's pictures to the service.
bool WineImageUploadAllowed();

class TWineImage
{
public:
    TWineImage();
    void Clear();

    TListRecord &ListRecord() { return ThisListRecord; }
    bool IsSaveChangesToCellar() const { return ThisIsSaveChangesToCellar; }
    void SetIsSaveChangesToCellar(bool on) { ThisIsSaveChangesToCellar = on; }
    bool IsUploadImageToServer() const { return ThisIsUploadImageToServer; }
    void SetIsUploadImageToServer(bool on) { ThisIsUploadImageToServer = on; }

    // The picture file of that name in the wine pictures folder, found without regard to case and given
    // with its real name; empty when none. An empty variant searches the plain name, then "-std", then
    // "-thumb"; a variant searches that one only. A found empty file is deleted and not found.
    QString sSearchForImageFile(const QString &sFilenameNoExtent, const QString &sThumbnailOrLarge) const;
    // The record's local picture: by the generic picture name, the country-plus-wine name, then the
    // record picture name.
    QString sExistingImageFile();
    // The record's generic picture name: the country-plus-wine name made file-name safe with the country name.
    QString sGenericImageName();
    // The record picture name for a variant; empty when the record can have no picture.
    QString sRecordImageName(const QString &sThumbnailOrLarge);

    // Uploads the file as the record's picture; the reply line, or empty while the service is closed.
    QString UploadImage(const QString &sFilenameToUpload);
    // Gives the record's picture its record picture name (a copy), saves the record when it is the one on
    // the Cellar page and uploads the picture when the contribution setting allows; true when it copied.
    bool UploadExistingImageFile(bool IsSaveChangesToCellar, bool IsUploadImageToServer);
    QString Rename(TListRecord &ToListRecord);
    QString DeleteImageFromServer(int iIndex);

    // The record lines of the open cellar whose pictures were not queued before (their names are added
    // to sExistingImageFileList).
    void sImagesToSendRecordCsvList(QStringList &sExistingImageFileList, QStringList &sResultSendImageRecordList);
    // Appends the lines to "SendingImages.csv" and wakes the upload thread; IsWait waits until it is idle.
    void SendAllImagesInList(const QStringList &sNewSendImageRecordList, bool IsWait);
    // Queues the pictures of the open cellar not queued before; nothing unless the contribution setting allows.
    void SendAllImagesInCellar(bool IsWait);

private:
    QString postPicture(const QString &command, const QStringList &names, const QStringList &values,
                        const QString &file, const QString &errorText);

    TListRecord ThisListRecord;
    bool ThisIsSaveChangesToCellar = true;
    bool ThisIsUploadImageToServer = true;
};

// The upload thread: one for the run, started at program start; it waits until the user interface is
// ready, then works off "SendingImages.csv" one picture at a time.
void WineImageStartUploadThread();
void WineImageStopUploadThread();
// True while the thread has queued pictures to send (tests wait for it to go idle).
bool WineImageUploadThreadBusy();

// How long the upload thread waits: the first pause and each poll.
struct TWineImageWaits {
    int firstPauseMs = 3000;
    int pollMs = 200;
};
TWineImageWaits &WineImageWaits();

// Runs work on the user-interface thread and waits for it (at once when called there). Picture threads use
// it for every step that touches lists, files of the queue or the screen; false when it was given up
// because the program ends.
bool WineImageHandOver(const std::function<void()> &work);
// While set, hand-overs not yet started are given up (the picture threads end).
void WineImageSetStopping(bool stopping);
