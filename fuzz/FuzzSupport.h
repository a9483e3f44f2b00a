#pragma once

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>

// What every fuzz target shares: a private HOME with the program folders, dialogs that answer Cancel
// without keeping what was asked, a fixed clock, and every module back at its start for each input.
namespace fuzz
{

// Call first for every input.
void StartInput();
// The work folder of this process; each target writes the same few names in it, input after input.
QString WorkFolder();
QString WriteInput(const QString &name, const QByteArray &bytes);
inline QByteArray Bytes(const uint8_t *data, size_t size)
{
    return QByteArray(reinterpret_cast<const char *>(data), qsizetype(size));
}

} // namespace fuzz
