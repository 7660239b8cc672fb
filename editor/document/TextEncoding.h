#pragma once

#include "DocumentState.h"

#include <QByteArray>
#include <QByteArrayView>

#include <optional>

// A file's text as the text area holds it: UTF-8.
struct DecodedText
{
    QByteArray utf8;
    FileEncoding encoding;
};

// The text of a file's bytes: in the system's encoding when every byte is
// valid in it, else one byte per character. Either way every byte, a
// byte-order mark or NUL included, becomes a character of the text. On a
// UTF-8 system valid bytes are the text as they are, with no copy made.
DecodedText DecodeFileBytes(const QByteArray &bytes);

// The bytes of a text given as UTF-8 in a file's encoding, or nothing when
// the encoding cannot hold one of its characters. On a UTF-8 system a valid
// text is its own bytes: the result shares them, with no copy made, and is
// valid only as long as they are.
std::optional<QByteArray> EncodeFileText(QByteArrayView utf8, FileEncoding encoding);
// A temporary would be gone before the bytes that share it are used.
std::optional<QByteArray> EncodeFileText(QByteArray &&utf8, FileEncoding encoding) = delete;
