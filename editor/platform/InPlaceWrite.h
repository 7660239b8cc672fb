#pragma once

#include "TextFiles.h"

#include <QByteArray>

// Writes a file's new text over its old bytes, for when replacing the file
// with a new one would not keep it what it is (another name links to it, its
// owner or access list cannot be given to a new file, its folder takes no
// new file). First the room is checked and the old bytes are copied to the
// user's cache folder, so nothing is lost: a failed write puts them back,
// and the copy stays where the failure message says; should the program
// end during the write, the copy stays there too.
void WriteInPlace(const QByteArray &path, const TextFiles::PieceProducer &produce);
