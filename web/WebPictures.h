#pragma once

#include "store/TListRecord.h"

#include <QString>

// The picture requests of the service: the list of a wine's candidate pictures and one picture's bytes,
// both URL-style posts to the page endpoint. Names and bytes from the service are checked before a file
// is written: only an image extension is taken from its name, and only bytes that decode as a picture
// within the size limit are kept.

// The wine's fields of a picture request: "cc", "searchfor", "id", "height", "width" as a CSV text of
// "name=value" items.
QString WebImageWineFields(TListRecord &record, int height, int width);

// The candidate list: the reply (URL-decoded), the endpoint loader's failure line, or empty.
QString WebImageGetMulti(TListRecord &record, int height, int width, int page);
// One picture written as a file: the wine's own when select is set (the other sizes are deleted then), a
// wine picture for a negative page, else the Temp folder's preview "wine image". The path, or empty.
QString WebImageGet(TListRecord &record, int height, int width, const QString &sizeSuffix, int page, bool select);

// The hex text of a reply as bytes when it is a picture to keep; empty otherwise.
QByteArray WebImagePictureBytes(const QString &hex);
