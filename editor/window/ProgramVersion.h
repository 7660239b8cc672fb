#pragma once

// The editor's version, maker and name: the program's own metadata on every
// platform, and its version resource on Windows (fernmoss.rc). Plain macros,
// so the resource compiler reads this file too.
#define FERNMOSS_VERSION_NUMBERS 1, 0, 0, 2056
#define FERNMOSS_VERSION_TEXT "1.00.2056"
#define FERNMOSS_COMPANY_NAME "Quernfield Software"
#define FERNMOSS_PRODUCT_NAME "Fernmoss"
