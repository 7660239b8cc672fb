#pragma once

#include "CommonDialog.h"
#include "PrinterSource.h"

class QWidget;

// The standard dialogs, each modal to the given window: the file dialogs are
// the desktop's own where its portal offers them, the others Qt's own. The printer dialog works on the one printer the
// editor prints with, so what the user sets there is what printing uses.
//
// The file dialogs list the six file types by their labels while matching
// their patterns. Open accepts only an existing file; Save takes any name as
// typed, without adding an extension, and asks before an existing file is
// chosen. The colour and file dialogs ignore Flags; the font dialog always
// offers the effects and a colour.
class QtCommonDialog : public CommonDialog
{
public:
    QtCommonDialog(QWidget *parent, PrinterSource printer);

    void ShowOpen() override;
    void ShowSave() override;
    void ShowColor() override;
    void ShowFont() override;
    // With the PrintSetup flag: the printer and its page set-up, confirmed
    // with OK. Without it: the print dialog, which also offers pages and
    // copies. Where no printer is installed, printing to a PDF file is
    // offered.
    void ShowPrinter() override;

private:
    void showFileDialog(bool open);

    QWidget *m_parent;
    PrinterSource m_printer;
};
