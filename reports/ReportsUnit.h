#pragma once

// Start and end of the reports subsystem: its part of the configuration pass (the reports list
// completed each time the configuration is read or written, and the rule of previous wines made) and the
// rules engine's place in the store's record events.
void ReportsUnitInit();
void ReportsUnitFinal();
