#pragma once

// The print dialog on the bottle tags of the wines selected in the cellar grid.
void MainPrintSelectedTags();
