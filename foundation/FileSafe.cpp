#include "foundation/FileSafe.h"

#include "foundation/Confirm.h"
#include "platform/AtomicFile.h"

bool FileSaveText(const QString &fileName, const QString &text)
{
    QString body = text;
    if (!body.isEmpty() && !body.contains(QLatin1Char('\r')))
        body += QLatin1String("\r\n");
    if (platform::WriteFileAtomically(fileName, body.toUtf8()))
        return true;
    ErrorShowMessage(0, QStringLiteral("Cannot save ") + fileName);
    return false;
}
