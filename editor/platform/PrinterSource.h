#pragma once

#include <functional>

class QPrinter;

// The printer a print surface prints on, asked for where it is used.
using PrinterSource = std::function<QPrinter &()>;
