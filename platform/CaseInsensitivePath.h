#pragma once

#include <QString>

namespace platform
{

// Finds the real spelling of a path on a file system that honours letter case: each part is looked up
// in its folder, exactly first, then with the letters a to z compared without case. Parts from the first
// one that cannot be found onward are kept as given, so the result of a missing file is still a usable
// path to create it under.
QString ResolvePathNoCase(const QString &path);

} // namespace platform
