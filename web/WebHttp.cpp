/*
 * Picks the target file, leaves the fetch to the platform's HTTP layer and reports success only
 * for Fetched; of the other results, Refused alone is logged.
 */
#include "web/WebHttp.h"

#include "foundation/Logger.h"
#include "foundation/Util.h"
#include "platform/Http.h"

bool WebHttpGetToFile(const QString &address, const QString &file)
{
    const QString target = file.isEmpty() ? UtilFolders().TempDir + QStringLiteral("TempWeb.txt") : file;
    const platform::HttpResult result = platform::HttpGetToFile(address, target);
    if (result == platform::HttpResult::Refused) LogTrace(QStringLiteral("WebHttpGetToFile refused ") + address);
    return result == platform::HttpResult::Fetched;
}
