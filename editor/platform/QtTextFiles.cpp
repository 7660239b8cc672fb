#include "QtTextFiles.h"

#include "FileIdentity.h"
#include "FileName.h"
#include "InPlaceWrite.h"
#include "PlatformError.h"
#include "SystemFile.h"

#include <cerrno>
#include <cstdlib>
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

// A file written through a symbolic link is its target's; a path that does
// not exist yet is written where it says.
QByteArray ResolvedPath(const QByteArray &path)
{
    char *resolved = ::realpath(path.constData(), nullptr);
    if (!resolved)
        return path;
    const QByteArray target(resolved);
    std::free(resolved);
    return target;
}

QByteArray FolderOf(const QByteArray &path)
{
    const qsizetype slash = path.lastIndexOf('/');
    return slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : path.left(slash);
}

// The rename that replaced the file is on the disk once the folder is.
// Some file systems cannot sync a folder; the file is written either way.
void SyncFolder(const QByteArray &folder)
{
    const SystemFile handle = SystemFile::open(folder, O_RDONLY | O_DIRECTORY);
    if (handle.isValid())
        ::fsync(handle.descriptor());
}

// Errors that say this user may not make or replace a file in the folder,
// though the file itself may still be written.
bool FolderRefuses(int error)
{
    return error == EACCES || error == EPERM || error == EROFS;
}

enum class Replacement { Done, Refused };

// Writes the text to a new file in the file's folder and puts it in the
// file's place. `original` is the file being replaced (invalid for a new
// one): the new file gets its identity before any text. Refused, with
// nothing changed, when the new file cannot be made the original's equal or
// cannot take its place.
Replacement Replace(const QByteArray &path, const SystemFile &original, const struct stat &status,
                    const TextFiles::PieceProducer &produce)
{
    // Only the owner can read it until it has the original's permissions.
    const mode_t mode = original.isValid() ? 0600 : 0666;
    const QByteArray name = path.mid(path.lastIndexOf('/') + 1);
    QByteArray temporaryPath;
    SystemFile temporary = SystemFile::createUnique(FolderOf(path) + "/." + name + '.', mode, &temporaryPath);
    if (!temporary.isValid()) {
        const int error = errno;
        if (original.isValid() && FolderRefuses(error))
            return Replacement::Refused;
        Throw(TextFiles::WriteFailed, error);
    }
    int error = 0;
    try {
        if (original.isValid() && GiveIdentity(original, status, temporary) != 0) {
            ::unlink(temporaryPath.constData());
            return Replacement::Refused;
        }
        qint64 written = 0;
        produce([&](QByteArrayView piece) {
            error = temporary.writeAt(piece.data(), piece.size(), written);
            if (error != 0)
                Throw(TextFiles::WriteFailed, error);
            written += piece.size();
        });
        error = temporary.syncData();
        if (error == 0)
            error = temporary.close();
        if (error == 0 && ::rename(temporaryPath.constData(), path.constData()) < 0)
            error = errno;
        if (error != 0)
            Throw(TextFiles::WriteFailed, error);
    } catch (...) {
        ::unlink(temporaryPath.constData());
        // Another user's file in a sticky folder cannot be replaced, but
        // may still be written.
        if (original.isValid() && FolderRefuses(error))
            return Replacement::Refused;
        throw;
    }
    SyncFolder(FolderOf(path));
    return Replacement::Done;
}

} // namespace

void QtTextFiles::ReadAll(const QString &path, const PieceReader &use)
{
    // Not blocking, a named pipe with no writer opens at once and is
    // refused below; regular files ignore the flag.
    const SystemFile file = SystemFile::open(EncodeFileName(path), O_RDONLY | O_NONBLOCK);
    if (!file.isValid())
        Throw(OpenFailed, errno);
    struct stat status;
    if (::fstat(file.descriptor(), &status) < 0)
        Throw(OpenFailed, errno);
    if (S_ISDIR(status.st_mode))
        Throw(OpenFailed, EISDIR);
    if (!S_ISREG(status.st_mode))
        throw PlatformError{NotAFile, NotAFileReason(status.st_mode)};
    const qint64 size = status.st_size > 0 ? qint64(status.st_size) : -1;
    // A file that grows meanwhile is read to its end.
    QByteArray piece(kPiece, Qt::Uninitialized);
    for (qint64 done = 0;;) {
        const qint64 got = file.readAt(piece.data(), kPiece, done);
        if (got < 0)
            Throw(ReadFailed, errno);
        if (got == 0)
            return;
        done += got;
        if (!use(QByteArrayView(piece.constData(), got), done, size))
            return;
    }
}

void QtTextFiles::WriteAll(const QString &path, const PieceProducer &produce)
{
    const QByteArray givenPath = EncodeFileName(path);
    struct stat status = {};
    if (::stat(givenPath.constData(), &status) < 0) {
        if (errno != ENOENT)
            Throw(WriteFailed, errno);
        Replace(givenPath, SystemFile(), status, produce);
        return;
    }
    if (S_ISDIR(status.st_mode))
        Throw(WriteFailed, EISDIR);
    if (!S_ISREG(status.st_mode))
        throw PlatformError{NotAFile, NotAFileReason(status.st_mode)};

    const QByteArray target = ResolvedPath(givenPath);
    const SystemFile original = SystemFile::open(target, O_RDONLY | O_NONBLOCK);
    if (!original.isValid() || ::fstat(original.descriptor(), &status) < 0)
        Throw(WriteFailed, errno);
    if (!S_ISREG(status.st_mode))
        throw PlatformError{NotAFile, NotAFileReason(status.st_mode)};
    // Every name of a file with several must see the new text.
    if (status.st_nlink == 1 && Replace(target, original, status, produce) == Replacement::Done)
        return;
    WriteInPlace(target, produce);
}
