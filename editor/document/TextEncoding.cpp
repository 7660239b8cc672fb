#include "TextEncoding.h"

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

} // namespace

DecodedText DecodeFileBytes(const QByteArray &bytes)
{
    QStringDecoder decoder(systemEncoding(), kExactFlags);
    QString text = decoder.decode(bytes);
    if (!decoder.hasError())
        return {text, FileEncoding::System};
    return {QString::fromLatin1(bytes), FileEncoding::OneBytePerCharacter};
}

std::optional<QByteArray> EncodeFileText(const QString &text, FileEncoding encoding)
{
    if (encoding == FileEncoding::OneBytePerCharacter) {
        const bool fits = std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() <= 0xFF; });
        if (!fits)
            return std::nullopt;
        return text.toLatin1();
    }
    QStringEncoder encoder(systemEncoding(), kExactFlags);
    QByteArray bytes = encoder.encode(text);
    if (encoder.hasError())
        return std::nullopt;
    return bytes;
}
