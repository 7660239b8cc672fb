#pragma once

#include "TextFiles.h"

// Files through the system's own calls. Reading refuses what is not a
// regular file before it can block; writing replaces the file with a new
// one that has its identity, or writes in place over a kept copy when that
// cannot be done (see TextFiles).
class QtTextFiles : public TextFiles
{
public:
    FileStamp ReadAll(const QString &path, const PieceReader &use) override;
    std::optional<FileStamp> Stamp(const QString &path) override;
    void WriteAll(const QString &path, const PieceProducer &produce) override;
};
