#pragma once

#include "DocumentState.h"
#include "platform/TextArea.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QStringDecoder>
#include <QStringView>

#include <functional>

// Decodes a file's bytes a piece at a time. In the system's encoding a
// file must be valid as a whole, else it is read again in the Western
// code page; either way every byte, a byte-order mark or NUL included,
// becomes a character of the text.
class FileTextDecoder
{
public:
    using Sink = TextArea::TextSink;

    explicit FileTextDecoder(FileEncoding encoding);

    // Appends the text of the piece to `sink`; a character that the end of
    // the piece cuts short comes with the next. False once the bytes are not
    // valid in the encoding. Bytes that are their own characters are handed
    // over as they are.
    bool decode(QByteArrayView piece, Sink &sink);
    // After the last piece: false when the file is not valid in the
    // encoding, a character cut short at its end included.
    bool finish(Sink &sink);

private:
    bool decodeWhole(QByteArrayView bytes, Sink &sink);

    FileEncoding m_encoding;
    QStringDecoder m_decoder;
    QByteArray m_pending;
};

// Where the first character of the text lies that a file's encoding cannot
// hold (in UTF-8, a lone half of a surrogate pair), or -1 when it holds
// every one.
qsizetype FirstUnencodable(QStringView text, FileEncoding encoding);

// Hands the text's bytes in a file's encoding to `write`, a piece at a time.
// The encoding must hold every character (see FirstUnencodable).
void EncodeFileText(QStringView text, FileEncoding encoding, const std::function<void(QByteArrayView bytes)> &write);
