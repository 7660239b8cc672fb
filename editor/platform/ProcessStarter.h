#pragma once

#include <QString>

// Starts an executable by its path as a separate process, without arguments,
// and returns at once: the caller neither waits for the program nor watches
// it. A program that cannot be started throws a PlatformError whose
// description says which program and why.
class ProcessStarter
{
public:
    // How the started program's window is shown: normal size and position,
    // with the focus.
    enum WindowStyle { NormalFocus = 1 };

    virtual ~ProcessStarter() = default;

    // path: the executable, written the Windows way ("folder\name.exe").
    virtual void Start(const QString &path, int windowStyle) = 0;
};
