#include "store/Restore.h"

#include "foundation/Confirm.h"
#include "foundation/Main.h"
#include "platform/ModuleState.h"
#include "platform/RtlText.h"
#include "store/IOCellarBackup.h"
#include "store/IOCellarFile.h"
#include "store/IOCellarProgress.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <algorithm>
#include <functional>
#include <optional>

namespace
{

constexpr int kProgressRestoreRead = 3;
// A read's progress counts in thousandths of its work.
constexpr int kRestoreReadSteps = 1000;

struct TRestoreState {
    bool supportFlag = false;
    // The last read of a file was stopped: by its progress display's Cancel or the program's end.
    bool readStopped = false;
};

TRestoreState &RestoreState()
{
    static platform::TModuleState<TRestoreState> state("Restore");
    return state.get();
}

// The section headings a backup may hold, tested in this order, and the item each offers.
struct THeading {
    const char *text;
    TRestoreItem item;
};
constexpr THeading kHeadings[] = {
    {"Racks", kRestoreRacks},           {"Extra Winery Details", kRestoreWineries},
    {"Rules", kRestoreRules},           {"Report Templates", kRestoreReports},
    {"Backups", kRestoreBackups},       {"Record ID", kRestoreUserFieldnames},
    {"Config", kRestoreCompleteConfig},
};

constexpr TRestoreItem kGlobalItems[] = {kRestoreUserFieldnames, kRestoreWineries, kRestoreRules, kRestoreReports};

// One read of a file: a file of more than one piece shows its progress with the Cancel button, looked at
// between the pieces; the program's end stops any read.
class TRestoreRead
{
public:
    explicit TRestoreRead(const QString &fileName)
    {
        RestoreState().readStopped = false;
        const qint64 size = QFileInfo(fileName).size();
        if (size > kCellarReadPieceBytes)
            progress_.emplace(kProgressRestoreRead, 0, kRestoreReadSteps, QStringLiteral("Reading"),
                              QStringLiteral("Reading ") + fileName, true);
    }
    // Asked after each piece, with the work done so far out of the whole; true stops the read.
    bool stop(qint64 done, qint64 whole)
    {
        bool cancelled = false;
        if (progress_) {
            progress_->step(whole > 0 ? int(std::min(done, whole) * kRestoreReadSteps / whole) : 0);
            cancelled = progress_->cancelled();
        }
        RestoreState().readStopped = cancelled || MainIsTerminated();
        return RestoreState().readStopped;
    }

private:
    std::optional<TIOCellarProgress> progress_;
};

// Hands take each line of a text (ending in LF, CR LF or CR; each byte one character) until it returns
// false. The file is read piece by piece, so memory holds one piece and one line, never every line; false
// when it cannot be read or the read was stopped.
bool restoreScanLines(const QString &fileName, const std::function<bool(const QString &)> &take)
{
    IOCellarWaitForBackupOf(fileName);
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) return false;
    TRestoreRead reading(fileName);
    QByteArray pending;
    bool afterCr = false;
    qint64 done = 0;
    for (;;) {
        const QByteArray piece = file.read(kCellarReadPieceBytes);
        if (file.error() != QFileDevice::NoError) return false;
        if (piece.isEmpty()) break;
        done += piece.size();
        qsizetype i = afterCr && piece.at(0) == '\n' ? 1 : 0;
        afterCr = false;
        qsizetype start = i;
        for (; i < piece.size(); ++i) {
            const char c = piece.at(i);
            if (c != '\n' && c != '\r') continue;
            pending.append(piece.constData() + start, i - start);
            if (!take(QString::fromLatin1(pending))) return true;
            pending.clear();
            if (c == '\r') {
                if (i + 1 == piece.size())
                    afterCr = true;
                else if (piece.at(i + 1) == '\n')
                    ++i;
            }
            start = i + 1;
        }
        pending.append(piece.constData() + start, piece.size() - start);
        if (reading.stop(done, file.size())) return false;
    }
    if (!pending.isEmpty()) take(QString::fromLatin1(pending));
    return true;
}

} // namespace

