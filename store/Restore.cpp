#include "store/Restore.h"

#include "foundation/Confirm.h"
#include "platform/ModuleState.h"
#include "platform/RtlText.h"
#include "store/IOCellarFile.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <algorithm>

namespace
{

struct TRestoreState {
    bool supportFlag = false;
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

// The lines of a text, ending in LF, CR LF or CR; each byte one character. False when it cannot be read.
bool readLines(const QString &fileName, QStringList &lines)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) return false;
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) return false;
    qsizetype start = 0;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (bytes.at(i) != '\n' && bytes.at(i) != '\r') continue;
        lines.append(QString::fromLatin1(bytes.mid(start, i - start)));
        if (bytes.at(i) == '\r' && i + 1 < bytes.size() && bytes.at(i + 1) == '\n') ++i;
        start = i + 1;
    }
    if (start < bytes.size()) lines.append(QString::fromLatin1(bytes.mid(start)));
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
    QStringList lines;
    if (QFile::exists(fileName) && !readLines(fileName, lines))
        ErrorShowMessage(kErrorCannotRead, QStringLiteral("Cannot read ") + platform::UpperAscii(fileName));
    bool counting = true;
    for (const QString &line : lines) {
        const auto heading = std::find_if(std::begin(kHeadings), std::end(kHeadings), [&line](const THeading &h) {
            return line.startsWith(QLatin1String(h.text));
        });
        if (heading != std::end(kHeadings)) {
            found[heading->item] = true;
            continue;
        }
        if (line.startsWith(QLatin1String("EOF"))) counting = false;
        if (counting) ++recordCount;
    }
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
    platform::DialogRequest request;
    request.caption = QStringLiteral("Restore Options");
    // Closing the dialog by any means continues with the boxes as they were left.
    const platform::TFormAnswer<TDlgRestoreModel> answer = platform::RunForm(kDlgRestoreForm, request, model);
    if (answer.payload.supportLabelClicked) RestoreSetSupportFlag();
    return RestoreItemsText(answer.payload);
}

int RestoreCountRecords(const QString &fileName)
{
    QStringList lines;
    if (!readLines(fileName, lines)) return 0;
    const auto eof = std::find_if(lines.cbegin(), lines.cend(),
                                  [](const QString &line) { return line.startsWith(QLatin1String("EOF")); });
    return int(eof - lines.cbegin());
}

QString RestoreCheckBackup(const QString &fileName)
{
    const QFileInfo info(fileName);
    if (!info.exists()) return QStringLiteral("the file does not exist");
    if (info.isDir()) return QStringLiteral("it is a folder");
    QFile probe(fileName);
    if (!probe.open(QIODevice::ReadOnly)) return probe.errorString();
    if (probe.size() == 0) return QStringLiteral("the file is empty");
    probe.close();
    TCellarFile file;
    switch (IOCellarReadCellarFile(fileName, file)) {
    case TCellarFileStatus::Ok:
        break;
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
