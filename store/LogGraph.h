#pragma once

#include <QString>

#include <array>

// Monthly figures of the last twelve months from the open cellar's transaction log, for the graphs.

// Rows and columns count from 1 (index 0 unused). Row r (1 to 12) is the month 12 - r months before the
// current one; rows 13 and 14 are only cleared. Columns 1 to 5 are the colours Red, White, Blush,
// Sparkling and Other; column 6 is the figure of all colours.
using TLogGraphTable = std::array<std::array<float, 7>, 15>;

// mode: 'B' bottles, 'V' (or 'A') values; any other letter leaves the table cleared. direction: "+"
// additions only, "-" removals only, " " the net change. With no cellar open the table is left as given.
void LogGraph(char mode, const QString &direction, TLogGraphTable &table);
