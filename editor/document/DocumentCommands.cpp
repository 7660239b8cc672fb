#include "DocumentCommands.h"

#include "DocumentTitle.h"
#include "EditorContext.h"
#include "RecentFiles.h"
#include "TextFile.h"
#include "platform/StepGuard.h"

namespace {

bool IsUntitled(const EditorContext &context)
{
    return context.caption.Caption() == UntitledTitle;
}

// The save question about the document, answered Yes, No or Cancel.
int AskToSaveChanges(EditorContext &context)
{
    const QString prompt = QStringLiteral("The text in '") + DocumentName(context.caption.Caption())
                           + QStringLiteral("' has changed.\r\nDo you want to save the changes?");
    return context.messageBox.Show(prompt, MessageBox::YesNoCancelQuestion, QStringLiteral("Save Dialog"));
}

// The second safeguard of New and Open: a document still modified after the
// prompt (Yes, then no name given or the write failed) is saved once more,
// and the command goes on only when that save succeeds.
bool DocumentKept(EditorContext &context)
{
    return context.document.DocumentModified && !SaveDocument(context);
}

// The chosen file becomes the document and goes on the recent-file list,
// unless the user cancelled the read.
void ReadChosenFile(EditorContext &context, const QString &path)
{
    if (ReadTextFile(context, path))
        AddRecentFile(context, path);
}

} // namespace

void PromptToSave(EditorContext &context)
{
    if (!context.document.DocumentModified)
        return;
    switch (AskToSaveChanges(context)) {
    case MessageBox::Cancel:
        context.document.SaveCancelled = true;
        break;
    case MessageBox::Yes:
        SaveDocument(context);
        break;
    case MessageBox::No:
        context.document.DocumentModified = false;
        break;
    }
}

bool SaveDocument(EditorContext &context)
{
    const QString path = IsUntitled(context) ? AskSaveName(context, QString())
                                             : DocumentName(context.caption.Caption());
    const bool written = !path.isEmpty() && WriteTextFile(context, path);
    context.txtNote.SetFocus();
    return written;
}

QString AskSaveName(EditorContext &context, const QString &initialName)
{
    StepGuard guard;
    guard.run([&] {
        context.CMDialog1.FileName = initialName;
        context.CMDialog1.ShowSave();
    });
    if (guard.lastError() == kDialogCancelled)
        return QString();
    return context.CMDialog1.FileName;
}

bool PromptCancelled(EditorContext &context)
{
    context.document.SaveCancelled = false;
    PromptToSave(context);
    if (!context.document.SaveCancelled)
        return false;
    context.document.SaveCancelled = false;
    return true;
}

void NewDocument(EditorContext &context)
{
    if (DocumentKept(context))
        return;
    context.txtNote.SetText(QString());
    // The new text is the editor's own: it is saved in UTF-8, whatever the
    // previous file held.
    context.document.encoding = FileEncoding::Utf8;
    context.document.fileStamp.reset();
    context.caption.SetCaption(UntitledTitle);
    context.txtNote.SetFocus();
}

void OpenDocument(EditorContext &context)
{
    if (DocumentKept(context))
        return;
    StepGuard guard;
    guard.run([&] {
        context.CMDialog1.FileName = QString();
        context.CMDialog1.ShowOpen();
    });
    if (guard.lastError() == kDialogCancelled)
        return;
    const QString path = context.CMDialog1.FileName;
    // A dialog that failed without a name chose nothing; an empty path in
    // the list would hide the whole list at the next start.
    if (path.isEmpty())
        return;
    ReadChosenFile(context, path);
}

void NewCommand(EditorContext &context)
{
    if (!PromptCancelled(context))
        NewDocument(context);
}

void OpenCommand(EditorContext &context)
{
    if (!PromptCancelled(context))
        OpenDocument(context);
}

void OpenFileCommand(EditorContext &context, const QString &path)
{
    if (!PromptCancelled(context) && !DocumentKept(context))
        ReadChosenFile(context, path);
}

void SaveCommand(EditorContext &context)
{
    SaveDocument(context);
}

void SaveAsCommand(EditorContext &context)
{
    const QString initialName = IsUntitled(context) ? QStringLiteral("Untitled.txt")
                                                    : DocumentName(context.caption.Caption());
    const QString path = AskSaveName(context, initialName);
    if (path.isEmpty())
        return;
    // Only a name that now holds the file goes on the list.
    if (WriteTextFile(context, path))
        AddRecentFile(context, path);
}

bool QueryClose(EditorContext &context)
{
    if (!context.document.DocumentModified)
        return true;
    switch (AskToSaveChanges(context)) {
    case MessageBox::Cancel:
        return false;
    case MessageBox::Yes:
        return SaveDocument(context);
    default:
        return true;
    }
}
