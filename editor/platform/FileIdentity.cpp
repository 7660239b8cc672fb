#include "FileIdentity.h"

#include "PlatformError.h"
#include "SystemFile.h"
#include "TextFiles.h"

#include <QByteArray>
#include <QList>

#include <cerrno>
#include <unistd.h>

#ifdef Q_OS_LINUX
#include <sys/xattr.h>
#endif

namespace {

#ifdef Q_OS_LINUX
// The names of a file's extended attributes; false with errno set on failure.
// A file system without extended attributes has none.
bool AttributeNames(int descriptor, QList<QByteArray> *names)
{
    names->clear();
    QByteArray list;
    for (;;) {
        const ssize_t size = ::flistxattr(descriptor, nullptr, 0);
        if (size < 0)
            return errno == ENOTSUP;
        list.resize(size);
        const ssize_t got = ::flistxattr(descriptor, list.data(), size_t(list.size()));
        // The list grew between the two calls: ask again.
        if (got < 0 && errno == ERANGE)
            continue;
        if (got < 0)
            return false;
        list.truncate(got);
        break;
    }
    for (const QByteArray &name : list.split('\0'))
        if (!name.isEmpty())
            names->append(name);
    return true;
}

// Returns 0 or the error number.
int AttributeValue(int descriptor, const QByteArray &name, QByteArray *value)
{
    for (;;) {
        const ssize_t size = ::fgetxattr(descriptor, name.constData(), nullptr, 0);
        if (size < 0)
            return errno;
        value->resize(size);
        const ssize_t got = ::fgetxattr(descriptor, name.constData(), value->data(), size_t(value->size()));
        if (got < 0 && errno == ERANGE)
            continue;
        if (got < 0)
            return errno;
        value->truncate(got);
        return 0;
    }
}

// Makes the copy's extended attributes those of the original: each of the
// original's is set, and any the copy got on its own (a folder's default
// access list) is removed. The access list, system.posix_acl_access, comes
// after the permissions, so the group bits stay its mask.
int CopyAttributes(int original, int copy)
{
    QList<QByteArray> names;
    if (!AttributeNames(original, &names))
        return errno;
    QByteArray value;
    for (const QByteArray &name : names) {
        if (const int error = AttributeValue(original, name, &value))
            return error;
        if (::fsetxattr(copy, name.constData(), value.constData(), size_t(value.size()), 0) < 0)
            return errno;
    }
    QList<QByteArray> own;
    if (!AttributeNames(copy, &own))
        return errno;
    for (const QByteArray &name : own) {
        if (!names.contains(name) && ::fremovexattr(copy, name.constData()) < 0)
            return errno;
    }
    return 0;
}
#endif

} // namespace

int GiveIdentity(const SystemFile &original, const struct stat &originalStatus, const SystemFile &copy)
{
    struct stat copyStatus;
    if (::fstat(copy.descriptor(), &copyStatus) < 0)
        return errno;
    // Only the superuser gives a file away, and others only to a group of
    // their own; a change of owner clears the set-ID bits, so the
    // permissions come after it.
    const uid_t owner = copyStatus.st_uid == originalStatus.st_uid ? uid_t(-1) : originalStatus.st_uid;
    const gid_t group = copyStatus.st_gid == originalStatus.st_gid ? gid_t(-1) : originalStatus.st_gid;
    if ((owner != uid_t(-1) || group != gid_t(-1)) && ::fchown(copy.descriptor(), owner, group) < 0)
        return errno;
    if (::fchmod(copy.descriptor(), originalStatus.st_mode & 07777) < 0)
        return errno;
#ifdef Q_OS_LINUX
    return CopyAttributes(original.descriptor(), copy.descriptor());
#else
    Q_UNUSED(original);
    return 0;
#endif
}

bool StillNamedBy(const QByteArray &path, const struct stat &status)
{
    struct stat now;
    return ::lstat(path.constData(), &now) == 0 && now.st_dev == status.st_dev && now.st_ino == status.st_ino;
}

void ThrowPutInItsPlace()
{
    throw PlatformError{TextFiles::WriteFailed,
                        QStringLiteral("Another program put something else in the file's place while it was being "
                                       "saved. Nothing was written.")};
}
