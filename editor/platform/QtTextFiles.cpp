#include "QtTextFiles.h"

#include "PlatformError.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

void QtTextFiles::ReadAll(const QString &path, const PieceReader &use)
{
    QFile file(path);
    if (QFileInfo(path).isDir())
        throw PlatformError{OpenFailed, QStringLiteral("Is a directory")};
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        throw PlatformError{OpenFailed, file.errorString()};
    const qint64 size = file.isSequential() ? -1 : file.size();
    // One piece's worth of memory, used over and over: a large file never
    // sits in memory as bytes beside its text. A file that grows meanwhile
    // is read to its end.
    constexpr qint64 kPiece = 1024 * 1024;
    QByteArray piece(kPiece, Qt::Uninitialized);
    qint64 done = 0;
    for (qint64 got = 0; (got = file.read(piece.data(), kPiece)) > 0;) {
        done += got;
        if (!use(QByteArrayView(piece.constData(), got), done, size))
            return;
    }
    if (file.error() != QFileDevice::NoError)
        throw PlatformError{ReadFailed, file.errorString()};
}

void QtTextFiles::WriteAll(const QString &path, const std::function<void(const PieceWriter &write)> &produce)
{
    QSaveFile file(path);
    // A folder that cannot take the temporary file is written in place.
    file.setDirectWriteFallback(true);
    // Unbuffered, each write() reports a full disk itself; a buffered write
    // would only fail on commit, where a full disk is not always seen.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        throw PlatformError{WriteFailed, file.errorString()};
    try {
        produce([&file](QByteArrayView piece) {
            if (file.write(piece.data(), piece.size()) != piece.size())
                throw PlatformError{WriteFailed, file.errorString()};
        });
    } catch (...) {
        file.cancelWriting();
        throw;
    }
    if (!file.commit())
        throw PlatformError{WriteFailed, file.errorString()};
}
