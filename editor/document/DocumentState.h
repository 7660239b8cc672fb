#pragma once

// How the document's file turns into text and back.
enum class FileEncoding {
    // The system's 8-bit code page, or UTF-8 where that is the system's
    // encoding.
    System,
    // One byte per character (Latin-1): a file that is not valid in the
    // system's encoding is read and written this way, so no byte is lost.
    OneBytePerCharacter,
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
};
