#pragma once

#include <QString>

class MessageBox;
class ProcessStarter;

// Starts another copy of the editor, "fernmoss.exe" in the program's own
// folder, with no argument, and returns without waiting for it. The running
// copy is left as it was; when the start fails, the user is told so in one
// message and nothing else happens.
void StartNewWindow(ProcessStarter &processes, MessageBox &messageBox, const QString &programFolder);
