#pragma once

// The main window's side of the web accounts: its web cellar command and the new-cellar and save-as
// commands reach the web cellar dialog and the login, and the dialog reaches the window's opening and
// saving of web cellars and its help pages.
void MainInstallWebAccountNeighbours();
void MainRemoveWebAccountNeighbours();
