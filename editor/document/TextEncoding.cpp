#include "TextEncoding.h"

#include "Windows1252.h"

#include <QString>
#include <QStringDecoder>
#include <QStringEncoder>

#include <utility>

namespace {

// A byte-order mark is kept as the character it is, never skipped or added;
// a sequence cut short at the end of the file is an error, not held back
// for input that never comes.
constexpr auto kExactFlags = QStringConverter::Flag::ConvertInitialBom | QStringConverter::Flag::Stateless;

// The converter of an encoding other than the Western code page. Qt takes
// the system's encoding to be UTF-8 everywhere but on Windows, whatever the
// process's locale says; named so, a file's text is decoded piece by piece,
// where another code page is decoded whole. Nothing here asks the locale: a
// file named at startup is decoded on a thread of its own while the
// application is still setting the process's locale.
QStringConverter::Encoding converterOf(FileEncoding encoding)
{
#ifdef Q_OS_WIN
    if (encoding != FileEncoding::Utf8)
        return QStringConverter::System;
#else
    Q_UNUSED(encoding);
#endif
    return QStringConverter::Utf8;
}

// The bytes of the UTF-8 sequence a lead byte begins.
qsizetype utf8Length(unsigned char lead)
{
    return lead < 0xC0 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
}

// How many bytes at the start of a piece of UTF-8 hold whole characters:
// a sequence that the end of the piece cuts short is left for the next.
qsizetype wholeUtf8(QByteArrayView bytes)
{
    for (qsizetype back = 1; back <= qMin<qsizetype>(3, bytes.size()); ++back) {
        const auto byte = static_cast<unsigned char>(bytes[bytes.size() - back]);
        if ((byte & 0xC0) != 0x80)
            return utf8Length(byte) > back ? bytes.size() - back : bytes.size();
    }
    return bytes.size();
}

// One pass over the bytes that the compiler runs many bytes at a time.
bool allAscii(QByteArrayView bytes)
{
    const auto *data = reinterpret_cast<const uint8_t *>(bytes.data());
    uint8_t all = 0;
    for (qsizetype i = 0; i < bytes.size(); ++i)
        all |= data[i];
    return all < 0x80;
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

// The units of the character at `at`: two for a surrogate pair, else one.
qsizetype characterLength(QStringView text, qsizetype at)
{
    return at + 1 < text.size() && text[at].isHighSurrogate() && text[at + 1].isLowSurrogate() ? 2 : 1;
}

qsizetype firstLoneSurrogate(QStringView text)
{
    if (text.isValidUtf16())
        return -1;
    for (qsizetype at = 0; at < text.size(); at += characterLength(text, at)) {
        if (text[at].isSurrogate() && characterLength(text, at) == 1)
            return at;
    }
    return -1;
}

bool encodes(QStringConverter::Encoding converter, QStringView text)
{
    QStringEncoder encoder(converter, kExactFlags);
    encoder.encode(text);
    return !encoder.hasError();
}

} // namespace

FileTextDecoder::FileTextDecoder(FileEncoding encoding)
    : m_encoding(encoding)
    , m_decoder(converterOf(encoding), kExactFlags)
{
}

bool FileTextDecoder::decode(QByteArrayView piece, Sink &sink)
{
    if (m_encoding == FileEncoding::Windows1252) {
        if (SameInLatin1(piece))
            sink.append(QLatin1StringView(piece));
        else
            sink.append(DecodeWindows1252(piece));
        return true;
    }
    // Another system encoding may part a character anywhere: its text is
    // decoded as a whole at the end.
    if (converterOf(m_encoding) != QStringConverter::Utf8) {
        m_pending += piece;
        return true;
    }
    // The bytes of a character the last piece cut short come first.
    if (!m_pending.isEmpty()) {
        const qsizetype needed = utf8Length(static_cast<unsigned char>(m_pending.front())) - m_pending.size();
        m_pending += piece.first(qMin(needed, piece.size()));
        if (needed > piece.size())
            return true;
        piece = piece.sliced(needed);
        if (!decodeWhole(std::exchange(m_pending, {}), sink))
            return false;
    }
    const qsizetype whole = wholeUtf8(piece);
    m_pending = piece.sliced(whole).toByteArray();
    return decodeWhole(piece.first(whole), sink);
}

bool FileTextDecoder::finish(Sink &sink)
{
    if (m_encoding == FileEncoding::Windows1252 || m_pending.isEmpty())
        return true;
    // A character cut short by the end of the file is not valid.
    return decodeWhole(m_pending, sink);
}

bool FileTextDecoder::decodeWhole(QByteArrayView bytes, Sink &sink)
{
    // ASCII, which most large files are, is its own text in UTF-8.
    if (converterOf(m_encoding) == QStringConverter::Utf8 && allAscii(bytes)) {
        sink.append(QLatin1StringView(bytes));
        return true;
    }
    const QString text = m_decoder.decode(bytes);
    if (m_decoder.hasError())
        return false;
    sink.append(text);
    return true;
}

qsizetype FirstUnencodable(QStringView text, FileEncoding encoding)
{
    if (encoding == FileEncoding::Windows1252)
        return FirstNotInWindows1252(text);
    const QStringConverter::Encoding converter = converterOf(encoding);
    // UTF-8 holds every character; only a lone surrogate is none.
    if (converter == QStringConverter::Utf8)
        return firstLoneSurrogate(text);
    // Another code page: the pieces are checked in bulk, and the characters
    // of the first piece that fails one by one.
    qsizetype found = -1;
    qsizetype from = 0;
    forEachPiece(text, [&](QStringView piece) {
        if (found < 0 && !encodes(converter, piece)) {
            for (qsizetype at = 0; found < 0; at += characterLength(piece, at)) {
                if (!encodes(converter, piece.sliced(at, characterLength(piece, at))))
                    found = from + at;
            }
        }
        from += piece.size();
    });
    return found;
}

void EncodeFileText(QStringView text, FileEncoding encoding, const std::function<void(QByteArrayView bytes)> &write)
{
    if (encoding == FileEncoding::Windows1252) {
        forEachPiece(text, [&](QStringView piece) { write(EncodeWindows1252(piece)); });
        return;
    }
    QStringEncoder encoder(converterOf(encoding), kExactFlags);
    forEachPiece(text, [&](QStringView piece) { write(QByteArray(encoder.encode(piece))); });
}
