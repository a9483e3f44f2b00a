#pragma once

// The store's one-second tick: the autosave countdown, the dirty cellar saved and the local backup copy
// written when it runs out.

// Ticks until the next autosave; set from "Cellar Autosave Minutes" (empty: 5) times 60.
void IOCellarSetAutosaveCountdown(int ticks);
int IOCellarAutosaveCountdown();
// The autosave minutes setting in ticks.
int IOCellarAutosaveTicks();

// Skips its step (the countdown kept, so the next tick retries) while a save or sort holds the guard,
// another store procedure runs or an import runs.
void IOCellarAutosaveTick();
