/*
 * Names the print job after the document's file, prints the text area's whole text under a
 * cancellable hourglass and shows any printer failure as a warning; printer setup opens the
 * dialog's print-setup form inside a StepGuard.
 */
#include "PrintCommands.h"

#include "EditorContext.h"
#include "document/DocumentTitle.h"
#include "PrintText.h"
#include "platform/StepGuard.h"

#include <QFileInfo>

void PrintCommand(EditorContext &context)
{
    try {
        // Scoped to the try block, so the hourglass is gone before any failure message appears.
        Hourglass busy(context.mousePointer, Hourglass::Cancellable);
        // The job is named after the document: its file's name, or
        // "Untitled".
        context.printer.SetDocumentName(QFileInfo(DocumentName(context.caption.Caption())).fileName());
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
