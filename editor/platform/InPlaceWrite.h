#pragma once

#include "TextFiles.h"

#include <QByteArray>

#include <sys/stat.h>

class SystemFile;

// Writes a file's new text over its old bytes, for when replacing the file
// with a new one would not keep it what it is (another name links to it, its
// owner or access list cannot be given to a new file, its folder takes no
// new file, it is mounted where it stands). `file` is the file opened for
// reading and writing at `path`, `status` what it was when that was
// decided; nothing is written when the path no longer leads to it. First
// the room is checked and the old bytes are copied to the copy folder, so
// nothing is lost: a failed write puts them back, and the copy stays where
// the failure message says; should the program end during the write, the
// copy stays there too. Gives the file as the write left it.
FileStamp WriteInPlace(const QByteArray &path, const SystemFile &file, const struct stat &status,
                  const TextFiles::PieceProducer &produce);
