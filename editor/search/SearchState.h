#pragma once

#include <QString>

// The indexes of the Find dialog's direction options.
enum SearchDirectionIndex { SearchUp = 0, SearchDown = 1 };

// What the search carries from one use to the next, for the whole run.
struct SearchState
{
    // The search string, as the user typed it in the Find dialog.
    QString FindWhat;
    // The Match Case box: letter case must match when it is ticked.
    bool MatchCase = false;
    // Only SearchDown searches towards the end; any other value searches up.
    int SearchDirection = SearchUp;
    // The caret as it stood at the end of the last search, found or not.
    qsizetype LastFoundPos = 0;
    // The search string may have changed since the last search: the next
    // search begins at the caret rather than one character further on.
    bool NewSearch = false;
};
