#include "EditingCommands.h"

#include "EditorContext.h"
#include "platform/StepGuard.h"

namespace {

// Puts the selected text on the clipboard. A clipboard that refuses it is
// told to the user; the answer says whether the text got there.
bool CopySelection(EditorContext &context)
{
    StepGuard guard;
    guard.run([&] { context.clipboard.SetText(context.txtNote.SelText()); });
    if (guard.failed())
        context.messageBox.Show(guard.lastDescription(), MessageBox::OkWarning);
    return !guard.failed();
}

// Whether the two characters after the caret are deleted as one: the CR LF
// pair of a line break, or the two halves of one character.
bool IsOneCharacter(const QString &pair)
{
    return pair == QLatin1String("\r\n")
        || (pair.size() == 2 && pair.at(0).isHighSurrogate() && pair.at(1).isLowSurrogate());
}

} // namespace

void UndoEdit(EditorContext &context)
{
    context.keystrokes.Send(Qt::CTRL | Qt::Key_Z);
    context.txtNote.SetFocus();
}

void CopyText(EditorContext &context)
{
    CopySelection(context);
}

// The selection is removed only once it is safely on the clipboard.
void CutText(EditorContext &context)
{
    if (CopySelection(context))
        context.txtNote.SetSelText(QString());
}

void PasteText(EditorContext &context)
{
    context.txtNote.SetSelText(context.clipboard.GetText());
}

// A CR on its own is a line break of its own in a text that holds only CR
// breaks, so only a CR followed by LF takes the next character with it. At
// the end of the text nothing can be selected, so nothing is deleted.
void DeleteForward(EditorContext &context)
{
    TextArea &txtNote = context.txtNote;
    if (txtNote.SelLength() == 0) {
        txtNote.SetSelLength(2);
        if (!IsOneCharacter(txtNote.SelText()))
            txtNote.SetSelLength(1);
    }
    txtNote.SetSelText(QString());
    txtNote.SetFocus();
}

void SelectAll(EditorContext &context)
{
    context.txtNote.SetSelStart(0);
    context.txtNote.SetSelLength(context.txtNote.TextLength());
}

void InsertTimeDate(EditorContext &context)
{
    context.txtNote.SetSelText(context.clock.GeneralDateText());
}
