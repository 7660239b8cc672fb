/*
 * Builds, from the system's iconv converters, a one-to-one table between the 256 bytes of an 8-bit
 * character set and UTF-16 units, and decodes and encodes text through it. Of accepts a set only
 * if each byte converts to one unit that converts back to that same byte. decode indexes the byte
 * table; encode and firstUnencodable look units up in a table sorted by character. LocaleCodePage
 * builds the page for the environment's set once.
 */
#include "CodePage.h"

#include <algorithm>
#include <iconv.h>
#include <langinfo.h>
#include <locale.h>

namespace {

// Converts `input` whole with the system's converter, or nothing when a
// byte of it is not valid or has no counterpart.
std::optional<QByteArray> convert(const char *to, const char *from, QByteArrayView input)
{
    const iconv_t converter = iconv_open(to, from);
    if (converter == iconv_t(-1))
        return std::nullopt;
    // Input is one byte or one unit, so a result longer than this fails the conversion and gives
    // nothing.
    char buffer[16];
    char *in = const_cast<char *>(input.data());
    size_t inLeft = size_t(input.size());
    char *out = buffer;
    size_t outLeft = sizeof(buffer);
    // The second call with null input ends any shift state, so a byte that leaves the converter
    // mid-sequence fails.
    const bool done = iconv(converter, &in, &inLeft, &out, &outLeft) != size_t(-1) && inLeft == 0
                      && iconv(converter, nullptr, nullptr, &out, &outLeft) != size_t(-1);
    iconv_close(converter);
    if (!done)
        return std::nullopt;
    return QByteArray(buffer, out - buffer);
}

} // namespace

std::optional<CodePage> CodePage::Of(const char *charset)
{
    CodePage page;
    for (int byte = 0; byte < 256; ++byte) {
        const char in = char(byte);
        const std::optional<QByteArray> unit = convert("UTF-16LE", charset, QByteArrayView(&in, 1));
        if (!unit || unit->size() != 2)
            return std::nullopt;
        // Little-endian: bytes 41 00 give unit 0x0041.
        const char16_t character = char16_t(uchar(unit->at(0)) | uchar(unit->at(1)) << 8);
        // One byte back for the character, and that byte, makes every
        // character one byte's alone.
        if (QChar::isSurrogate(character) || convert(charset, "UTF-16LE", *unit) != QByteArray(1, in))
            return std::nullopt;
        page.m_characters[byte] = character;
        // Stays true only while each byte below 80 maps to the unit of the same number.
        page.m_ascii = page.m_ascii && (byte >= 0x80 || character == byte);
        page.m_bytes[byte] = {character, uchar(byte)};
    }
    // The round trip makes characters distinct, so the lookup in byteOf finds at most one entry.
    std::sort(page.m_bytes.begin(), page.m_bytes.end());
    return page;
}

QString CodePage::decode(QByteArrayView bytes) const
{
    QString text(bytes.size(), Qt::Uninitialized);
    QChar *out = text.data();
    for (const char byte : bytes)
        *out++ = QChar(m_characters[uchar(byte)]);
    return text;
}

int CodePage::byteOf(char16_t unit) const
{
    if (unit < 0x80 && m_ascii)
        return unit;
    // Pairing with byte 0 lands on the first entry for the unit, if any.
    const auto found = std::lower_bound(m_bytes.cbegin(), m_bytes.cend(), std::pair(unit, uchar(0)));
    return found != m_bytes.cend() && found->first == unit ? found->second : -1;
}

qsizetype CodePage::firstUnencodable(QStringView text) const
{
    for (qsizetype at = 0; at < text.size(); ++at) {
        if (byteOf(text[at].unicode()) < 0)
            return at;
    }
    return -1;
}

QByteArray CodePage::encode(QStringView text) const
{
    QByteArray bytes(text.size(), Qt::Uninitialized);
    char *out = bytes.data();
    for (const QChar unit : text)
        *out++ = char(byteOf(unit.unicode()));
    return bytes;
}

const CodePage *LocaleCodePage()
{
    // The environment's locale, read into a locale object of its own: the
    // process's may change under a reading thread.
    static const std::optional<CodePage> page = []() -> std::optional<CodePage> {
        // The empty name takes the character type from the environment.
        const locale_t user = newlocale(LC_CTYPE_MASK, "", locale_t(nullptr));
        if (!user)
            return std::nullopt;
        const QByteArray charset = nl_langinfo_l(CODESET, user);
        freelocale(user);
        if (charset == "UTF-8")
            return std::nullopt;
        return CodePage::Of(charset.constData());
    }();
    return page ? &*page : nullptr;
}
