#pragma once

#include "platform/FileStamp.h"

#include <optional>

// How the document's file turns into text and back.
enum class FileEncoding {
    // The system's 8-bit code page, or UTF-8 where that is the system's
    // encoding.
    System,
    // The Western Windows code page: a file that is not valid in the
    // system's encoding is read and written in it, so no byte is lost.
    Windows1252,
    // UTF-8, for a document the user chose to save that way because its
    // text no longer fits the encoding of its file.
    Utf8,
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
    FileEncoding encoding = FileEncoding::System;
    // The document's file as it was last read or written, so that a save
    // can tell whether another program has changed it since; none while the
    // document has no file.
    std::optional<FileStamp> fileStamp;
};
