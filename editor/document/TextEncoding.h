#pragma once

#include "DocumentState.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QStringView>

#include <functional>

// A file's text as UTF-8, which the text area decodes straight into its
// own storage.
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

// Whether a file's encoding holds every character of the text.
bool CanEncodeFileText(QStringView text, FileEncoding encoding);

// Hands the text's bytes in a file's encoding to `write`, a piece at a time.
// Characters the encoding cannot hold (see CanEncodeFileText) become its
// replacement character.
void EncodeFileText(QStringView text, FileEncoding encoding, const std::function<void(QByteArrayView bytes)> &write);
