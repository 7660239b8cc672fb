#include "TextEncoding.h"

#include <QString>
#include <QStringDecoder>
#include <QStringEncoder>

#include <algorithm>

#ifndef Q_OS_WIN
#include <langinfo.h>
#endif

namespace {

// A byte-order mark is kept as the character it is, never skipped or added;
// a sequence cut short at the end of the file is an error, not held back
// for input that never comes.
constexpr auto kExactFlags = QStringConverter::Flag::ConvertInitialBom | QStringConverter::Flag::Stateless;

// The system's encoding. Qt's locale converter serves any code page, but a
// UTF-8 system is served several times faster by the UTF-8 converter itself.
QStringConverter::Encoding systemEncoding()
{
#ifndef Q_OS_WIN
    if (QStringConverter::encodingForName(nl_langinfo(CODESET)) == QStringConverter::Utf8)
        return QStringConverter::Utf8;
#endif
    return QStringConverter::System;
}

// Each byte as the character of that code, in UTF-8: bytes from 0x80 take
// two bytes.
QByteArray latin1ToUtf8(const QByteArray &bytes)
{
    qsizetype high = 0;
    for (char byte : bytes)
        high += static_cast<unsigned char>(byte) >> 7;
    QByteArray utf8(bytes.size() + high, Qt::Uninitialized);
    char *out = utf8.data();
    for (char byte : bytes) {
        const auto code = static_cast<unsigned char>(byte);
        if (code < 0x80) {
            *out++ = byte;
        } else {
            *out++ = char(0xC0 | (code >> 6));
            *out++ = char(0x80 | (code & 0x3F));
        }
    }
    return utf8;
}

// Runs `use` over the text in pieces of a fixed size, never parting a
// surrogate pair: the bytes of a piece are made in memory that the pieces
// before it used, rather than in fresh memory for the whole text.
void forEachPiece(QStringView text, const std::function<void(QStringView piece)> &use)
{
    constexpr qsizetype kPiece = 256 * 1024;
    qsizetype from = 0;
    while (from < text.size()) {
        qsizetype to = qMin(from + kPiece, text.size());
        if (to < text.size() && text[to - 1].isHighSurrogate() && text[to].isLowSurrogate())
            ++to;
        use(text.sliced(from, to - from));
        from = to;
    }
}

} // namespace

DecodedText DecodeFileBytes(const QByteArray &bytes)
{
    if (systemEncoding() == QStringConverter::Utf8) {
        if (bytes.isValidUtf8())
            return {bytes, FileEncoding::System};
    } else {
        QStringDecoder decoder(QStringConverter::System, kExactFlags);
        const QString text = decoder.decode(bytes);
        if (!decoder.hasError())
            return {text.toUtf8(), FileEncoding::System};
    }
    return {latin1ToUtf8(bytes), FileEncoding::OneBytePerCharacter};
}

bool CanEncodeFileText(QStringView text, FileEncoding encoding)
{
    if (encoding == FileEncoding::OneBytePerCharacter)
        return std::all_of(text.cbegin(), text.cend(), [](QChar unit) { return unit.unicode() <= 0xFF; });
    const QStringConverter::Encoding system = systemEncoding();
    // UTF-8 holds every character; only a lone surrogate is none.
    if (system == QStringConverter::Utf8)
        return text.isValidUtf16();
    QStringEncoder encoder(system, kExactFlags);
    bool held = true;
    forEachPiece(text, [&](QStringView piece) {
        encoder.encode(piece);
        held = held && !encoder.hasError();
    });
    return held;
}

void EncodeFileText(QStringView text, FileEncoding encoding, const std::function<void(QByteArrayView bytes)> &write)
{
    if (encoding == FileEncoding::OneBytePerCharacter) {
        forEachPiece(text, [&](QStringView piece) { write(piece.toLatin1()); });
        return;
    }
    QStringEncoder encoder(systemEncoding(), kExactFlags);
    forEachPiece(text, [&](QStringView piece) { write(QByteArray(encoder.encode(piece))); });
}
