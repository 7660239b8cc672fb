// Preloaded into the editor by smoke tests: reads of the file named by
// SLOW_READS_FILE stop after its first piece until the file named by
// SLOW_READS_GATE exists, so that a test acts while a load is under way,
// whatever the machine's speed.
#include <dlfcn.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/types.h>
#include <time.h>
#include <unistd.h>

namespace {

bool IsSlowFile(int descriptor)
{
    const char *slow = getenv("SLOW_READS_FILE");
    if (!slow)
        return false;
    char link[64];
    char target[PATH_MAX];
    snprintf(link, sizeof link, "/proc/self/fd/%d", descriptor);
    const ssize_t length = readlink(link, target, sizeof target - 1);
    if (length < 0)
        return false;
    target[length] = '\0';
    return strcmp(target, slow) == 0;
}

void WaitForGate()
{
    const char *gate = getenv("SLOW_READS_GATE");
    const timespec pause{0, 10 * 1000 * 1000};
    while (gate && access(gate, F_OK) != 0)
        nanosleep(&pause, nullptr);
}

} // namespace

extern "C" ssize_t pread64(int descriptor, void *data, size_t size, off_t offset)
{
    using Read = ssize_t (*)(int, void *, size_t, off_t);
    static const Read next = reinterpret_cast<Read>(dlsym(RTLD_NEXT, "pread64"));
    if (offset > 0 && IsSlowFile(descriptor))
        WaitForGate();
    return next(descriptor, data, size, offset);
}

extern "C" ssize_t pread(int descriptor, void *data, size_t size, off_t offset)
{
    return pread64(descriptor, data, size, offset);
}
