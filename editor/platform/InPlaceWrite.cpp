#include "InPlaceWrite.h"

#include "CopyFolder.h"
#include "FileIdentity.h"
#include "FileName.h"
#include "PlatformError.h"
#include "SaveNames.h"
#include "SystemFile.h"

#include <QLocale>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace {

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

// The copy's disk, when it is not the file's.
[[noreturn]] void ThrowNoRoomForCopy(const QByteArray &folder, qint64 needed, qint64 free)
{
    const QLocale locale;
    throw PlatformError{TextFiles::WriteFailed,
                        QStringLiteral("There is not enough room on the disk of %1 for a copy of the file: %2 bytes "
                                       "are needed and %3 are free. Nothing was written.")
                            .arg(DecodeFileName(folder), locale.toString(needed), locale.toString(free))};
}

[[noreturn]] void ThrowNoCopy(const QByteArray &folder, const QString &reason)
{
    throw PlatformError{TextFiles::WriteFailed,
                        QStringLiteral("A copy of the file could not be kept in %1: %2. Nothing was written.")
                            .arg(DecodeFileName(folder), reason)};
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

FileStamp WriteInPlace(const QByteArray &path, const SystemFile &file, const struct stat &status,
                  const TextFiles::PieceProducer &produce)
{
    const qint64 oldSize = status.st_size;
    qint64 newSize = 0;
    produce([&newSize](QByteArrayView piece) { newSize += piece.size(); });

    // The new text may need more room than the old, and the copy as much as
    // the old text, on whichever disk it lands.
    const QByteArray copyFolderPath = CopyFolderPath();
    QString refusal;
    const SystemFile copyFolder = OpenCopyFolder(copyFolderPath, true, &refusal);
    struct stat copyFolderStatus;
    if (!copyFolder.isValid())
        ThrowNoCopy(copyFolderPath, refusal);
    if (::fstat(copyFolder.descriptor(), &copyFolderStatus) < 0)
        ThrowNoCopy(copyFolderPath, SystemReason(errno));
    const bool copyOnSameDisk = copyFolderStatus.st_dev == status.st_dev;
    const qint64 needed = std::max<qint64>(0, newSize - oldSize) + (copyOnSameDisk ? oldSize : 0);
    const qint64 free = FreeBytes(file.descriptor());
    if (free >= 0 && needed > free)
        ThrowNoRoom(needed, free);
    const qint64 copyFree = FreeBytes(copyFolder.descriptor());
    if (!copyOnSameDisk && copyFree >= 0 && oldSize > copyFree)
        ThrowNoRoomForCopy(copyFolderPath, oldSize, copyFree);

    QByteArray copyName;
    SystemFile copy = CreateCopy(copyFolder, path, &copyName);
    if (!copy.isValid())
        ThrowNoCopy(copyFolderPath, SystemReason(errno));
    const QByteArray copyPath = copyFolderPath + '/' + copyName;
    const SystemFile copyHeld = HoldWhileWritten(copy);
    int copyError = copy.copyFrom(file, oldSize);
    if (copyError == 0)
        copyError = copy.syncData();
    if (copyError != 0) {
        ::unlinkat(copyFolder.descriptor(), copyName.constData(), 0);
        ThrowNoCopy(copyFolderPath, SystemReason(copyError));
    }
    // Written only where the user meant: the file that was decided on must
    // still be the one the path names.
    if (!StillNamedBy(path, status)) {
        ::unlinkat(copyFolder.descriptor(), copyName.constData(), 0);
        ThrowPutInItsPlace();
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
        CopyNamed(copyPath);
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
        ::unlinkat(copyFolder.descriptor(), copyName.constData(), 0);
        throw;
    }
    ::unlinkat(copyFolder.descriptor(), copyName.constData(), 0);
    return file.stamp();
}
