#pragma once

// The store's ticks, start and end. The one-second tick counts the autosave down (the dirty cellar saved and
// the local backup copy written when it runs out), queues the synchronisation of an open web cellar and
// shows one failed web reply per tick.

// Ticks until the next autosave; set from "Cellar Autosave Minutes" (empty: 5) times 60.
void IOCellarSetAutosaveCountdown(int ticks);
int IOCellarAutosaveCountdown();
// The autosave minutes setting in ticks.
int IOCellarAutosaveTicks();

// Skips its autosave step (the countdown kept, so the next tick retries) while a save or sort holds the
// guard, another store procedure runs or an import runs. The synchronisation countdown (120 ticks at start,
// then 60) runs only while a web cellar is open; a read-only one is never synchronised.
void IOCellarAutosaveTick();
int IOCellarSyncCountdown();
// The 100 ms tick: no background record work is ever requested of it.
void IOCellarTick();

// When the main window closes: the cellar saved, the web queue waited for, the cellar closed.
void IOCellarCloseOnExit();
// The store's start: its lists, the record access order, the foundation's queries and the autosave countdown
// that reading the configuration sets; IOCellarTerminate is run when the application's event loop ends.
void IOCellarInit();
// Program termination: marks the program as closing (as the main window's close request does) and lets the
// termination go on.
void IOCellarTerminate();
// The store's end: queued web steps run here, at most 900 passes of the drain step (100 ms).
void IOCellarFinal();
void IOCellarSetFinalDrainStep(int milliseconds);
