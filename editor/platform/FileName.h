#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>
#include <QUrl>

// A file name is bytes to the system and text to the editor. Names are
// normally UTF-8, but the system takes any bytes, and a name made under
// another character set must still be opened and saved under its own
// bytes. So a byte that is not part of valid UTF-8 becomes a lone
// surrogate, U+DC80 to U+DCFF, which no name in UTF-8 holds, and turns
// back into the same byte: every name survives the trip to text and back.

QString DecodeFileName(QByteArrayView bytes);

// The name's bytes. A lone surrogate outside U+DC80 to U+DCFF, which no
// decoded name holds, becomes "?".
QByteArray EncodeFileName(QStringView name);

// The path of the local file a URL names, with the name's own bytes (which
// QUrl::toLocalFile would decode as UTF-8, losing any that are not); ""
// when it names none.
QString LocalFileName(const QUrl &url);

// A text that may hold a decoded name, as it is shown where it leaves the
// program as UTF-8 (a window's title): each byte that is not UTF-8 as the
// replacement character, U+FFFD, where the conversion would make a "?" that
// reads as part of the name.
QString ShownFileName(const QString &text);
