#pragma once

#include "platform/PlatformError.h"
#include "platform/TextFiles.h"

#include <QHash>

// Files held in memory; a path listed in failures throws the given error.
class FakeTextFiles : public TextFiles
{
public:
    QByteArray ReadAll(const QString &path) override
    {
        if (failures.contains(path))
            throw failures.value(path);
        if (!files.contains(path))
            throw PlatformError{OpenFailed, QStringLiteral("No such file or directory")};
        return files.value(path);
    }
    void WriteAll(const QString &path, const std::function<void(const PieceWriter &write)> &produce) override
    {
        if (failures.contains(path))
            throw failures.value(path);
        QByteArray bytes;
        produce([&bytes](QByteArrayView piece) { bytes += piece; });
        files.insert(path, bytes);
    }

    QHash<QString, QByteArray> files;
    QHash<QString, PlatformError> failures;
};
