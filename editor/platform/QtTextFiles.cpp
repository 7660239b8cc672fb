#include "QtTextFiles.h"

#include "PlatformError.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#ifdef Q_OS_LINUX
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace {

// Asks for large pages under a large buffer that nothing has touched yet:
// filling it then takes a few hundred page faults instead of one per 4 KB,
// which on some machines costs more than reading the file.
void preferLargePages(char *data, qsizetype size)
{
#ifdef Q_OS_LINUX
    constexpr quintptr kLargePage = 2 * 1024 * 1024;
    if (size < qsizetype(4 * kLargePage))
        return;
    const quintptr page = quintptr(sysconf(_SC_PAGESIZE));
    const quintptr begin = (quintptr(data) + page - 1) & ~(page - 1);
    const quintptr end = (quintptr(data) + quintptr(size)) & ~(page - 1);
    madvise(reinterpret_cast<void *>(begin), end - begin, MADV_HUGEPAGE);
#else
    Q_UNUSED(data);
    Q_UNUSED(size);
#endif
}

} // namespace

QByteArray QtTextFiles::ReadAll(const QString &path)
{
    QFile file(path);
    if (QFileInfo(path).isDir())
        throw PlatformError{OpenFailed, QStringLiteral("Is a directory")};
    if (!file.open(QIODevice::ReadOnly))
        throw PlatformError{OpenFailed, file.errorString()};
    QByteArray bytes;
    const qint64 size = file.size();
    if (!file.isSequential() && size > 0) {
        bytes = QByteArray(qsizetype(size), Qt::Uninitialized);
        preferLargePages(bytes.data(), bytes.size());
        qint64 read = 0;
        for (qint64 got = 0; read < size && (got = file.read(bytes.data() + read, size - read)) > 0;)
            read += got;
        bytes.truncate(qsizetype(read));
        // A file that grew meanwhile is read to its end.
        if (file.error() == QFileDevice::NoError && read == size)
            bytes += file.readAll();
    } else {
        bytes = file.readAll();
    }
    if (file.error() != QFileDevice::NoError)
        throw PlatformError{ReadFailed, file.errorString()};
    return bytes;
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
