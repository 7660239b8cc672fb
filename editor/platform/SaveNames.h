#pragma once

#include <QByteArray>
#include <QList>

class SystemFile;

// Where a save writes, and the names of the files it makes on the way.
//
// Those files are named after the file they belong to, so that what an
// interrupted save left can be found again: the temporary file made beside
// the file is ".fernmoss-" and the copy of its original kept in the copy
// folder "fernmoss-", each followed by eight letters and digits drawn from
// the file's full path, a hyphen and six random ones. The names are short
// and of one length whatever the file's name, so a file whose name is as
// long as the system allows is saved like any other.

// The file a save of `path` writes: the end of its chain of symbolic links,
// followed even where the last one leads to nothing (the link stays a link
// and the file it names is made), given with its folder's full path.
QByteArray SaveTarget(const QByteArray &path);
QByteArray FolderOf(const QByteArray &path);

// How the names of the temporary files and copies of `target` begin.
QByteArray TemporaryPrefix(const QByteArray &target);
QByteArray CopyPrefix(const QByteArray &target);

// The names in an open folder that begin with `prefix` and go on with six
// random letters and digits, as SystemFile::createUnique makes them.
QList<QByteArray> NamesMadeWith(const SystemFile &folder, const QByteArray &prefix);

// Opens a file in an open folder that this user owns and that no process
// holds (see HoldWhileWritten); invalid when it is anything else.
SystemFile OpenLeftOver(const SystemFile &folder, const QByteArray &name);
// Marks a file of a save as being written until the returned descriptor is
// closed, so that no other copy of the program takes it for left over.
SystemFile HoldWhileWritten(const SystemFile &file);

// Removes the temporary files that saves of `target` left beside it when the
// program ended during them.
void RemoveLeftOverTemporaries(const QByteArray &target);
