#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <array>
#include <optional>
#include <utility>

// An 8-bit character set in which every byte stands for a character of its
// own and that character for the byte: text read in it writes back as the
// same bytes.
class CodePage
{
public:
    // The character set the system's converters know by that name, or
    // nothing when it is not such a set: a byte it leaves undefined, a byte
    // that needs the next to make a character, two bytes for one character,
    // or a character beyond the first plane.
    static std::optional<CodePage> Of(const char *charset);

    QString decode(QByteArrayView bytes) const;
    // Where the first character of the text lies that the set cannot hold,
    // or -1 when it holds them all.
    qsizetype firstUnencodable(QStringView text) const;
    // The text's bytes; every character must be one the set holds.
    QByteArray encode(QStringView text) const;

private:
    CodePage() = default;
    // The byte of a character, or -1.
    int byteOf(char16_t unit) const;

    std::array<char16_t, 256> m_characters{};
    // Whether bytes 00 to 7F are ASCII, as in nearly every such set: most
    // text is then found at once.
    bool m_ascii = true;
    // (character, byte), sorted by character.
    std::array<std::pair<char16_t, unsigned char>, 256> m_bytes{};
};

// The 8-bit character set of the user's locale, as the environment names it
// whatever the process's locale has since been set to (the application sets
// it while a file named at startup is read). Null where that set is UTF-8,
// or is not a CodePage. Found once.
const CodePage *LocaleCodePage();
