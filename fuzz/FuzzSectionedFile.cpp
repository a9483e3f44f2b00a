// Sectioned files (every cellar, backup, log and reference list), the buffered line reader and the plain
// text-file loaders.
#include "FuzzSupport.h"

#include "foundation/StrBuffer.h"
#include "foundation/StrListFile.h"

#include <QFile>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::StartInput();
    const QString file = fuzz::WriteInput(QStringLiteral("sections.dat"), fuzz::Bytes(data, size));
    QString headers[8];
    QStringList lists[8];
    QList<TStrListLoadSection> sections;
    for (int i = 0; i < 8; ++i)
        sections.append({&headers[i], &lists[i]});
    QString textHeader = QStringLiteral("Text");
    QString text;
    const int mode = size > 0 ? data[0] & 1 : 0;
    StrListLoad(file, sections, &textHeader, &text, mode, true, mode == 1);
    QString header;
    QStringList list;
    StrListLoadFromFile(file, header, list);
    for (const QString &line : list)
        StrDecodeIfAny(line);
    FileLoadLines(file);
    // The line counter waits 50 ms for a writer before it reads: its reading is the same as this one's.
    TStrBuffer buffer;
    buffer.BufFastReadFromFile(file);
    QFile opened(file);
    if (opened.open(QIODevice::ReadOnly)) {
        buffer.BufClear();
        QString line;
        for (int i = 0; i < 100000 && buffer.BufiBytesInBuffer != 0 && !buffer.BufReadFailed; ++i)
            buffer.BufReadLn(opened, line);
    }
    return 0;
}
