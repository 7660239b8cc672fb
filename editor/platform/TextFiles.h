#pragma once

#include <QByteArrayView>
#include <QString>

#include <functional>

// Whole-file reading and writing. Failures throw a PlatformError with the
// system's description.
class TextFiles
{
public:
    enum ErrorCode { OpenFailed = 75, ReadFailed = 57, WriteFailed = 61 };

    virtual ~TextFiles() = default;
    // Reads the file a piece at a time, handing each piece to `use` with the
    // bytes read so far and the file's size (-1 when unknown); stops early
    // when `use` returns false. Throws OpenFailed when the file cannot be
    // opened, ReadFailed when it was opened but not all of it could be read.
    using PieceReader = std::function<bool(QByteArrayView piece, qint64 done, qint64 size)>;
    virtual void ReadAll(const QString &path, const PieceReader &use) = 0;
    // Replaces the file's content with the pieces that `produce` hands to
    // `write`, one after the other, so a large text never needs its bytes
    // in memory all at once. Leaves the file as it was and throws
    // WriteFailed when writing fails; what `produce` throws passes through,
    // the file again as it was.
    using PieceWriter = std::function<void(QByteArrayView piece)>;
    virtual void WriteAll(const QString &path, const std::function<void(const PieceWriter &write)> &produce) = 0;
};
