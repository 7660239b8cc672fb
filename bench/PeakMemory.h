#pragma once

#include <QByteArray>
#include <QFile>

#include <malloc.h>

// A field of the process's status in kB (VmHWM, VmRSS), in MB.
inline double statusMegabytes(const QByteArray &field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(field + ':'))
            return line.mid(field.size() + 1).trimmed().split(' ').first().toDouble() / 1024;
    }
    return 0;
}

// The process's peak resident memory since the last reset, in MB.
inline double peakMegabytes()
{
    return statusMegabytes("VmHWM");
}

// The process's resident memory now, in MB.
inline double residentMegabytes()
{
    return statusMegabytes("VmRSS");
}

// Starts the peak afresh from what the process holds now.
inline void resetPeakMemory()
{
    malloc_trim(0);
    QFile clearRefs(QStringLiteral("/proc/self/clear_refs"));
    if (clearRefs.open(QIODevice::WriteOnly))
        clearRefs.write("5");
}
