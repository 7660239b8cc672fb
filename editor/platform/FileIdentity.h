#pragma once

#include <QByteArray>

#include <sys/stat.h>

class SystemFile;

// Gives a new file what makes an existing one what it is besides its text:
// its owner and group, its permissions, and its extended attributes, the
// access list (ACL) among them. Done before the new file holds any text, so
// no one the original kept out can read it. Returns 0, or the system's error
// number when any of it cannot be given; the new file then is not the
// original's equal and must not replace it.
int GiveIdentity(const SystemFile &original, const struct stat &originalStatus, const SystemFile &copy);

// Whether `path` still names the file that `status` was taken of: another
// file or a link put in its place between the steps of a save does not.
bool StillNamedBy(const QByteArray &path, const struct stat &status);
// Fails a save whose file was put aside for another meanwhile.
[[noreturn]] void ThrowPutInItsPlace();
