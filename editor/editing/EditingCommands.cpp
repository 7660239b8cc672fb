#include "EditingCommands.h"

#include "EditorContext.h"
#include "platform/StepGuard.h"

#include <QTextBoundaryFinder>

#include <optional>

namespace {

// The units of a paste long enough to show that the editor is busy.
constexpr qsizetype kLongPaste = 1024 * 1024;

// Puts the selected text on the clipboard, by reference where the text area
// hands it out so. A clipboard that refuses it is told to the user; the
// answer says whether the text got there.
bool CopySelection(EditorContext &context)
{
    StepGuard guard;
    guard.run([&] { context.clipboard.SetData(context.txtNote.SelData()); });
    if (guard.failed())
        context.messageBox.Show(guard.lastDescription(), MessageBox::OkWarning);
    return !guard.failed();
}

// Selects the character after the caret as a reader sees it: a line break
// (CR LF as one), a letter with its combining marks, a whole flag or emoji
// sequence. A few units are looked at first, more only while the character
// may go on past them.
void SelectNextCharacter(TextArea &txtNote)
{
    for (qsizetype ahead = 8;; ahead *= 2) {
        txtNote.SetSelLength(ahead);
        const QString text = txtNote.SelText();
        QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
        const qsizetype end = finder.toNextBoundary();
        const bool textEnds = txtNote.SelStart() + text.size() >= txtNote.TextLength();
        if (end < text.size() || textEnds || ahead >= 1024) {
            txtNote.SetSelLength(qMax<qsizetype>(end, 0));
            return;
        }
    }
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

// A long paste shows the hourglass, and the progress once it promises to
// last: the window repaints meanwhile. An empty clipboard pastes "".
void PasteText(EditorContext &context)
{
    const QMimeData *data = context.clipboard.GetData();
    const QMimeData nothing;
    const QMimeData &pasted = data ? *data : nothing;
    std::optional<Hourglass> hourglass;
    if (context.txtNote.DataTextLength(pasted) >= kLongPaste)
        hourglass.emplace(context.mousePointer);
    context.txtNote.SetSelData(pasted);
}

// A CR on its own is a line break of its own in a text that holds only CR
// breaks, so only a CR followed by LF takes the next character with it. At
// the end of the text nothing can be selected, so nothing is deleted.
void DeleteForward(EditorContext &context)
{
    TextArea &txtNote = context.txtNote;
    if (txtNote.SelLength() == 0)
        SelectNextCharacter(txtNote);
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
