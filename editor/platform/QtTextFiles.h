#pragma once

#include "TextFiles.h"

// Files through QFile, and writes through QSaveFile: the new content goes to
// a temporary file that replaces the old one only when all of it was
// written, so a failed write leaves the file as it was.
class QtTextFiles : public TextFiles
{
public:
    void ReadAll(const QString &path, const PieceReader &use) override;
    void WriteAll(const QString &path, const std::function<void(const PieceWriter &write)> &produce) override;
};
