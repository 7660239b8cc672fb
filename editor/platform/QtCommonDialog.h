#pragma once

#include "CommonDialog.h"
#include "PrintSystem.h"

class QWidget;

// The standard dialogs, each modal to the given window: the file dialogs are
// the desktop's own where its portal offers them, the printer dialog the
// print system's, the others Qt's own.
//
// The file dialogs list the six file types by their labels while matching
// their patterns. Open accepts only an existing file; Save takes any name as
// typed, without adding an extension, and asks before an existing file is
// chosen. The colour and file dialogs ignore Flags; the font dialog always
// offers the effects and a colour.
class QtCommonDialog : public CommonDialog
{
public:
    QtCommonDialog(QWidget *parent, PrintSystemSource printSystem);

    void ShowOpen() override;
    void ShowSave() override;
    void ShowColor() override;
    void ShowFont() override;
    // The print system's printer dialog, in its set-up form with the
    // PrintSetup flag.
    void ShowPrinter() override;

private:
    void showFileDialog(bool open);

    QWidget *m_parent;
    PrintSystemSource m_printSystem;
};
