#pragma once

#include <QString>
#include <QtGlobal>

class QFile;

// A buffered reader of the 8-bit line format with a 1,024-byte buffer of its own: several instances
// can read several files at once, one file each (an instance is not for two threads at once).
class TStrBuffer
{
public:
    static constexpr int kBufferSize = 1024;

    // The next line: a leading "?" dropped, "+" adds 128 to the next byte, "\" takes the next byte
    // literally, a byte >= 128 ends a compressed line; "&#n;" references are left in the line.
    void BufReadLn(QFile &file, QString &line);
    // Lines before the first "EOF" line (or the end); 0 for a missing file and for 120,000 lines or more.
    int BufFastLinesTilFirstEOF(const QString &sFilename);
    // The lines up to and including the first "EOF" line, each followed by CR LF.
    QString BufFastReadFromFile(const QString &sFilename);
    // The next byte, refilling the buffer when it is used up; more is false at the end of the file.
    void BufReadByte(QFile &file, quint8 &byte, bool &more);
    void BufClear();

    quint8 BufBuffer[kBufferSize] = {};
    qint32 BufiBufferIndex = 0;
    // Valid bytes in the buffer; 0 at the end of the file; -1 forces a refill before the first read.
    qint32 BufiBytesInBuffer = 0;
    quint8 BufReadLnPreviousCh = 0;
    // Set when a read of the file failed (the reader then behaves as at the end of the file).
    bool BufReadFailed = false;
};
