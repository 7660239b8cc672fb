#pragma once

#include "PrintSurface.h"

#include <functional>

class QWidget;

// The editor's one printer and what works on it: the surface that prints
// on it, and the printer dialog that sets it up, so that what the user sets
// there is what printing uses.
class PrintSystem
{
public:
    virtual ~PrintSystem() = default;

    virtual PrintSurface &Surface() = 0;
    // The printer dialog, modal to `parent`. With `setupOnly`, the printer
    // and its page set-up, confirmed with OK; else the print dialog, which
    // also offers pages and copies. Where no printer is installed, printing
    // to a PDF file is offered. A cancelled dialog throws a PlatformError
    // with the code kDialogCancelled.
    virtual void ShowPrinterDialog(QWidget *parent, bool setupOnly) = 0;
};

// The print system, asked for where it is used (PrintModule loads it then).
using PrintSystemSource = std::function<PrintSystem &()>;
