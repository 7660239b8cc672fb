/*
 * Converts file names between the system's bytes and the editor's text so that any byte sequence
 * survives the round trip. Valid UTF-8 decodes as usual. Each byte outside valid UTF-8 becomes the
 * lone surrogate 0xDC00 plus that byte, and encoding turns it back into the same byte. Local file
 * URLs and window titles follow the same rules.
 */
#include "FileName.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace {

// Escaped bytes are always 0x80 to 0xFF, because validSequence treats every byte below 0x80 as
// valid.
constexpr char16_t kFirstEscape = 0xDC80;
constexpr char16_t kLastEscape = 0xDCFF;

// A leading byte-order mark is part of a name, not a thing to skip.
constexpr auto kExactFlags = QStringConverter::Flag::ConvertInitialBom | QStringConverter::Flag::Stateless;

// The length of the valid UTF-8 sequence at the start of `bytes`, or 0.
qsizetype validSequence(QByteArrayView bytes)
{
    const auto byte = [&](qsizetype i) { return static_cast<unsigned char>(bytes[i]); };
    const auto follows = [&](qsizetype i, unsigned char low, unsigned char high) {
        return i < bytes.size() && byte(i) >= low && byte(i) <= high;
    };
    const unsigned char lead = byte(0);
    if (lead < 0x80)
        return 1;
    // The second byte's range rules out overlong forms, surrogates and
    // characters beyond U+10FFFF.
    if (lead >= 0xC2 && lead <= 0xDF)
        return follows(1, 0x80, 0xBF) ? 2 : 0;
    // For example, E0 80 80 is an overlong form and is rejected because E0 needs a second byte
    // from A0 up. ED A0 80 would encode a surrogate and is rejected because ED allows a second
    // byte only up to 9F.
    if (lead >= 0xE0 && lead <= 0xEF) {
        const unsigned char low = lead == 0xE0 ? 0xA0 : 0x80;
        const unsigned char high = lead == 0xED ? 0x9F : 0xBF;
        return follows(1, low, high) && follows(2, 0x80, 0xBF) ? 3 : 0;
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
        const unsigned char low = lead == 0xF0 ? 0x90 : 0x80;
        const unsigned char high = lead == 0xF4 ? 0x8F : 0xBF;
        return follows(1, low, high) && follows(2, 0x80, 0xBF) && follows(3, 0x80, 0xBF) ? 4 : 0;
    }
    return 0;
}

} // namespace

QString DecodeFileName(QByteArrayView bytes)
{
    QStringDecoder whole(QStringConverter::Utf8, kExactFlags);
    QString name = whole.decode(bytes);
    // Most names are valid UTF-8 and decode here in a single call.
    if (!whole.hasError())
        return name;
    name.clear();
    QStringDecoder decoder(QStringConverter::Utf8, kExactFlags);
    for (qsizetype at = 0; at < bytes.size();) {
        // Works one sequence at a time, so a valid C3 A9 still becomes é while a stray FF beside
        // it becomes U+DCFF.
        const qsizetype length = validSequence(bytes.sliced(at));
        if (length == 0) {
            name += QChar(char16_t(0xDC00 | static_cast<unsigned char>(bytes[at])));
            ++at;
            continue;
        }
        name += decoder.decode(bytes.sliced(at, length));
        at += length;
    }
    return name;
}

QByteArray EncodeFileName(QStringView name)
{
    QByteArray bytes;
    bytes.reserve(name.size());
    QStringEncoder encoder(QStringConverter::Utf8, kExactFlags);
    qsizetype from = 0;
    for (qsizetype at = 0; at < name.size(); ++at) {
        const char16_t unit = name[at].unicode();
        if (!QChar::isSurrogate(unit))
            continue;
        // A proper surrogate pair is ordinary text and stays in the run that is handed to the
        // encoder.
        if (QChar::isHighSurrogate(unit) && at + 1 < name.size() && name[at + 1].isLowSurrogate()) {
            ++at;
            continue;
        }
        bytes += encoder.encode(name.sliced(from, at - from));
        // Encodes the text before the lone surrogate, then writes the escaped byte: U+DCFF becomes
        // byte FF.
        bytes += unit >= kFirstEscape && unit <= kLastEscape ? char(unit & 0xFF) : '?';
        from = at + 1;
    }
    bytes += encoder.encode(name.sliced(from));
    return bytes;
}

QString LocalFileName(const QUrl &url)
{
    if (!url.isLocalFile())
        return QString();
    // Percent-decodes to raw bytes first, so invalid UTF-8 in the path reaches DecodeFileName
    // unchanged.
    return DecodeFileName(QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1()));
}

QString ShownFileName(const QString &text)
{
    if (QStringView(text).isValidUtf16())
        return text;
    QString shown = text;
    for (qsizetype at = 0; at < shown.size(); ++at) {
        if (shown[at].isHighSurrogate() && at + 1 < shown.size() && shown[at + 1].isLowSurrogate())
            ++at;
        else if (shown[at].isSurrogate())
            shown[at] = QChar::ReplacementCharacter;
    }
    return shown;
}
