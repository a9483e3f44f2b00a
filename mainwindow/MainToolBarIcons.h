#pragma once

#include <QIcon>
#include <QStyle>

// The tool buttons' standard pictures. The style reads every size of a picture when the icon is made, though
// a button draws one: where the pictures are the style's own files, the icon given here reads each size file
// when a button first draws at that size, with the pixels, sizes and modes of the style's icon. Elsewhere
// (another style, an icon theme, a picture the style draws) it is the style's icon.
QIcon MainToolBarStandardIcon(QStyle *style, QStyle::StandardPixmap which);
