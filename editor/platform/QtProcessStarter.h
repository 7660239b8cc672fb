#pragma once

#include "ProcessStarter.h"

// Starts programs detached with QProcess. The path is taken apart at its last
// backslash into the folder and the program's name; off Windows the name
// loses its ".exe", so "folder\fernmoss.exe" starts "folder/fernmoss". The
// program gets an empty argument list and no shell is involved, so blanks or
// shell characters in the folder never split it or change what is run.
class QtProcessStarter : public ProcessStarter
{
public:
    void Start(const QString &path, int windowStyle) override;

    // The program that Start runs for a path given the Windows way.
    static QString NativeProgram(const QString &path);
};
