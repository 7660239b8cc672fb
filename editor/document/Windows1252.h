#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

// The Western Windows code page, in which a file that is valid in no other
// encoding the editor reads is read. The five bytes it leaves undefined (81,
// 8D, 8F, 90, 9D) stand for the control characters of the same number, so
// every byte reads as a character and writes back as itself.

QString DecodeWindows1252(QByteArrayView bytes);

// Whether the bytes read as the same characters in Latin-1: none of them is
// one of 80 to 9F, where the code page has characters of its own.
bool SameInLatin1(QByteArrayView bytes);

// Where the first character of the text lies that the code page cannot
// hold, or -1 when it holds them all.
qsizetype FirstNotInWindows1252(QStringView text);

// The text's bytes; every character must be one the code page holds.
QByteArray EncodeWindows1252(QStringView text);
