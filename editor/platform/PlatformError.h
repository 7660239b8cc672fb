#pragma once

#include <QCoreApplication>
#include <QString>

// A platform call that failed: the code tells callers what happened, the
// description is the system's own wording, shown to the user as it stands.
// The print module throws it to the program, so its type information stays
// visible from the module, whose other names are hidden: the program's
// catch knows it for its own.
struct [[gnu::visibility("default")]] PlatformError
{
    int code = 0;
    QString description;
};

// The code a standard dialog fails with when the user cancels it.
constexpr int kDialogCancelled = 32755;

[[noreturn]] inline void ThrowDialogCancelled()
{
    throw PlatformError{kDialogCancelled, QCoreApplication::translate("CommonDialog", "The dialog was cancelled.")};
}

// The code of an operation that ran out of memory: it was abandoned, and
// what it worked on was left as it was.
constexpr int kOutOfMemory = 7;
