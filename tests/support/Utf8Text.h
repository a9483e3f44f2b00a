#pragma once

#include <QString>

// A text from a UTF-8 literal: how the tests write accents and other characters beyond ASCII.
inline QString u(const char *utf8)
{
    return QString::fromUtf8(utf8);
}
