#pragma once

#include <QString>

class QWidget;
class ShellOpen;

// Starts the system's control registration tool for one control file, given
// by its bare name: the tool finds it in the system folder it is started in.
// Returns at once; the tool reports success or failure in a message of its own.
void RegisterControl(ShellOpen &shell, QWidget *owner, const QString &controlFile);
