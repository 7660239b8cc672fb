#pragma once

#include "DocumentState.h"

#include <QByteArray>
#include <QString>

#include <optional>

struct DecodedText
{
    QString text;
    FileEncoding encoding;
};

// The text of a file's bytes: in the system's encoding when every byte is
// valid in it, else one byte per character. Either way every byte, a
// byte-order mark or NUL included, becomes a character of the text.
DecodedText DecodeFileBytes(const QByteArray &bytes);

// The bytes of a text in a file's encoding, or nothing when the encoding
// cannot hold one of its characters.
std::optional<QByteArray> EncodeFileText(const QString &text, FileEncoding encoding);
