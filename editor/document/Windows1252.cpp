#include "Windows1252.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace {

// The characters of bytes 80 to 9F; the rest of the code page is Latin-1.
constexpr std::array<char16_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

bool isLatin1Byte(char16_t unit)
{
    return unit < 0x80 || (unit >= 0xA0 && unit <= 0xFF);
}

// The byte of a character outside the Latin-1 range of the code page, or -1.
int highControlByte(char16_t unit)
{
    const auto found = std::find(kHighControls.cbegin(), kHighControls.cend(), unit);
    return found == kHighControls.cend() ? -1 : 0x80 + int(found - kHighControls.cbegin());
}

// Most text is Latin-1 throughout, where the code page and Latin-1 agree.
// These tell in bulk whether a stretch is: no early exit and plain 16- and
// 8-bit arithmetic, so that the compiler checks many units at once.
bool allLatin1Bytes(QStringView text)
{
    const char16_t *units = text.utf16();
    uint16_t outside = 0;
    for (qsizetype i = 0; i < text.size(); ++i)
        outside |= uint16_t((units[i] & 0xFFE0) == 0x80) | uint16_t(units[i] >> 8);
    return outside == 0;
}

} // namespace

bool SameInLatin1(QByteArrayView bytes)
{
    const auto *data = reinterpret_cast<const uint8_t *>(bytes.data());
    uint8_t found = 0;
    for (qsizetype i = 0; i < bytes.size(); ++i)
        found |= uint8_t((data[i] & 0xE0) == 0x80);
    return found == 0;
}

QString DecodeWindows1252(QByteArrayView bytes)
{
    QString text = QString::fromLatin1(bytes);
    if (SameInLatin1(bytes))
        return text;
    for (QChar &unit : text) {
        if (unit.unicode() >= 0x80 && unit.unicode() <= 0x9F)
            unit = QChar(kHighControls[unit.unicode() - 0x80]);
    }
    return text;
}

qsizetype FirstNotInWindows1252(QStringView text)
{
    constexpr qsizetype kStretch = 4096;
    for (qsizetype from = 0; from < text.size(); from += kStretch) {
        const QStringView stretch = text.sliced(from, qMin(kStretch, text.size() - from));
        if (allLatin1Bytes(stretch))
            continue;
        const auto found = std::find_if(stretch.cbegin(), stretch.cend(), [](QChar unit) {
            return !isLatin1Byte(unit.unicode()) && highControlByte(unit.unicode()) < 0;
        });
        if (found != stretch.cend())
            return from + (found - stretch.cbegin());
    }
    return -1;
}

QByteArray EncodeWindows1252(QStringView text)
{
    if (allLatin1Bytes(text))
        return text.toLatin1();
    QByteArray bytes(text.size(), Qt::Uninitialized);
    char *out = bytes.data();
    for (const QChar unit : text) {
        const char16_t code = unit.unicode();
        *out++ = char(isLatin1Byte(code) ? code : highControlByte(code));
    }
    return bytes;
}
