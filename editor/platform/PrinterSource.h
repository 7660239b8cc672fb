#pragma once

#include <functional>

class QPrinter;

// The editor's one printer, asked for where it is used: the window makes it
// on first use, because making a printer loads the print system, which the
// start of the program need not wait for.
using PrinterSource = std::function<QPrinter &()>;
