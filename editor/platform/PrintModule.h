#pragma once

#include "PrintSystem.h"

#include <memory>

// The print system in a module of its own, loaded when it is first asked
// for: the print system's libraries (the print server's client, its
// network security and accounts) take memory and time at every start, and
// most sessions never print. Installed beside the program; in a build, the
// module is in the same place relative to the program.
class PrintModule
{
public:
    PrintModule();
    ~PrintModule();
    PrintModule(const PrintModule &) = delete;
    PrintModule &operator=(const PrintModule &) = delete;

    // Loads the module on the first call. A module that cannot be loaded
    // throws a PlatformError with the code PrintSurface::NoPrinter, saying
    // why; the next call tries again.
    PrintSystem &System();

private:
    std::unique_ptr<PrintSystem> m_system;
};
