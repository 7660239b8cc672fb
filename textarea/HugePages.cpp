/*
 * On Linux, advises huge pages for the whole aligned huge pages inside the block; elsewhere does
 * nothing.
 */
#include "HugePages.h"

#include <QtGlobal>

#ifdef Q_OS_LINUX
#include <sys/mman.h>
#endif

void AdviseHugePages(void *data, size_t bytes)
{
#ifdef Q_OS_LINUX
    const auto start = (reinterpret_cast<quintptr>(data) + kHugePageBytes - 1) / kHugePageBytes * kHugePageBytes;
    const auto end = (reinterpret_cast<quintptr>(data) + bytes) / kHugePageBytes * kHugePageBytes;
    // A block spanning no whole huge page gives nothing to advise.
    if (end > start)
        madvise(reinterpret_cast<void *>(start), end - start, MADV_HUGEPAGE);
#else
    Q_UNUSED(data);
    Q_UNUSED(bytes);
#endif
}
