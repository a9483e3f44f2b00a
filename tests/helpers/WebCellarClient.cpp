// A child for the web cellar tests: one user of the cellar web service in the HOME it was started with,
// doing what the test writes on stdin, one command a line, and answering each on stdout:
//
//   make <name> <records>   a cellar of that many wines (and its transaction log) in the Cellars folder
//   open <name>             opens it as the user does: "opened <read-only 0|1>" and the messages shown
//   fetch <name>            opens a web cellar that may have no local copy yet; answers like open
//   change <row> ...        a new label for each row, as a modification of the record
//   save                    saves and waits for the web queue: "saved"
//   label <row>             "label <text>"
//   close                   closes the cellar (the web queue waited for): "closed"
//   quit
//
//   web_cellar_client <bootstrap address> <authority file> <account> <password>

#include "foundation/CellarRecord.h"
#include "foundation/FieldNames.h"
#include "foundation/Ini.h"
#include "foundation/IniSettings.h"
#include "foundation/Init.h"
#include "foundation/Logger.h"
#include "foundation/StrDate.h"
#include "foundation/StrListFile.h"
#include "foundation/Util.h"
#include "platform/Clock.h"
#include "platform/DialogService.h"
#include "store/IOCellar.h"
#include "store/IOCellarFields.h"
#include "store/IOCellarFile.h"
#include "store/IOCellarInternal.h"
#include "store/IOCellarLineCodec.h"
#include "store/IOCellarOpen.h"
#include "store/IOCellarSave.h"
#include "store/TransactionLog.h"
#include "web/WebCellar.h"
#include "web/WebQueue.h"

#include <QCoreApplication>
#include <QDir>
#include <QString>

#include <cstdio>
#include <iostream>
#include <string>
#include <unistd.h>

namespace
{

void say(const QString &text)
{
    const QByteArray line = text.toUtf8() + '\n';
    [[maybe_unused]] const ssize_t n = ::write(STDOUT_FILENO, line.constData(), size_t(line.size()));
}

QString cellarPath(const QString &name)
{
    return UtilFolders().DataDir + name;
}

TCellar wine(int row, const QString &label)
{
    TCellar r = BlankCellarRecord();
    IOCellarSetFieldText(QString(), r, 170_fn, 0, QStringLiteral("Winery %1").arg(row));
    IOCellarSetFieldText(QString(), r, 171_fn, 0, label);
    IOCellarSetFieldText(QString(), r, 172_fn, 0, QStringLiteral("Shiraz"));
    IOCellarSetFieldText(QString(), r, 169_fn, 0, QStringLiteral("2015"));
    IOCellarSetFieldText(QString(), r, 180_fn, 0, QStringLiteral("6"));
    r.wID = qint16(row);
    return r;
}

bool makeCellar(const QString &name, int records)
{
    IOCellarCellarLines().clear();
    IOCellarSetTitleLine(QString());
    TCellarFile file;
    QStringList lines{IOCellarCellarLines().value(0)};
    for (int row = 1; row <= records; ++row) {
        TCellar record = wine(row, QStringLiteral("Label"));
        lines << StrEscapeIfNeeded(IOCellarRecordToCsvLine(QString(), record, IOCellarCellarFileColumns()));
    }
    IOCellarCellarLines().clear();
    file.recordLines = lines;
    // As the store writes a cellar whose changes went to its transaction log.
    file.cellarLog = {QStringLiteral("See Logfile")};
    const QString path = cellarPath(name);
    if (!IOCellarWriteCellarFile(path, file)) return false;
    LogCreateLogfile(path);
    return true;
}

void changeLabel(int row)
{
    TCellar before;
    IOCellarReadRecord(QString(), before, row);
    TCellar after = before;
    IOCellarSetFieldText(QString(), after, 171_fn, 0, QStringLiteral("Changed %1").arg(row));
    LogSetBeforeRecord(before);
    IOCellarWriteRecord(QString(), after, row, true, true);
    LogSetAfterRecord(QString(), after, StrDate(platform::Today()));
}

QString label(int row)
{
    TCellar record;
    IOCellarReadRecord(QString(), record, row);
    return IOCellarGetFieldText(QString(), record, 171_fn, 0);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 5) return 2;
    UtilSetDefaultFolders();
    QDir().mkpath(UtilFolders().TempDir);
    QDir().mkpath(UtilFolders().LogDir);
    QDir().mkpath(UtilFolders().DataDir);
    LogInit();
    InitStartDate();
    InitUserFieldLabels();
    IniProgram().HideDecimalsAbove = QStringLiteral("99999");
    IniCellar().BackupDirectory = UtilFolders().BackupDir;
    IniProgram().WebServiceAddress = QString::fromLocal8Bit(argv[1]);
    IniProgram().WebAuthorityFile = QString::fromLocal8Bit(argv[2]);
    IniProgram().RazIdirizAccountName = QString::fromLocal8Bit(argv[3]);
    IniProgram().RazIdirizAccountPassword = QString::fromLocal8Bit(argv[4]);
    platform::ScriptedDialogs dialogs;
    platform::TDialogSeam::Install(&dialogs);
    WebInit();

    std::string input;
    while (std::getline(std::cin, input)) {
        const QStringList words = QString::fromStdString(input).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        const QString command = words.value(0);
        if (command == QLatin1String("make")) {
            say(makeCellar(words.value(1), words.value(2).toInt()) ? QStringLiteral("made") : QStringLiteral("failed"));
        } else if (command == QLatin1String("open")) {
            dialogs.clear();
            const bool opened = CellarUserOpenCellar(cellarPath(words.value(1)));
            QString shown;
            for (const platform::DialogRequest &r : dialogs.asked())
                shown += QLatin1Char(' ') + QString(r.text).replace(QLatin1Char('\n'), QLatin1Char(' '));
            say((opened ? QStringLiteral("opened ") : QStringLiteral("failed ")) +
                (IOCellarIsReadOnly() ? QStringLiteral("1") : QStringLiteral("0")) + shown);
        } else if (command == QLatin1String("fetch")) {
            dialogs.clear();
            const QString path = cellarPath(words.value(1));
            CellarUserOpenWebCellar(path);
            const bool opened = IOCellarIsOpen() && IOCellarFileName() == path;
            say((opened ? QStringLiteral("opened ") : QStringLiteral("failed ")) +
                (IOCellarIsReadOnly() ? QStringLiteral("1") : QStringLiteral("0")));
        } else if (command == QLatin1String("change")) {
            for (int i = 1; i < words.size(); ++i)
                changeLabel(words[i].toInt());
            say(QStringLiteral("changed"));
        } else if (command == QLatin1String("save")) {
            IOCellarSaveIfDirty(false);
            DoWebWaitWhileQueued();
            say(IOCellarIsDirty() ? QStringLiteral("dirty") : QStringLiteral("saved"));
        } else if (command == QLatin1String("label")) {
            say(QStringLiteral("label ") + label(words.value(1).toInt()));
        } else if (command == QLatin1String("close")) {
            IOCellarClose();
            DoWebWaitWhileQueued();
            say(QStringLiteral("closed"));
        } else if (command == QLatin1String("quit")) {
            break;
        }
        LogTraceAndFlush(QString());
    }
    WebFinal();
    platform::TDialogSeam::Install(nullptr);
    return 0;
}
