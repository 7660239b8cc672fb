#pragma once

#include "ShellOpen.h"

// Opens through Qt: addresses and documents go to the desktop's handler for
// them, programs are started detached with QProcess.
//
// A program is looked up on the search path, as named and, for names written
// with the ".exe" of Windows, also without it. It is started only when it is
// found and the working directory exists; otherwise nothing happens, as when
// the system cannot find what it was asked to open. The parameters reach the
// program as one argument, exactly as given: no shell is involved, so nothing
// in a file name can change what is run.
class QtShellOpen : public ShellOpen
{
public:
    void Open(QWidget *owner, const QString &operation, const QString &file,
              const QString &parameters, const QString &directory, int showCommand) override;
};
