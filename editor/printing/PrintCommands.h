#pragma once

struct EditorContext;

// Print: the whole text, at once, on the printer. When there is no printer
// or it fails, one message says so; the document is left as it was. The
// user may cancel a long print: nothing of it is printed then.
void PrintCommand(EditorContext &context);

// Printer Setup: the print-setup form of the printer dialog, on the printer
// that printing uses. A cancel and every failure pass silently.
void PrintSetupCommand(EditorContext &context);
