/*
 * Enters the update check in the main window's operation table and sends wine-name contributions
 * out as information posts. MainMakerInstall gives the contribution seam a sender and sets the
 * contribution address; the sender's Send then passes subject and body to the web layer and judges
 * success from the first CSV item of the reply.
 */
#include "mainwindow/MainMakerCommands.h"

#include "foundation/Logger.h"
#include "foundation/Main.h"
#include "foundation/MainTimer.h"
#include "foundation/StrCsv.h"
#include "mainwindow/MainContribute.h"
#include "web/WebSupport.h"
#include "web/WebUpdate.h"

namespace
{

// A contribution counts as sent only when the information page answered "0".
class TInformationPostSender : public TContributionSender
{
public:
    bool Send(const QString &address, const QString &subject, const QString &body) override
    {
        Q_UNUSED(address); // the information post knows its page
        const QString reply = WebSendInformation(subject, body);
        LogTrace(QStringLiteral("Contribution reply ") + StrCSVItem(0, reply));
        return StrCSVItem(0, reply) == QLatin1String("0");
    }
};

void checkForUpdateNow()
{
    // The guard spans the whole check; when the command counter cannot be entered, the check is
    // dropped without a message.
    TMainBusyGuard busy(MainState().MainCommandCounter);
    if (!busy.entered()) return;
    WebCheckForUpdateNow();
}

} // namespace

void MainMakerOperations(TMainOperationTable &table)
{
    table[QStringLiteral("DoMainCheckwebforversionupdatesClick")] = [](TMainEvent &) { checkForUpdateNow(); };
}

void MainMakerAddressMissing(const QString &command)
{
    LogTrace(QStringLiteral("No address configured: ") + command);
    MainUpdateStatus(QLatin1Char('"') + command + QStringLiteral("\" is unavailable: no address is configured"));
}

void MainMakerInstall()
{
    // Static because the seam receives the sender's address, which must stay valid after this
    // function returns.
    static TInformationPostSender sender;
    TContributionSenderSeam::Install(&sender);
    MainSetContributionAddress(WebInformationPageAddress());
}
