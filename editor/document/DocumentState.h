#pragma once

#include "platform/FileStamp.h"

#include <optional>

// How the document's file turns into text and back. A file is read in the
// first of these it is valid in.
enum class FileEncoding {
    // A file that begins with a UTF-16 byte-order mark, little- or
    // big-endian as the mark says. The mark is the file's, not the text's:
    // it is written back before the text.
    Utf16LE,
    Utf16BE,
    // UTF-8; also a document the user chose to save that way because its
    // text no longer fits the encoding of its file.
    Utf8,
    // The 8-bit character set of the user's locale, where that is not UTF-8
    // and every byte of it is a character of its own (LocaleCodePage).
    Locale,
    // The Western Windows code page: every other file, so no byte is lost.
    Windows1252,
};

// What the editor knows of its document besides the text and the title.
struct DocumentState
{
    // Set by every change of the text; cleared when the text was read from
    // or written to its file.
    bool DocumentModified = false;
    // Set when the user answered Cancel to the save prompt; the command that
    // asked reads it, stops and clears it.
    bool SaveCancelled = false;
    FileEncoding encoding = FileEncoding::Utf8;
    // The document's file as it was last read or written, so that a save
    // can tell whether another program has changed it since; none while the
    // document has no file.
    std::optional<FileStamp> fileStamp;
};
