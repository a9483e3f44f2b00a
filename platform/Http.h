#pragma once

#include <QString>

namespace platform
{

enum class HttpResult { Fetched, Refused, Failed };

// Fetches an https address into a file, with certificate and host checks; any other address is
// refused. On failure the file is deleted. Never raises.
HttpResult HttpGetToFile(const QString &address, const QString &file);

} // namespace platform
