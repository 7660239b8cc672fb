#pragma once

#include "DocumentState.h"
#include "platform/TextArea.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QStringDecoder>
#include <QStringView>

#include <functional>

// Decodes a file's bytes a piece at a time. A file must be valid in the
// encoding as a whole, else it is read again in the next encoding it may be
// in; either way every byte, NUL included, becomes part of the text. A UTF-8
// byte-order mark is a character of the text; a UTF-16 one is the file's.
class FileTextDecoder
{
public:
    using Sink = TextArea::TextSink;

    // Reads in `encoding`. Given UTF-8, a file that begins with a UTF-16
    // byte-order mark is read as UTF-16 (its first byte is never UTF-8).
    explicit FileTextDecoder(FileEncoding encoding);

    // Appends the text of the piece to `sink`; a character that the end of
    // the piece cuts short comes with the next. False once the bytes are not
    // valid in the encoding. Bytes that are their own characters are handed
    // over as they are.
    bool decode(QByteArrayView piece, Sink &sink);
    // After the last piece: false when the file is not valid in the
    // encoding, a character cut short at its end included.
    bool finish(Sink &sink);

    // The encoding the file is read in, once its first piece has come.
    FileEncoding encoding() const { return m_encoding; }

private:
    bool decodeUtf8(QByteArrayView piece, Sink &sink);
    bool decodeUtf16(QByteArrayView piece, Sink &sink);
    bool decodeWhole(QByteArrayView bytes, Sink &sink);

    FileEncoding m_encoding;
    QStringDecoder m_decoder;
    QByteArray m_pending;
    bool m_started = false;
    bool m_markRead = false;
};

// Whether a file that begins with these bytes is read as UTF-16 where it is
// valid: its first byte begins a UTF-16 byte-order mark, and never UTF-8.
bool BeginsUtf16(QByteArrayView bytes);

// The encoding of a file that is neither UTF-8 nor marked UTF-16: the
// locale's code page where it has one, else the Western code page.
FileEncoding EightBitEncoding();

// Where the first character of the text lies that a file's encoding cannot
// hold (in UTF-8, a lone half of a surrogate pair), or -1 when it holds
// every one.
qsizetype FirstUnencodable(QStringView text, FileEncoding encoding);

// What a file in the encoding begins with before its text: a UTF-16
// byte-order mark, or nothing.
QByteArrayView FileMark(FileEncoding encoding);

// Hands the text's bytes in a file's encoding to `write`, a piece at a time.
// The encoding must hold every character (see FirstUnencodable).
void EncodeFileText(QStringView text, FileEncoding encoding, const std::function<void(QByteArrayView bytes)> &write);
