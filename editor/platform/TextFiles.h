#pragma once

#include "FileStamp.h"

#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// Whole-file reading and writing. Failures throw a PlatformError whose
// description is the system's reason (and, for a file written in place,
// what became of it); it never repeats the path, which the caller shows.
class TextFiles
{
public:
    enum ErrorCode { NotAFile = 54, OpenFailed = 75, ReadFailed = 57, WriteFailed = 61 };

    virtual ~TextFiles() = default;

    // Reads the file a piece at a time, handing each piece to `use` with the
    // bytes read so far and the file's size (-1 when unknown: files under
    // /proc say they are empty, and are read to their end); stops early when
    // `use` returns false.
    // Only regular files are read. A folder, a named pipe, a device or a
    // socket throws NotAFile at once, saying what it is, without waiting for
    // anything to come through it; a file that cannot be opened throws
    // OpenFailed. A file that was opened but not all of it could be read
    // throws ReadFailed.
    // Returns the stamp of the file read, as it was when it was opened.
    using PieceReader = std::function<bool(QByteArrayView piece, qint64 done, qint64 size)>;
    virtual FileStamp ReadAll(const QString &path, const PieceReader &use) = 0;

    // The stamp of the file the path leads to now, through any links; none
    // when nothing can be found there (it was deleted or moved away). A
    // single look at the path, cheap beside the write it comes before.
    virtual std::optional<FileStamp> Stamp(const QString &path) = 0;

    // Replaces the file's content with the pieces that the producer hands to
    // `write`, one after the other, so a large text never needs its bytes
    // in memory all at once. The producer may be called more than once (the
    // bytes are counted before a file is written in place) and must hand
    // the same bytes each time. What it throws passes through, the file as
    // it was.
    //
    // A symbolic link is written through to its target and stays a link;
    // so is a chain of links, even when its last link leads to nothing (that
    // file is then made). A path that is a named pipe, a device or a socket
    // throws NotAFile before anything is touched; a folder throws
    // WriteFailed ("Is a directory").
    //
    // The file is opened once, and every decision is taken of that open
    // file. The text normally goes to a new file in the same folder, named
    // ".fernmoss-" and fifteen letters, digits and a hyphen, that replaces
    // the old one once all of it is on the disk; the new file first gets the
    // old one's owner, group, permissions and extended attributes (its
    // access list among them). A file that did not exist gets the
    // permissions the umask leaves. Should any of that fail, the file is as
    // it was and WriteFailed gives the system's reason. Should another
    // program put something else in the path's place meanwhile, nothing is
    // replaced and WriteFailed says so. A save that succeeds removes what
    // earlier saves of the file left beside it when the program ended
    // during them.
    //
    // When replacing would not keep the file what it is (another hard link
    // names it, its owner or an attribute cannot be given to a new file, the
    // folder takes no new file or the old one cannot be replaced, as a file
    // mounted where it stands cannot), the text is written over the file's
    // own bytes. Before that, the room on the disk is checked ("There is not
    // enough room on the disk: ... Nothing was written."; for the copy, "on
    // the disk of" the copy folder) and the old bytes are copied to the copy
    // folder, fernmoss/ in the user's cache folder ($XDG_CACHE_HOME when it is
    // a full path, otherwise ~/.cache). That folder is used only when it is
    // a folder, not a link, that the user owns; it is made, or closed, so
    // that no one else may enter it. Otherwise nothing is written and the
    // description names the folder and says why. If the write fails, the
    // old bytes are put back and the copy is kept; the description says so
    // and names the copy. If they cannot be put back, it says that and where
    // the old content is kept.
    //
    // Gives the file as the write left it, taken of the file written, not of
    // the path afterwards: a change another program makes right after the
    // save is still told apart from the editor's own.
    using PieceWriter = std::function<void(QByteArrayView piece)>;
    using PieceProducer = std::function<void(const PieceWriter &write)>;
    virtual FileStamp WriteAll(const QString &path, const PieceProducer &produce) = 0;

    // The copies of the file's original that writes in place left in the
    // copy folder when the program ended during them, the file then holding
    // part of the new text; oldest first. Each copy is given once in a run,
    // and not at all when a failure message named it.
    virtual QStringList KeptCopies(const QString &path) = 0;
};
