#pragma once

#include <memory>

class TMainForm;

// Program entry: module start-up in order, the main window and its event loop, shut-down in reverse.
// SIGTERM and SIGINT close the main window as the user would, and the program ends with status 0.
int BroskRun(int argc, char **argv);

// One run of the program inside a process whose QApplication and dialog service already exist, without
// an event loop of its own: creating it starts the modules and shows the main window; destroying it
// (after the window was closed) writes the settings, removes the window and stops the modules.
class TProgramRun
{
public:
    TProgramRun();
    ~TProgramRun();
    TProgramRun(const TProgramRun &) = delete;
    TProgramRun &operator=(const TProgramRun &) = delete;

    TMainForm &MainForm() const;

private:
    struct TParts;
    std::unique_ptr<TParts> parts_;
};
