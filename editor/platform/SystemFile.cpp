#include "SystemFile.h"

#include "CodePage.h"

#include <QRandomGenerator>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <locale.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// One piece of a copy at a time, as files are read.
constexpr qint64 kCopyPiece = 1024 * 1024;

} // namespace

SystemFile &SystemFile::operator=(SystemFile &&other) noexcept
{
    if (this != &other) {
        close();
        m_descriptor = other.m_descriptor;
        other.m_descriptor = -1;
    }
    return *this;
}

SystemFile::~SystemFile()
{
    close();
}

SystemFile SystemFile::open(const QByteArray &path, int flags, mode_t mode)
{
    int descriptor;
    do
        descriptor = ::open(path.constData(), flags | O_CLOEXEC, mode);
    while (descriptor < 0 && errno == EINTR);
    return SystemFile(descriptor);
}

SystemFile SystemFile::createUnique(int folder, const QByteArray &prefix, mode_t mode, QByteArray *name)
{
    static const char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    // A name another program took meanwhile is drawn again; any other
    // refusal is the folder's answer.
    for (int attempt = 0; attempt < 100; ++attempt) {
        *name = prefix;
        for (int i = 0; i < 6; ++i)
            *name += kLetters[QRandomGenerator::global()->bounded(int(sizeof kLetters) - 1)];
        int descriptor;
        do
            descriptor = ::openat(folder, name->constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        while (descriptor < 0 && errno == EINTR);
        if (descriptor >= 0 || errno != EEXIST)
            return SystemFile(descriptor);
    }
    return SystemFile();
}

int SystemFile::writeAt(const char *data, qint64 size, qint64 offset) const
{
    while (size > 0) {
        const ssize_t written = ::pwrite(m_descriptor, data, size_t(size), off_t(offset));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        if (written == 0)
            return ENOSPC;
        data += written;
        size -= written;
        offset += written;
    }
    return 0;
}

qint64 SystemFile::readAt(char *data, qint64 size, qint64 offset) const
{
    ssize_t got;
    do
        got = ::pread(m_descriptor, data, size_t(size), off_t(offset));
    while (got < 0 && errno == EINTR);
    return got;
}

int SystemFile::copyFrom(const SystemFile &from, qint64 size) const
{
    QByteArray piece(qMin(size, kCopyPiece), Qt::Uninitialized);
    for (qint64 done = 0; done < size;) {
        const qint64 got = from.readAt(piece.data(), qMin(size - done, kCopyPiece), done);
        if (got < 0)
            return errno;
        // The source ended early: what it holds was copied.
        if (got == 0)
            return 0;
        if (const int error = writeAt(piece.constData(), got, done))
            return error;
        done += got;
    }
    return 0;
}

int SystemFile::syncData() const
{
#ifdef Q_OS_LINUX
    const int result = ::fdatasync(m_descriptor);
#else
    const int result = ::fsync(m_descriptor);
#endif
    return result < 0 ? errno : 0;
}

int SystemFile::truncate(qint64 size) const
{
    int result;
    do
        result = ::ftruncate(m_descriptor, off_t(size));
    while (result < 0 && errno == EINTR);
    return result < 0 ? errno : 0;
}

FileStamp SystemFile::stamp() const
{
    struct stat status;
    return ::fstat(m_descriptor, &status) < 0 ? FileStamp() : StampOf(status);
}

int SystemFile::close()
{
    if (m_descriptor < 0)
        return 0;
    // Not retried on EINTR: on Linux the descriptor is gone either way.
    const int result = ::close(m_descriptor);
    m_descriptor = -1;
    return result < 0 && errno != EINTR ? errno : 0;
}

FileStamp StampOf(const struct stat &status)
{
    return {quint64(status.st_dev), quint64(status.st_ino), qint64(status.st_size), qint64(status.st_mtim.tv_sec),
            qint64(status.st_mtim.tv_nsec)};
}

QString SystemReason(int error)
{
    // Worded in the user's language from a locale of its own, not the
    // process's: a file named at startup is read while the application is
    // still setting the process's locale, and a reason may be needed then.
    static const locale_t userLocale = [] {
        const locale_t fromEnvironment = newlocale(LC_ALL_MASK, "", locale_t(nullptr));
        return fromEnvironment ? fromEnvironment : newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    }();
    const char *reason = userLocale ? strerror_l(error, userLocale) : std::strerror(error);
    // Worded in the locale's character set, which is UTF-8 unless it has a
    // code page of its own.
    const CodePage *page = LocaleCodePage();
    return page ? page->decode(reason) : QString::fromUtf8(reason);
}

QString NotAFileReason(mode_t mode)
{
    if (S_ISDIR(mode))
        return QStringLiteral("This is a folder, not a file.");
    if (S_ISFIFO(mode))
        return QStringLiteral("This is a named pipe, not a file.");
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return QStringLiteral("This is a device, not a file.");
    if (S_ISSOCK(mode))
        return QStringLiteral("This is a socket, not a file.");
    return QStringLiteral("This is not a file.");
}
