#include "TextEncoding.h"

#include "Windows1252.h"
#include "platform/CodePage.h"

#include <QString>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QtEndian>

#include <utility>

namespace {

// A byte-order mark is kept as the character it is, never skipped or added;
// a sequence cut short at the end of the file is an error, not held back
// for input that never comes.
constexpr auto kExactFlags = QStringConverter::Flag::ConvertInitialBom | QStringConverter::Flag::Stateless;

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

// The 8-bit character set of the locale; asked for only once a file was
// read in it, so there is one.
const CodePage &localePage()
{
    return *LocaleCodePage();
}

bool bigEndian(FileEncoding encoding)
{
    return encoding == FileEncoding::Utf16BE;
}

bool isUtf16(FileEncoding encoding)
{
    return encoding == FileEncoding::Utf16LE || encoding == FileEncoding::Utf16BE;
}

} // namespace

FileTextDecoder::FileTextDecoder(FileEncoding encoding)
    : m_encoding(encoding)
    , m_decoder(QStringConverter::Utf8, kExactFlags)
{
}

bool FileTextDecoder::decode(QByteArrayView piece, Sink &sink)
{
    if (!m_started && !piece.isEmpty()) {
        m_started = true;
        if (m_encoding == FileEncoding::Utf8 && BeginsUtf16(piece))
            m_encoding = piece.front() == '\xff' ? FileEncoding::Utf16LE : FileEncoding::Utf16BE;
    }
    switch (m_encoding) {
    case FileEncoding::Windows1252:
        if (SameInLatin1(piece))
            sink.append(QLatin1StringView(piece));
        else
            sink.append(DecodeWindows1252(piece));
        return true;
    case FileEncoding::Locale:
        sink.append(localePage().decode(piece));
        return true;
    case FileEncoding::Utf16LE:
    case FileEncoding::Utf16BE:
        return decodeUtf16(piece, sink);
    case FileEncoding::Utf8:
        break;
    }
    return decodeUtf8(piece, sink);
}

bool FileTextDecoder::decodeUtf8(QByteArrayView piece, Sink &sink)
{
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

bool FileTextDecoder::decodeUtf16(QByteArrayView piece, Sink &sink)
{
    // A unit, or the first half of a surrogate pair, that the end of the
    // last piece cut short comes first.
    const QByteArray bytes = std::exchange(m_pending, {}).append(piece);
    qsizetype whole = bytes.size() / 2;
    QString text(whole, Qt::Uninitialized);
    if (bigEndian(m_encoding))
        qFromBigEndian<char16_t>(bytes.constData(), whole, text.data());
    else
        qFromLittleEndian<char16_t>(bytes.constData(), whole, text.data());
    if (!text.isEmpty() && text.back().isHighSurrogate()) {
        text.chop(1);
        --whole;
    }
    m_pending = bytes.sliced(2 * whole);
    if (text.isEmpty())
        return true;
    // The first unit is the mark, which the file keeps apart from its text.
    if (!std::exchange(m_markRead, true)) {
        if (text.front() != QChar::ByteOrderMark)
            return false;
        text.remove(0, 1);
    }
    if (!QStringView(text).isValidUtf16())
        return false;
    sink.append(text);
    return true;
}

bool FileTextDecoder::finish(Sink &sink)
{
    if (m_pending.isEmpty())
        return !isUtf16(m_encoding) || m_markRead;
    // A character cut short by the end of the file is not valid.
    if (m_encoding != FileEncoding::Utf8)
        return false;
    return decodeWhole(m_pending, sink);
}

bool FileTextDecoder::decodeWhole(QByteArrayView bytes, Sink &sink)
{
    // ASCII, which most large files are, is its own text in UTF-8.
    if (allAscii(bytes)) {
        sink.append(QLatin1StringView(bytes));
        return true;
    }
    const QString text = m_decoder.decode(bytes);
    if (m_decoder.hasError())
        return false;
    sink.append(text);
    return true;
}

bool BeginsUtf16(QByteArrayView bytes)
{
    // Bytes FF and FE never begin UTF-8: a file that begins with them is
    // UTF-16 if it is anything but 8-bit.
    return !bytes.isEmpty() && (bytes.front() == '\xff' || bytes.front() == '\xfe');
}

FileEncoding EightBitEncoding()
{
    return LocaleCodePage() ? FileEncoding::Locale : FileEncoding::Windows1252;
}

qsizetype FirstUnencodable(QStringView text, FileEncoding encoding)
{
    switch (encoding) {
    case FileEncoding::Windows1252:
        return FirstNotInWindows1252(text);
    case FileEncoding::Locale:
        return localePage().firstUnencodable(text);
    case FileEncoding::Utf8:
    case FileEncoding::Utf16LE:
    case FileEncoding::Utf16BE:
        break;
    }
    // UTF-8 and UTF-16 hold every character; only a lone surrogate is none.
    return firstLoneSurrogate(text);
}

QByteArrayView FileMark(FileEncoding encoding)
{
    switch (encoding) {
    case FileEncoding::Utf16LE:
        return "\xff\xfe";
    case FileEncoding::Utf16BE:
        return "\xfe\xff";
    default:
        return {};
    }
}

void EncodeFileText(QStringView text, FileEncoding encoding, const std::function<void(QByteArrayView bytes)> &write)
{
    switch (encoding) {
    case FileEncoding::Windows1252:
        forEachPiece(text, [&](QStringView piece) { write(EncodeWindows1252(piece)); });
        return;
    case FileEncoding::Locale:
        forEachPiece(text, [&](QStringView piece) { write(localePage().encode(piece)); });
        return;
    case FileEncoding::Utf16LE:
    case FileEncoding::Utf16BE:
        forEachPiece(text, [&](QStringView piece) {
            QByteArray bytes(2 * piece.size(), Qt::Uninitialized);
            if (bigEndian(encoding))
                qToBigEndian<char16_t>(piece.utf16(), piece.size(), bytes.data());
            else
                qToLittleEndian<char16_t>(piece.utf16(), piece.size(), bytes.data());
            write(bytes);
        });
        return;
    case FileEncoding::Utf8:
        break;
    }
    QStringEncoder encoder(QStringConverter::Utf8, kExactFlags);
    forEachPiece(text, [&](QStringView piece) { write(QByteArray(encoder.encode(piece))); });
}
