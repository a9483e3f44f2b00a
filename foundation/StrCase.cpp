#include "foundation/StrCase.h"

QString StrScramble(const QString &text, int)
{
    static const ushort kKeys[] = {3, 9, 1, 14, 8, 2, 10, 4, 12, 6, 13, 5, 11, 7, 15, 0};
    QString out = text;
    for (int i = 0; i < out.size(); ++i)
        out[i] = QChar(ushort(out.at(i).unicode() ^ kKeys[i % 16]));
    return out;
}
