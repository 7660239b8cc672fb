#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

// Whole-file reading and writing. Failures throw a PlatformError with the
// system's description.
class TextFiles
{
public:
    enum ErrorCode { OpenFailed = 75, ReadFailed = 57, WriteFailed = 61 };

    virtual ~TextFiles() = default;
    // Throws OpenFailed when the file cannot be opened, ReadFailed when it
    // was opened but not all of it could be read.
    virtual QByteArray ReadAll(const QString &path) = 0;
    // Replaces the file's content with the pieces, one after the other, or
    // leaves the file as it was and throws WriteFailed.
    virtual void WriteAll(const QString &path, const QList<QByteArrayView> &pieces) = 0;
};
