#include "FindNextMatch.h"

#include "EditorContext.h"

void FindNextMatch(EditorContext &context)
{
    SearchState &search = context.search;
    TextArea &txtNote = context.txtNote;

    // A search repeated from the place where the last one ended moves on by
    // one character, so that it neither finds the same occurrence again nor
    // skips one that overlaps it.
    const qsizetype caret = txtNote.SelStart();
    const qsizetype offset = search.LastFoundPos == caret && !search.NewSearch ? 1 : 0;
    const qsizetype start = caret + offset;

    const Qt::CaseSensitivity caseSensitivity = search.MatchCase ? Qt::CaseSensitive : Qt::CaseInsensitive;
    // Downward, an occurrence may begin at `start`; upward, it must begin at
    // least two characters before it, so a new upward search does not find
    // the word that ends at the caret.
    const qsizetype found = search.SearchDirection == SearchDown
        ? txtNote.Find(search.FindWhat, start, FindDirection::Down, caseSensitivity)
        : txtNote.Find(search.FindWhat, start - 2, FindDirection::Up, caseSensitivity);

    if (found >= 0) {
        txtNote.SetSelStart(found);
        txtNote.SetSelLength(search.FindWhat.size());
    } else {
        context.messageBox.Show(QStringLiteral("Cannot find \"") + search.FindWhat + QLatin1Char('"'),
                                MessageBox::OkOnly, kApplicationTitle);
    }

    search.LastFoundPos = txtNote.SelStart();
    search.NewSearch = false;
}
