#pragma once

#include <QFile>
#include <QList>

#include <csignal>
#include <sys/resource.h>
#include <unistd.h>

// Lowers one of this process's resource limits for its lifetime. A write
// past a lowered file size limit fails as on a full disk, without the
// signal that would end the process: the editor ignores that signal from
// its start, which the smoke test under prlimit shows of the real program.
class ResourceLimit
{
public:
    ResourceLimit(int resource, rlim_t limit) : m_resource(resource)
    {
        getrlimit(m_resource, &m_saved);
        if (m_resource == RLIMIT_FSIZE)
            m_savedHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit lowered = m_saved;
        lowered.rlim_cur = limit;
        setrlimit(m_resource, &lowered);
    }
    ~ResourceLimit()
    {
        setrlimit(m_resource, &m_saved);
        if (m_resource == RLIMIT_FSIZE)
            std::signal(SIGXFSZ, m_savedHandler);
    }
    ResourceLimit(const ResourceLimit &) = delete;
    ResourceLimit &operator=(const ResourceLimit &) = delete;

    // An address-space limit that leaves the process `room` bytes more than
    // it has mapped now.
    static rlim_t addressSpaceWithRoom(qint64 room)
    {
        QFile statm(QStringLiteral("/proc/self/statm"));
        statm.open(QIODevice::ReadOnly);
        const qint64 pages = statm.readAll().split(' ').value(0).toLongLong();
        return rlim_t(pages * sysconf(_SC_PAGESIZE) + room);
    }

private:
    int m_resource;
    rlimit m_saved{};
    void (*m_savedHandler)(int) = nullptr;
};
