#pragma once

#include "FileStamp.h"

#include <QByteArray>
#include <QString>

#include <sys/types.h>

// An open file descriptor of the system, closed when it goes out of scope,
// and the plain calls the text files make on it. Every call retries when a
// signal interrupts it; those that can fail return the system's error number
// (0 for none) so the caller can word the failure in its own terms.
class SystemFile
{
public:
    SystemFile() = default;
    explicit SystemFile(int descriptor) : m_descriptor(descriptor) {}
    SystemFile(SystemFile &&other) noexcept : m_descriptor(other.m_descriptor) { other.m_descriptor = -1; }
    SystemFile &operator=(SystemFile &&other) noexcept;
    SystemFile(const SystemFile &) = delete;
    SystemFile &operator=(const SystemFile &) = delete;
    ~SystemFile();

    // Opens `path` with the given flags (close-on-exec is added); invalid
    // with errno set when the system refuses.
    static SystemFile open(const QByteArray &path, int flags, mode_t mode = 0);
    // Creates a file that did not exist, named `prefix` and six random
    // letters and digits, in the open folder `folder` (or, with AT_FDCWD,
    // where `prefix` says), with the given permissions (less the umask). A
    // link of that name, even a dangling one, is never followed.
    static SystemFile createUnique(int folder, const QByteArray &prefix, mode_t mode, QByteArray *name);

    bool isValid() const { return m_descriptor >= 0; }
    int descriptor() const { return m_descriptor; }

    // Writes all of `size` bytes at `offset`. A short write goes on with the
    // rest, so the write that cannot go on reports why; one that writes
    // nothing without saying why is taken for a full disk.
    int writeAt(const char *data, qint64 size, qint64 offset) const;
    // Reads up to `size` bytes at `offset`: the count read, 0 at the end,
    // -1 with errno set on failure.
    qint64 readAt(char *data, qint64 size, qint64 offset) const;
    // Copies the first `size` bytes of `from` over the start of this file.
    int copyFrom(const SystemFile &from, qint64 size) const;
    // Puts the content on the disk (the data and what is needed to read it
    // back; not the times).
    int syncData() const;
    int truncate(qint64 size) const;
    // The file as it is now; an empty stamp, which matches no file, when
    // the system does not say.
    FileStamp stamp() const;
    // Closes now; some file systems report a failed write only here.
    int close();

private:
    int m_descriptor = -1;
};

// Which file a status describes, and how it was.
FileStamp StampOf(const struct stat &status);

// The system's wording for an error number, e.g. "No space left on device".
QString SystemReason(int error);
// What a path that is not a regular file is, e.g. "This is a named pipe,
// not a file."
QString NotAFileReason(mode_t mode);