TDlgRestoreModel RestoreDialogModel(const QString &fileName, int &recordCount)
{
    std::array<bool, kRestoreItemCount + 1> found{};
    found[kRestoreRecords] = true;
    found[kRestoreLog] = true;
    found[kRestoreConsolidate] = true;
    found[kRestoreRenameWinesWithID] = true;
    recordCount = 0;
    RestoreState().readStopped = false;
    bool counting = true;
    const auto take = [&found, &counting, &recordCount](const QString &line) {
        const auto heading = std::find_if(std::begin(kHeadings), std::end(kHeadings), [&line](const THeading &h) {
            return line.startsWith(QLatin1String(h.text));
        });
        if (heading != std::end(kHeadings)) {
            found[heading->item] = true;
            return true;
        }
        if (line.startsWith(QLatin1String("EOF"))) counting = false;
        if (counting) ++recordCount;
        return true;
    };
    if (QFile::exists(fileName) && !restoreScanLines(fileName, take) && !RestoreState().readStopped)
        ErrorShowMessage(kErrorCannotRead, QStringLiteral("Cannot read ") + platform::UpperAscii(fileName));
    TDlgRestoreModel model;
    for (int i = 1; i <= kRestoreItemCount; ++i)
        model.item(TRestoreItem(i)) = {found[i], found[i]};
    model.item(kRestoreConsolidate) = model.item(kRestoreRecords);
    model.item(kRestoreRenameWinesWithID).checked = false;
    model.item(kRestoreCompleteConfig).checked = false;
    return model;
}

QString RestoreItemsText(const TDlgRestoreModel &model)
{
    QString letters;
    for (const TRestoreChoice &c : model.items)
        letters += c.checked ? QLatin1Char('Y') : QLatin1Char('N');
    return letters;
}

QString RestoreSelectItems(const QString &fileName, int &recordCount)
{
    const TDlgRestoreModel model = RestoreDialogModel(fileName, recordCount);
    if (RestoreState().readStopped) return QString();
    platform::DialogRequest request;
    request.caption = QStringLiteral("Restore Options");
    // Closing the dialog by any means continues with the boxes as they were left.
    const platform::TFormAnswer<TDlgRestoreModel> answer = platform::RunForm(kDlgRestoreForm, request, model);
    if (answer.payload.supportLabelClicked) RestoreSetSupportFlag();
    return RestoreItemsText(answer.payload);
}

int RestoreCountRecords(const QString &fileName)
{
    int count = 0;
    RestoreState().readStopped = false;
    if (!restoreScanLines(fileName, [&count](const QString &line) {
            if (line.startsWith(QLatin1String("EOF"))) return false;
            ++count;
            return true;
        }))
        return 0;
    return count;
}

QString RestoreCheckBackup(const QString &fileName)
{
    RestoreState().readStopped = false;
    IOCellarWaitForBackupOf(fileName);
    const QFileInfo info(fileName);
    if (!info.exists()) return QStringLiteral("the file does not exist");
    if (info.isDir()) return QStringLiteral("it is a folder");
    QFile probe(fileName);
    if (!probe.open(QIODevice::ReadOnly)) return probe.errorString();
    if (probe.size() == 0) return QStringLiteral("the file is empty");
    probe.close();
    TCellarFile file;
    TRestoreRead reading(fileName);
    switch (IOCellarReadCellarFile(fileName, file,
                                   [&reading](qint64 done, qint64 whole) { return reading.stop(done, whole); })) {
    case TCellarFileStatus::Ok:
        break;
    case TCellarFileStatus::Stopped:
        return QString();
    case TCellarFileStatus::TooLarge:
        return QStringLiteral("the file is too large to be a backup");
    default:
        return QStringLiteral("the file cannot be read");
    }
    if (platform::UpperAscii(file.header.marker) != platform::UpperAscii(QString::fromLatin1(kCellarFileMarker)))
        return QStringLiteral("it is not a backup of a cellar");
    if (!file.reachedEnd || file.recordLines.isEmpty())
        return QStringLiteral("the backup ends before its last section: it is damaged");
    return QString();
}

void RestoreCompleteConfigChanged(TDlgRestoreModel &model)
{
    const TRestoreChoice &config = model.item(kRestoreCompleteConfig);
    const bool globalsOff = config.enabled && config.checked;
    for (TRestoreItem i : kGlobalItems)
        model.item(i).enabled = !globalsOff;
}

void RestoreSetSupportFlag()
{
    RestoreState().supportFlag = true;
}

bool RestoreSupportFlag()
{
    return RestoreState().supportFlag;
}

bool RestoreReadStopped()
{
    return RestoreState().readStopped;
}
