#include "CopyFolder.h"

#include "FileName.h"
#include "SaveNames.h"
#include "SystemFile.h"

#include <QDir>
#include <QSet>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#ifdef Q_OS_LINUX
#include <sys/xattr.h>
#endif

namespace {

// The extended attribute of a copy that holds the full path of the file
// whose original it keeps.
constexpr char kCopyOf[] = "user.fernmoss.file";

// The copies this run has named already.
QSet<QByteArray> namedCopies;

// Makes the folder and those above it that are missing, with only the user
// allowed in (as the cache folder itself should be). Returns 0 or the error
// number.
int MakeFolders(const QByteArray &folder)
{
    for (qsizetype slash = folder.indexOf('/', 1);; slash = folder.indexOf('/', slash + 1)) {
        const QByteArray part = slash < 0 ? folder : folder.left(slash);
        if (::mkdir(part.constData(), 0700) < 0 && errno != EEXIST)
            return errno;
        if (slash < 0)
            return 0;
    }
}

// What stands at `path`, for a folder that could not be opened as one.
QString WhyNotAFolder(const QByteArray &path, int error)
{
    struct stat status;
    if (::lstat(path.constData(), &status) == 0 && S_ISLNK(status.st_mode))
        return QStringLiteral("it is a symbolic link, not a folder");
    return SystemReason(error);
}

// The file a copy keeps the original of, as noted in it; empty when the
// file system keeps no such notes.
QByteArray CopiedFile(const SystemFile &copy)
{
#ifdef Q_OS_LINUX
    QByteArray file(PATH_MAX, Qt::Uninitialized);
    const ssize_t size = ::fgetxattr(copy.descriptor(), kCopyOf, file.data(), size_t(file.size()));
    return size < 0 ? QByteArray() : file.left(size);
#else
    Q_UNUSED(copy);
    return QByteArray();
#endif
}

} // namespace

QByteArray CopyFolderPath()
{
    // A relative path is no base folder: it would depend on the folder the
    // program runs in.
    const QByteArray cache = qgetenv("XDG_CACHE_HOME");
    const QByteArray base = cache.startsWith('/') ? cache : EncodeFileName(QDir::homePath()) + "/.cache";
    return base + "/fernmoss";
}

SystemFile OpenCopyFolder(const QByteArray &path, bool make, QString *refusal)
{
    if (make) {
        if (const int error = MakeFolders(path)) {
            *refusal = SystemReason(error);
            return SystemFile();
        }
    }
    // Not followed: a link may lead into a folder others can read or fill.
    SystemFile folder = SystemFile::open(path, O_RDONLY | O_DIRECTORY | O_NOFOLLOW);
    struct stat status;
    if (!folder.isValid() || ::fstat(folder.descriptor(), &status) < 0) {
        *refusal = WhyNotAFolder(path, errno);
        return SystemFile();
    }
    if (status.st_uid != ::geteuid()) {
        *refusal = QStringLiteral("it belongs to another user");
        return SystemFile();
    }
    if ((status.st_mode & 077) != 0 && ::fchmod(folder.descriptor(), 0700) < 0) {
        *refusal = QStringLiteral("others may use it, and it could not be closed to them: %1").arg(SystemReason(errno));
        return SystemFile();
    }
    return folder;
}

SystemFile CreateCopy(const SystemFile &folder, const QByteArray &target, QByteArray *name)
{
    SystemFile copy = SystemFile::createUnique(folder.descriptor(), CopyPrefix(target), 0600, name);
#ifdef Q_OS_LINUX
    // Without the note the copy is still found by its name, which stands for
    // the file's path.
    if (copy.isValid())
        ::fsetxattr(copy.descriptor(), kCopyOf, target.constData(), size_t(target.size()), 0);
#endif
    return copy;
}

QStringList UntoldCopies(const QByteArray &target)
{
    const QByteArray folderPath = CopyFolderPath();
    QString refusal;
    struct stat status;
    // Looked for only where one could have been made.
    if (::lstat(folderPath.constData(), &status) < 0)
        return {};
    const SystemFile folder = OpenCopyFolder(folderPath, false, &refusal);
    if (!folder.isValid())
        return {};
    QList<std::pair<qint64, QByteArray>> found;
    for (const QByteArray &name : NamesMadeWith(folder, CopyPrefix(target))) {
        const QByteArray copyPath = folderPath + '/' + name;
        if (namedCopies.contains(copyPath))
            continue;
        // One still being written belongs to a save that is running.
        const SystemFile copy = OpenLeftOver(folder, name);
        if (!copy.isValid() || ::fstat(copy.descriptor(), &status) < 0)
            continue;
        const QByteArray copied = CopiedFile(copy);
        if (!copied.isEmpty() && copied != target)
            continue;
        found.append({qint64(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec, copyPath});
    }
    std::sort(found.begin(), found.end());
    QStringList copies;
    for (const auto &[time, copyPath] : found) {
        CopyNamed(copyPath);
        copies.append(DecodeFileName(copyPath));
    }
    return copies;
}

void CopyNamed(const QByteArray &copyPath)
{
    namedCopies.insert(copyPath);
}
