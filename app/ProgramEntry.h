#pragma once

// Program entry: module start-up in order, the main window and its event loop, shut-down in reverse.
// SIGTERM and SIGINT close the main window as the user would, and the program ends with status 0.
int BroskRun(int argc, char **argv);
