#include "QtTextFiles.h"

#include "CopyFolder.h"
#include "FileIdentity.h"
#include "FileName.h"
#include "InPlaceWrite.h"
#include "PlatformError.h"
#include "SaveNames.h"
#include "SystemFile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// One piece's worth of memory, used over and over: a large file never sits
// in memory as bytes beside its text. A quarter of a megabyte costs no more
// time to read than larger pieces, and keeps the memory taken while a file
// loads close to its text's.
constexpr qint64 kPiece = 256 * 1024;

[[noreturn]] void Throw(int code, int error)
{
    throw PlatformError{code, SystemReason(error)};
}

// The rename that replaced the file is on the disk once the folder is.
// Some file systems cannot sync a folder; the file is written either way.
void SyncFolder(const QByteArray &folder)
{
    const SystemFile handle = SystemFile::open(folder, O_RDONLY | O_DIRECTORY);
    if (handle.isValid())
        ::fsync(handle.descriptor());
}

// Errors that say the file cannot be replaced, though it may still be
// written: this user may not make or replace a file in the folder, or the
// file is mounted where it stands (as /etc/hosts is in a container).
bool CannotReplace(int error)
{
    return error == EACCES || error == EPERM || error == EROFS || error == EBUSY;
}

// Errors that say this user may not write the file, though it may still be
// replaced.
bool CannotWrite(int error)
{
    return error == EACCES || error == EPERM || error == EROFS || error == ETXTBSY;
}

enum class Replacement { Done, Refused };

// Writes the text to a new file in the file's folder and puts it in the
// file's place. `original` is the file being replaced (invalid for a new
// one): the new file gets its identity before any text. Refused, with
// nothing changed, when the new file cannot be made the original's equal or
// cannot take its place; failed when the path no longer names the original.
// Done, `written` is the new file as the write left it.
Replacement Replace(const QByteArray &path, const SystemFile &original, const struct stat &status,
                    const TextFiles::PieceProducer &produce, FileStamp *written)
{
    // Only the owner can read it until it has the original's permissions.
    const mode_t mode = original.isValid() ? 0600 : 0666;
    QByteArray temporaryPath;
    SystemFile temporary =
        SystemFile::createUnique(AT_FDCWD, FolderOf(path) + '/' + TemporaryPrefix(path), mode, &temporaryPath);
    if (!temporary.isValid()) {
        const int error = errno;
        if (original.isValid() && CannotReplace(error))
            return Replacement::Refused;
        Throw(TextFiles::WriteFailed, error);
    }
    const SystemFile held = HoldWhileWritten(temporary);
    int error = 0;
    try {
        if (original.isValid() && GiveIdentity(original, status, temporary) != 0) {
            ::unlink(temporaryPath.constData());
            return Replacement::Refused;
        }
        qint64 size = 0;
        produce([&](QByteArrayView piece) {
            error = temporary.writeAt(piece.data(), piece.size(), size);
            if (error != 0)
                Throw(TextFiles::WriteFailed, error);
            size += piece.size();
        });
        error = temporary.syncData();
        // Taken of the new file itself: the rename moves its name, not its
        // time, and another program's write after it is not taken for ours.
        *written = temporary.stamp();
        if (error == 0)
            error = temporary.close();
        if (error != 0)
            Throw(TextFiles::WriteFailed, error);
        // The file put in the path's place by another program meanwhile is
        // not replaced.
        if (original.isValid() && !StillNamedBy(path, status))
            ThrowPutInItsPlace();
        if (::rename(temporaryPath.constData(), path.constData()) < 0) {
            error = errno;
            Throw(TextFiles::WriteFailed, error);
        }
    } catch (...) {
        ::unlink(temporaryPath.constData());
        // Another user's file in a sticky folder, or a file mounted where it
        // stands, cannot be replaced, but may still be written.
        if (original.isValid() && CannotReplace(error))
            return Replacement::Refused;
        throw;
    }
    SyncFolder(FolderOf(path));
    return Replacement::Done;
}

} // namespace

FileStamp QtTextFiles::ReadAll(const QString &path, const PieceReader &use)
{
    // Not blocking, a named pipe with no writer opens at once and is
    // refused below; regular files ignore the flag.
    const SystemFile file = SystemFile::open(EncodeFileName(path), O_RDONLY | O_NONBLOCK);
    if (!file.isValid())
        Throw(OpenFailed, errno);
    struct stat status;
    if (::fstat(file.descriptor(), &status) < 0)
        Throw(OpenFailed, errno);
    if (!S_ISREG(status.st_mode))
        throw PlatformError{NotAFile, NotAFileReason(status.st_mode)};
    // Taken as the file is opened, so that a change another program makes
    // while it is read still counts as one at the next save.
    const FileStamp stamp = StampOf(status);
    const qint64 size = status.st_size > 0 ? qint64(status.st_size) : -1;
    // A file that grows meanwhile is read to its end.
    QByteArray piece(kPiece, Qt::Uninitialized);
    for (qint64 done = 0;;) {
        const qint64 got = file.readAt(piece.data(), kPiece, done);
        if (got < 0)
            Throw(ReadFailed, errno);
        if (got == 0)
            return stamp;
        done += got;
        if (!use(QByteArrayView(piece.constData(), got), done, size))
            return stamp;
    }
}

std::optional<FileStamp> QtTextFiles::Stamp(const QString &path)
{
    struct stat status;
    if (::stat(EncodeFileName(path).constData(), &status) < 0)
        return std::nullopt;
    return StampOf(status);
}

FileStamp QtTextFiles::WriteAll(const QString &path, const PieceProducer &produce)
{
    const QByteArray target = SaveTarget(EncodeFileName(path));
    // Opened once: every decision below is taken of this file, and the text
    // written in place goes through this descriptor. Not followed: a link
    // put at the chain's end meanwhile is refused.
    constexpr int kFlags = O_NONBLOCK | O_NOFOLLOW | O_NOCTTY;
    SystemFile file = SystemFile::open(target, O_RDWR | kFlags);
    // A file this user may not write may still be replaced.
    int notWritable = 0;
    if (!file.isValid() && CannotWrite(errno)) {
        notWritable = errno;
        file = SystemFile::open(target, O_RDONLY | kFlags);
    }
    struct stat status = {};
    FileStamp written;
    if (!file.isValid()) {
        const int error = errno;
        if (error == ENOENT) {
            Replace(target, SystemFile(), status, produce, &written);
            RemoveLeftOverTemporaries(target);
            return written;
        }
        // A socket cannot be opened at all.
        if (error == ENXIO && ::stat(target.constData(), &status) == 0 && !S_ISREG(status.st_mode))
            throw PlatformError{NotAFile, NotAFileReason(status.st_mode)};
        Throw(WriteFailed, error);
    }
    if (::fstat(file.descriptor(), &status) < 0)
        Throw(WriteFailed, errno);
    if (!S_ISREG(status.st_mode))
        throw PlatformError{NotAFile, NotAFileReason(status.st_mode)};
    if (afterDecision)
        afterDecision();
    // Every name of a file with several must see the new text.
    if (status.st_nlink > 1 || Replace(target, file, status, produce, &written) == Replacement::Refused) {
        if (notWritable != 0)
            Throw(WriteFailed, notWritable);
        written = WriteInPlace(target, file, status, produce);
    }
    RemoveLeftOverTemporaries(target);
    return written;
}

QStringList QtTextFiles::KeptCopies(const QString &path)
{
    return UntoldCopies(SaveTarget(EncodeFileName(path)));
}
