#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

class SystemFile;

// The folder that keeps the original of a file while the file is written in
// place: fernmoss/ in the user's cache folder ($XDG_CACHE_HOME where that is
// a full path, ~/.cache otherwise). It holds the user's text, so it is used
// only when it is a folder of its own, not a link, that the user owns and
// no one else may enter; it is made so, and the user's own folder is closed
// to others where it was found open.
QByteArray CopyFolderPath();

// Opens the copy folder at `path`, making it (and the folders above it) when
// `make` says so. Invalid when it cannot be used, `refusal` saying why.
SystemFile OpenCopyFolder(const QByteArray &path, bool make, QString *refusal);

// Makes a new copy's file in the open copy folder for the original of
// `target`, and notes in it which file it keeps; `name` is set to its name
// in the folder. Invalid with errno set when the system refuses.
SystemFile CreateCopy(const SystemFile &folder, const QByteArray &target, QByteArray *name);

// The full paths of copies of `target`'s original that writes in place left
// in the copy folder when the program ended during them, oldest first. Each
// copy is given once in a run: later calls, and a copy named by a failure
// message (see CopyNamed), leave it out.
QStringList UntoldCopies(const QByteArray &target);
void CopyNamed(const QByteArray &copyPath);
