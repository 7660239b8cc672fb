#pragma once

#include <QString>

class QWidget;

// The system's "open" of a program, a document or an address: the named file
// is started as a separate process that the caller neither waits for nor
// watches. Nothing is reported back; when the file cannot be opened, the only
// report is whatever the system itself shows.
class ShellOpen
{
public:
    // How the started program's window is shown.
    enum ShowCommand { ShowNormal = 1 };

    virtual ~ShellOpen() = default;

    // owner: the window on whose behalf the file is opened.
    // operation: "open" (an empty operation means the same).
    // file: a program, a document or an address (http:, https:, mailto:).
    // parameters: what a started program is given, as it stands.
    // directory: the working directory of a started program.
    virtual void Open(QWidget *owner, const QString &operation, const QString &file,
                      const QString &parameters, const QString &directory, int showCommand) = 0;
};
