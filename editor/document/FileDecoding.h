#pragma once

#include "DocumentState.h"
#include "platform/Memory.h"
#include "platform/TextArea.h"
#include "platform/TextFiles.h"

#include <QString>

#include <functional>
#include <optional>

// How far a read has come: `done` of `size` bytes (-1: unknown).
using ReadProgress = std::function<void(qint64 done, qint64 size)>;

// Reads the file at path into `sink` in one encoding (UTF-8 standing for
// UTF-16 where the file begins with its mark), handing `progress` how far it
// has come after each piece. Gives the encoding it was read in, or nothing
// when the file is not valid in that encoding. A file that cannot be read, or whose text would not fit in
// the memory left (judged before any of it is taken), throws a
// PlatformError. Touches nothing but its arguments, so it runs on any
// thread. `stamp` is set to the file as it was read.
std::optional<FileEncoding> DecodeFile(TextFiles &files, const Memory &memory, const QString &path,
                                       FileEncoding encoding, TextArea::TextSink &sink, const ReadProgress &progress,
                                       FileStamp *stamp);
