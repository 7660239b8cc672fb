#include "PrintCommands.h"

#include "EditorContext.h"
#include "PrintText.h"
#include "platform/StepGuard.h"

void PrintCommand(EditorContext &context)
{
    try {
        Hourglass busy(context.mousePointer);
        PrintText(context, context.txtNote.Text());
    } catch (const PlatformError &error) {
        context.messageBox.Show(error.description, MessageBox::OkWarning);
    }
}

void PrintSetupCommand(EditorContext &context)
{
    StepGuard guard;
    guard.run([&] {
        context.CMDialog1.Flags = CommonDialog::PrintSetup;
        context.CMDialog1.ShowPrinter();
    });
}
