#pragma once

#include <QString>

// The window title holds the document's path: "Fernmoss - " and the path, or
// "Fernmoss - Untitled" for a document never read or written.
inline const QString TitlePrefix = QStringLiteral("Fernmoss - ");
inline const QString UntitledTitle = QStringLiteral("Fernmoss - Untitled");

// The title without its prefix: the path, or "Untitled".
inline QString DocumentName(const QString &title)
{
    return title.mid(TitlePrefix.size());
}
