#include "SaveNames.h"

#include "SystemFile.h"

#include <QCryptographicHash>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// As many links as the system itself follows in one path.
constexpr int kMostLinks = 40;

// The letters createUnique draws.
constexpr qsizetype kRandomLetters = 6;

// Eight letters and digits that stand for the file: its names' start.
QByteArray Tag(const QByteArray &target)
{
    return QCryptographicHash::hash(target, QCryptographicHash::Sha1).toHex().left(8);
}

} // namespace

QByteArray FolderOf(const QByteArray &path)
{
    const qsizetype slash = path.lastIndexOf('/');
    return slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : path.left(slash);
}

QByteArray SaveTarget(const QByteArray &path)
{
    QByteArray target = path;
    QByteArray link(PATH_MAX, Qt::Uninitialized);
    // A chain longer than the system follows is left at a link, which the
    // save then refuses as the system does ("Too many levels of symbolic
    // links").
    for (int followed = 0; followed < kMostLinks; ++followed) {
        const ssize_t size = ::readlink(target.constData(), link.data(), size_t(link.size()));
        // Not a link, or nothing there: the text goes to this name.
        if (size < 0)
            break;
        const QByteArray next = link.left(size);
        target = next.startsWith('/') ? next : FolderOf(target) + '/' + next;
    }
    // The folder's full path makes the file's names the same however the
    // path was given.
    const QByteArray name = target.mid(target.lastIndexOf('/') + 1);
    char *folder = ::realpath(FolderOf(target).constData(), nullptr);
    if (!folder)
        return target;
    const QByteArray resolved(folder);
    std::free(folder);
    return resolved == "/" ? '/' + name : resolved + '/' + name;
}

QByteArray TemporaryPrefix(const QByteArray &target)
{
    return ".fernmoss-" + Tag(target) + '-';
}

QByteArray CopyPrefix(const QByteArray &target)
{
    return "fernmoss-" + Tag(target) + '-';
}

QList<QByteArray> NamesMadeWith(const SystemFile &folder, const QByteArray &prefix)
{
    QList<QByteArray> names;
    const int descriptor = ::fcntl(folder.descriptor(), F_DUPFD_CLOEXEC, 0);
    DIR *entries = descriptor < 0 ? nullptr : ::fdopendir(descriptor);
    if (!entries) {
        if (descriptor >= 0)
            ::close(descriptor);
        return names;
    }
    // A folder descriptor read before may stand at its end.
    ::rewinddir(entries);
    while (const dirent *entry = ::readdir(entries)) {
        const QByteArray name(entry->d_name);
        if (name.size() == prefix.size() + kRandomLetters && name.startsWith(prefix))
            names.append(name);
    }
    ::closedir(entries);
    return names;
}

SystemFile OpenLeftOver(const SystemFile &folder, const QByteArray &name)
{
    SystemFile file(::openat(folder.descriptor(), name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat status;
    if (!file.isValid() || ::fstat(file.descriptor(), &status) < 0 || !S_ISREG(status.st_mode)
        || status.st_uid != ::geteuid())
        return SystemFile();
    // A save that is writing it holds it; the lock ends with the process.
    if (::flock(file.descriptor(), LOCK_SH | LOCK_NB) < 0)
        return SystemFile();
    return file;
}

SystemFile HoldWhileWritten(const SystemFile &file)
{
    // A lock of its own, not shared with the file's descriptor, which the
    // save closes before the file is renamed.
    SystemFile hold(::fcntl(file.descriptor(), F_DUPFD_CLOEXEC, 0));
    if (hold.isValid())
        ::flock(hold.descriptor(), LOCK_EX | LOCK_NB);
    return hold;
}

void RemoveLeftOverTemporaries(const QByteArray &target)
{
    const SystemFile folder = SystemFile::open(FolderOf(target), O_RDONLY | O_DIRECTORY);
    if (!folder.isValid())
        return;
    // One that cannot be removed stays; the save itself succeeded.
    for (const QByteArray &name : NamesMadeWith(folder, TemporaryPrefix(target))) {
        if (OpenLeftOver(folder, name).isValid())
            ::unlinkat(folder.descriptor(), name.constData(), 0);
    }
}
