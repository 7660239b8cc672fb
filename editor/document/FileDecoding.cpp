#include "FileDecoding.h"

#include "TextEncoding.h"
#include "platform/PlatformError.h"

#include <QLocale>

namespace {

QString SizeText(qint64 bytes)
{
    return QLocale().formattedDataSize(bytes, 1, QLocale::DataSizeTraditionalFormat);
}

// Refuses a file whose text of `units` would not fit in the memory the
// editor can still get, before any of that memory is taken. The lines of
// the whole file are judged by those of its first piece.
void CheckRoomForText(const Memory &memory, qint64 size, qint64 units, QByteArrayView firstPiece)
{
    const qint64 breaks = qMax(firstPiece.count('\n'), firstPiece.count('\r'));
    const qint64 lines = 1 + breaks * size / qMax<qint64>(1, firstPiece.size());
    const qint64 needed = TextArea::BytesToHold(units, lines);
    const qint64 available = memory.Available();
    if (available >= 0 && needed > available) {
        throw PlatformError{kOutOfMemory, QStringLiteral("The file is %1. Its text needs about %2 of memory, "
                                                         "and no more than %3 is free.")
                                              .arg(SizeText(size), SizeText(needed), SizeText(available))};
    }
}

} // namespace

std::optional<FileEncoding> DecodeFile(TextFiles &files, const Memory &memory, const QString &path,
                                       FileEncoding encoding, TextArea::TextSink &sink, const ReadProgress &progress,
                                       FileStamp *stamp)
{
    FileTextDecoder decoder(encoding);
    bool valid = true;
    *stamp = files.ReadAll(path, [&](QByteArrayView piece, qint64 done, qint64 size) {
        // A file's bytes never make more UTF-16 units than there are bytes,
        // and UTF-16 makes one of every two.
        if (done == piece.size() && size > 0) {
            const qint64 units = encoding == FileEncoding::Utf8 && BeginsUtf16(piece) ? size / 2 : size;
            CheckRoomForText(memory, size, units, piece);
            sink.reserve(units);
        }
        valid = decoder.decode(piece, sink);
        progress(done, size);
        return valid;
    });
    if (!valid || !decoder.finish(sink))
        return std::nullopt;
    return decoder.encoding();
}
