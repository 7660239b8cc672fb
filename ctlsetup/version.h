#pragma once

// The utility's version, shared by the program and its Windows version
// resource.
#define CTLSETUP_VERSION_NUMBERS 1, 0, 0, 0
#define CTLSETUP_VERSION_TEXT "1.00"
