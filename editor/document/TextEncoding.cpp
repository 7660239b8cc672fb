#include "TextEncoding.h"

#include <QString>
#include <QStringDecoder>
#include <QStringEncoder>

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

QString fromUtf8(QByteArrayView utf8)
{
    QStringDecoder decoder(QStringConverter::Utf8, kExactFlags);
    return decoder.decode(utf8);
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

// The reverse, or nothing when a character lies beyond U+00FF (or the bytes
// are not UTF-8, which leaves U+FFFD).
std::optional<QByteArray> utf8ToLatin1(QByteArrayView utf8)
{
    QByteArray bytes(utf8.size(), Qt::Uninitialized);
    char *out = bytes.data();
    const qsizetype size = utf8.size();
    for (qsizetype i = 0; i < size; ++i) {
        const auto code = static_cast<unsigned char>(utf8[i]);
        if (code < 0x80) {
            *out++ = char(code);
            continue;
        }
        if ((code != 0xC2 && code != 0xC3) || i + 1 == size
            || (static_cast<unsigned char>(utf8[i + 1]) & 0xC0) != 0x80)
            return std::nullopt;
        *out++ = char(((code & 0x03) << 6) | (static_cast<unsigned char>(utf8[++i]) & 0x3F));
    }
    bytes.truncate(out - bytes.constData());
    return bytes;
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

std::optional<QByteArray> EncodeFileText(QByteArrayView utf8, FileEncoding encoding)
{
    if (encoding == FileEncoding::OneBytePerCharacter)
        return utf8ToLatin1(utf8);
    const QStringConverter::Encoding system = systemEncoding();
    if (system == QStringConverter::Utf8 && utf8.isValidUtf8())
        return QByteArray::fromRawData(utf8.data(), utf8.size());
    // Bytes that are not UTF-8 stand for U+FFFD, as the text area shows them.
    QStringEncoder encoder(system, kExactFlags);
    QByteArray bytes = encoder.encode(fromUtf8(utf8));
    if (encoder.hasError())
        return std::nullopt;
    return bytes;
}
