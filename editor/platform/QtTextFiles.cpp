#include "QtTextFiles.h"

#include "PlatformError.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

QByteArray QtTextFiles::ReadAll(const QString &path)
{
    QFile file(path);
    if (QFileInfo(path).isDir())
        throw PlatformError{OpenFailed, QStringLiteral("Is a directory")};
    if (!file.open(QIODevice::ReadOnly))
        throw PlatformError{OpenFailed, file.errorString()};
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw PlatformError{ReadFailed, file.errorString()};
    return bytes;
}

void QtTextFiles::WriteAll(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(path);
    // A folder that cannot take the temporary file is written in place.
    file.setDirectWriteFallback(true);
    // Unbuffered, the one write() reports a full disk itself; a buffered
    // write would only fail on commit, where a full disk is not always seen.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        throw PlatformError{WriteFailed, file.errorString()};
    if (file.write(bytes) != bytes.size()) {
        const QString reason = file.errorString();
        file.cancelWriting();
        throw PlatformError{WriteFailed, reason};
    }
    if (!file.commit())
        throw PlatformError{WriteFailed, file.errorString()};
}
