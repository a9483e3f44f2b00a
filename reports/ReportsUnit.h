#pragma once

// Start and end of the reports subsystem: its part of the configuration pass (the reports list
// completed each time the configuration is read or written).
void ReportsUnitInit();
void ReportsUnitFinal();
