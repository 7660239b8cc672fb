#pragma once

#include "platform/PlatformError.h"
#include "platform/TextFiles.h"

#include <QHash>

// Files held in memory, read in pieces of pieceSize bytes (0: whole); a
// path listed in failures throws the given error. Each write, the editor's
// or another program's (change), gives the file a new modification time.
class FakeTextFiles : public TextFiles
{
public:
    FileStamp ReadAll(const QString &path, const PieceReader &use) override
    {
        if (failures.contains(path))
            throw failures.value(path);
        if (!files.contains(path))
            throw PlatformError{OpenFailed, QStringLiteral("No such file or directory")};
        const QByteArray bytes = files.value(path);
        const FileStamp stamp = stamps.value(path);
        const qsizetype length = pieceSize > 0 ? pieceSize : qMax<qsizetype>(bytes.size(), 1);
        for (qsizetype from = 0; from < bytes.size(); from += length) {
            const QByteArrayView piece = QByteArrayView(bytes).sliced(from, qMin(length, bytes.size() - from));
            if (!use(piece, from + piece.size(), bytes.size()))
                break;
        }
        return stamp;
    }
    std::optional<FileStamp> Stamp(const QString &path) override
    {
        if (!files.contains(path))
            return std::nullopt;
        return stamps.value(path);
    }
    FileStamp WriteAll(const QString &path, const std::function<void(const PieceWriter &write)> &produce) override
    {
        if (failures.contains(path))
            throw failures.value(path);
        QByteArray bytes;
        produce([&bytes](QByteArrayView piece) { bytes += piece; });
        change(path, bytes);
        return stamps.value(path);
    }

    // Writes the file as a save does, or as another program would.
    void change(const QString &path, const QByteArray &bytes)
    {
        files.insert(path, bytes);
        FileStamp &stamp = stamps[path];
        stamp.size = bytes.size();
        stamp.modifiedSeconds = ++m_clock;
    }

    QStringList KeptCopies(const QString &path) override { return keptCopies.take(path); }

    QHash<QString, QByteArray> files;
    QHash<QString, FileStamp> stamps;
    // Copies kept from interrupted writes, given once each.
    QHash<QString, QStringList> keptCopies;
    QHash<QString, PlatformError> failures;
    qsizetype pieceSize = 0;

private:
    qint64 m_clock = 0;
};
