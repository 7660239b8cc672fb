#include "QtPrintSystem.h"

// What the print module hands the program that loads it: the one name the
// module exports.
extern "C" Q_DECL_EXPORT PrintSystem *fernmoss_make_print_system()
{
    return new QtPrintSystem;
}
