#include "foundation/StrListFile.h"

#include <QFile>

QStringList FileLoadLines(const QString &fileName)
{
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = f.readAll();
    QStringList lines = QString::fromUtf8(bytes).split(QLatin1Char('\n'));
    for (QString &l : lines)
        if (l.endsWith(QLatin1Char('\r')))
            l.chop(1);
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

QString FileLoadText(const QString &fileName)
{
    QString text;
    for (const QString &line : FileLoadLines(fileName))
        text += line + QLatin1String("\r\n");
    return text;
}
