#include "SystemMemory.h"

#ifdef Q_OS_LINUX
#include "SystemFile.h"

#include <QByteArray>
#include <QFile>
#include <QList>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>
#endif

namespace {

#ifdef Q_OS_LINUX

// The kernel's files are read with plain system calls, which word no
// failure: the memory is asked for on the thread that reads a file named at
// startup, while the application may still be setting the process's locale.
QByteArray readAll(const QString &path)
{
    const SystemFile file = SystemFile::open(QFile::encodeName(path), O_RDONLY);
    QByteArray content;
    char piece[4096];
    for (qint64 got; file.isValid() && (got = file.readAt(piece, sizeof piece, content.size())) > 0;)
        content.append(piece, got);
    return content;
}

// A number a control group file holds, or -1 ("max", missing, unreadable).
qint64 readNumber(const QString &path)
{
    bool ok = false;
    const qint64 value = readAll(path).trimmed().toLongLong(&ok);
    return ok ? value : -1;
}

// The memory and swap the system can still hand out, from /proc/meminfo.
qint64 systemAvailable()
{
    qint64 kilobytes = 0;
    bool found = false;
    for (const QByteArray &line : readAll(QStringLiteral("/proc/meminfo")).split('\n')) {
        if (line.startsWith("MemAvailable:") || line.startsWith("SwapFree:")) {
            kilobytes += line.simplified().split(' ').value(1).toLongLong();
            found = true;
        }
    }
    return found ? kilobytes * 1024 : -1;
}

// The room left under a resource limit, given what the process uses of it.
qint64 roomUnder(int resource, qint64 used)
{
    rlimit limit{};
    if (getrlimit(resource, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return -1;
    return qMax<qint64>(0, qint64(limit.rlim_cur) - used);
}

// The room left under the memory limit of the process's control group
// (version 2, or the memory controller of version 1).
qint64 controlGroupRoom()
{
    for (const QByteArray &line : readAll(QStringLiteral("/proc/self/cgroup")).split('\n')) {
        const QList<QByteArray> fields = line.split(':');
        if (fields.size() != 3)
            continue;
        const QString group = QString::fromLocal8Bit(fields[2]);
        QString limitFile;
        QString usageFile;
        if (fields[0] == "0" && fields[1].isEmpty()) {
            limitFile = QStringLiteral("/sys/fs/cgroup") + group + QStringLiteral("/memory.max");
            usageFile = QStringLiteral("/sys/fs/cgroup") + group + QStringLiteral("/memory.current");
        } else if (fields[1].split(',').contains("memory")) {
            limitFile = QStringLiteral("/sys/fs/cgroup/memory") + group + QStringLiteral("/memory.limit_in_bytes");
            usageFile = QStringLiteral("/sys/fs/cgroup/memory") + group + QStringLiteral("/memory.usage_in_bytes");
        } else {
            continue;
        }
        const qint64 limit = readNumber(limitFile);
        const qint64 usage = readNumber(usageFile);
        if (limit >= 0 && usage >= 0)
            return qMax<qint64>(0, limit - usage);
    }
    return -1;
}

#endif

} // namespace

qint64 SystemMemory::Available() const
{
    qint64 least = -1;
#ifdef Q_OS_LINUX
    const auto keep = [&least](qint64 bytes) {
        if (bytes >= 0 && (least < 0 || bytes < least))
            least = bytes;
    };
    keep(systemAvailable());
    // The pages of the whole address space, and of data and stack, in use.
    const QList<QByteArray> pages = readAll(QStringLiteral("/proc/self/statm")).split(' ');
    const qint64 pageSize = sysconf(_SC_PAGESIZE);
    keep(roomUnder(RLIMIT_AS, pages.value(0).toLongLong() * pageSize));
    keep(roomUnder(RLIMIT_DATA, pages.value(5).toLongLong() * pageSize));
    keep(controlGroupRoom());
#endif
    return least;
}
