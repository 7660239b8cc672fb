/*
 * Builds the file-type list for the Open and Save As dialogs on the first call and returns that
 * same list on every later call.
 */
#include "CommonDialog.h"

const QList<FileFilter> &FileFilters()
{
    // The lone "*" pattern of the last entry matches every name, with or without an extension.
    static const QList<FileFilter> filters = {
        {QStringLiteral("Text Files (*.txt)"), {QStringLiteral("*.txt")}},
        {QStringLiteral("HTML Files (*.htm,*.html)"), {QStringLiteral("*.htm"), QStringLiteral("*.html")}},
        {QStringLiteral("MS-DOS Batch Files (*.bat)"), {QStringLiteral("*.bat")}},
        {QStringLiteral("Windows System Files (*.ini,*.inf)"), {QStringLiteral("*.ini"), QStringLiteral("*.inf")}},
        {QStringLiteral("LOG Files (*.log)"), {QStringLiteral("*.log")}},
        {QStringLiteral("All Files (*.*)"), {QStringLiteral("*")}},
    };
    return filters;
}
