#include "InPlaceWrite.h"

#include "FileName.h"
#include "PlatformError.h"
#include "SystemFile.h"

#include <QLocale>
#include <QStandardPaths>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace {

// The folder that keeps the copies, created as needed with only the user
// allowed in (as the cache folder itself should be). Returns 0 or the error
// number.
int MakeCopyFolder(const QByteArray &folder)
{
    for (qsizetype slash = folder.indexOf('/', 1); ; slash = folder.indexOf('/', slash + 1)) {
        const QByteArray part = slash < 0 ? folder : folder.left(slash);
        if (::mkdir(part.constData(), 0700) < 0 && errno != EEXIST)
            return errno;
        if (slash < 0)
            return 0;
    }
}

QByteArray CopyFolder()
{
    return EncodeFileName(QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation)
                          + QStringLiteral("/fernmoss"));
}

// Bytes free to this user on the file system holding an open file or folder;
// -1 when the system does not say.
qint64 FreeBytes(int descriptor)
{
    struct statvfs room;
    if (::fstatvfs(descriptor, &room) < 0)
        return -1;
    return qint64(room.f_bavail) * qint64(room.f_frsize);
}

[[noreturn]] void ThrowNoRoom(qint64 needed, qint64 free)
{
    const QLocale locale;
    throw PlatformError{TextFiles::WriteFailed,
                        QStringLiteral("There is not enough room on the disk: %1 bytes are needed and %2 are free. "
                                       "Nothing was written.")
                            .arg(locale.toString(needed), locale.toString(free))};
}

[[noreturn]] void ThrowNoCopy(const QByteArray &folder, int error)
{
    throw PlatformError{TextFiles::WriteFailed,
                        QStringLiteral("A copy of the file could not be kept in %1: %2. Nothing was written.")
                            .arg(DecodeFileName(folder), SystemReason(error))};
}

// Writes the original back over whatever the failed write left. Returns 0
// or the error number.
int PutBack(const SystemFile &file, const SystemFile &copy, qint64 size)
{
    if (const int error = file.copyFrom(copy, size))
        return error;
    if (const int error = file.truncate(size))
        return error;
    return file.syncData();
}

} // namespace

void WriteInPlace(const QByteArray &path, const TextFiles::PieceProducer &produce)
{
    // Never created: in a sticky folder even the superuser must not create
    // a file of its own where another user's was.
    SystemFile file = SystemFile::open(path, O_RDWR | O_NONBLOCK);
    if (!file.isValid())
        throw PlatformError{TextFiles::WriteFailed, SystemReason(errno)};
    struct stat status;
    if (::fstat(file.descriptor(), &status) < 0)
        throw PlatformError{TextFiles::WriteFailed, SystemReason(errno)};
    if (!S_ISREG(status.st_mode))
        throw PlatformError{TextFiles::NotAFile, NotAFileReason(status.st_mode)};
    const qint64 oldSize = status.st_size;

    qint64 newSize = 0;
    produce([&newSize](QByteArrayView piece) { newSize += piece.size(); });

    // The new text may need more room than the old, and the copy as much as
    // the old text, on whichever disk it lands.
    const QByteArray copyFolderPath = CopyFolder();
    if (const int error = MakeCopyFolder(copyFolderPath))
        ThrowNoCopy(copyFolderPath, error);
    const SystemFile copyFolder = SystemFile::open(copyFolderPath, O_RDONLY | O_DIRECTORY);
    struct stat copyFolderStatus;
    if (!copyFolder.isValid() || ::fstat(copyFolder.descriptor(), &copyFolderStatus) < 0)
        ThrowNoCopy(copyFolderPath, errno);
    const bool copyOnSameDisk = copyFolderStatus.st_dev == status.st_dev;
    const qint64 needed = std::max<qint64>(0, newSize - oldSize) + (copyOnSameDisk ? oldSize : 0);
    const qint64 free = FreeBytes(file.descriptor());
    if (free >= 0 && needed > free)
        ThrowNoRoom(needed, free);
    const qint64 copyFree = FreeBytes(copyFolder.descriptor());
    if (!copyOnSameDisk && copyFree >= 0 && oldSize > copyFree)
        ThrowNoRoom(oldSize, copyFree);

    QByteArray copyPath;
    const QByteArray name = path.mid(path.lastIndexOf('/') + 1);
    SystemFile copy = SystemFile::createUnique(copyFolderPath + '/' + name + '.', 0600, &copyPath);
    if (!copy.isValid())
        ThrowNoCopy(copyFolderPath, errno);
    int copyError = copy.copyFrom(file, oldSize);
    if (copyError == 0)
        copyError = copy.syncData();
    if (copyError != 0) {
        ::unlink(copyPath.constData());
        ThrowNoCopy(copyFolderPath, copyError);
    }

    int writeError = 0;
    try {
        qint64 written = 0;
        produce([&](QByteArrayView piece) {
            writeError = file.writeAt(piece.data(), piece.size(), written);
            if (writeError != 0)
                throw PlatformError{TextFiles::WriteFailed, SystemReason(writeError)};
            written += piece.size();
        });
        writeError = file.truncate(written);
        if (writeError == 0)
            writeError = file.syncData();
        if (writeError != 0)
            throw PlatformError{TextFiles::WriteFailed, SystemReason(writeError)};
    } catch (...) {
        const QString shownCopy = DecodeFileName(copyPath);
        const QString reason = writeError != 0 ? SystemReason(writeError) + QStringLiteral(". ") : QString();
        if (const int putBackError = PutBack(file, copy, oldSize)) {
            throw PlatformError{TextFiles::WriteFailed,
                                reason
                                    + QStringLiteral("The file could not be put back: %1. Its original content is "
                                                     "kept in %2.")
                                          .arg(SystemReason(putBackError), shownCopy)};
        }
        if (writeError != 0) {
            throw PlatformError{TextFiles::WriteFailed,
                                reason
                                    + QStringLiteral("The file was put back as it was. A copy of the original is "
                                                     "kept in %1.")
                                          .arg(shownCopy)};
        }
        // What the text's producer threw passes on, the file as it was; no
        // message names the copy, and the file holds all it held.
        ::unlink(copyPath.constData());
        throw;
    }
    ::unlink(copyPath.constData());
}
