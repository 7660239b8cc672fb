#include "TextFile.h"

#include "DocumentTitle.h"
#include "EditorContext.h"
#include "FileDecoding.h"
#include "FileReadAhead.h"
#include "TextEncoding.h"
#include "platform/StepGuard.h"

#include <QDir>

#include <optional>

namespace {

// Shows how far a read has come while the hourglass shows. A read the user
// cancels stops there, failing as a cancelled dialog does.
ReadProgress ShowingProgress(EditorContext &context)
{
    return [&context](qint64 done, qint64 size) {
        if (!context.mousePointer.ShowProgress(done, size))
            ThrowDialogCancelled();
    };
}

// Loads the file into the text area in one encoding, the title following
// once the whole file is read. Gives the encoding it was read in (see
// DecodeFile), or nothing when the file is not valid in that encoding; then
// neither the text nor the title has changed.
std::optional<FileEncoding> LoadFile(EditorContext &context, const QString &path, FileEncoding encoding)
{
    std::optional<FileEncoding> readIn;
    context.txtNote.LoadText([&](TextArea::TextSink &sink) {
        FileStamp stamp;
        readIn = DecodeFile(context.files, context.memory, path, encoding, sink, ShowingProgress(context), &stamp);
        if (!readIn)
            return false;
        context.caption.SetCaption(TitlePrefix + path);
        context.document.fileStamp = stamp;
        return true;
    });
    return readIn;
}

// LoadFile as Unicode, from a read begun before: the text is taken once the
// read ends, the progress shown meanwhile.
std::optional<FileEncoding> TakeReadAhead(EditorContext &context, FileReadAhead &readAhead)
{
    const std::unique_ptr<TextArea::TextSink> text = readAhead.take(ShowingProgress(context));
    if (!text)
        return std::nullopt;
    context.txtNote.TakeText(*text);
    context.caption.SetCaption(TitlePrefix + readAhead.path());
    context.document.fileStamp = readAhead.stamp();
    return readAhead.encoding();
}

// A character of the text, for a message: as it shows and by its number,
// which names it also where it shows as nothing.
struct CharacterAt
{
    QString character;
    char32_t code = 0;
    qsizetype position = 0;
};

// The character that begins at `at` of a piece of the text, `position` in
// the whole text.
CharacterAt DescribeCharacter(QStringView piece, qsizetype at, qsizetype position)
{
    const bool pair = at + 1 < piece.size() && piece[at].isHighSurrogate() && piece[at + 1].isLowSurrogate();
    const QStringView character = piece.sliced(at, pair ? 2 : 1);
    const char32_t code = pair ? QChar::surrogateToUcs4(piece[at], piece[at + 1]) : piece[at].unicode();
    return {character.toString(), code, position};
}

// The line that holds `position`, counted as the text area counts lines:
// CR LF, a lone LF or a lone CR ends one.
qsizetype LineOf(const TextArea &text, qsizetype position)
{
    qsizetype breaks = 0;
    qsizetype done = 0;
    bool afterCr = false;
    text.ReadText([&](QStringView piece) {
        const QStringView before = piece.first(qBound<qsizetype>(0, position - done, piece.size()));
        breaks += before.count(u'\n') + before.count(u'\r') - before.count(u"\r\n");
        // A CR that ended the last piece pairs with an LF that begins this.
        if (afterCr && before.startsWith(u'\n'))
            --breaks;
        afterCr = before.endsWith(u'\r');
        done += piece.size();
    });
    return breaks + 1;
}

QString CharacterName(const TextArea &text, const CharacterAt &at)
{
    const QString code = QStringLiteral("U+%1").arg(uint(at.code), 4, 16, QLatin1Char('0')).toUpper();
    const QString shown = QChar::isSurrogate(at.code) ? code : QStringLiteral("\"%1\" (%2)").arg(at.character, code);
    return QStringLiteral("%1 on line %2").arg(shown).arg(LineOf(text, at.position));
}

// The encoding the document is written in: its own, or UTF-8 when its text
// holds a character its own cannot and the user agrees to UTF-8. Nothing
// when the text is not written: the user declined, or not even UTF-8 holds
// it (a lone half of a surrogate pair), which is told.
std::optional<FileEncoding> ChooseEncoding(EditorContext &context, const QString &path)
{
    const FileEncoding encoding = context.document.encoding;
    std::optional<CharacterAt> unsaveable;
    std::optional<CharacterAt> notInUtf8;
    qsizetype done = 0;
    context.txtNote.ReadText([&](QStringView piece) {
        // A character no encoding holds is one the document's cannot either,
        // so it is looked for once one of those is found.
        if (!unsaveable) {
            if (const qsizetype at = FirstUnencodable(piece, encoding); at >= 0)
                unsaveable = DescribeCharacter(piece, at, done + at);
        }
        if (unsaveable && !notInUtf8) {
            if (const qsizetype lone = FirstUnencodable(piece, FileEncoding::Utf8); lone >= 0)
                notInUtf8 = DescribeCharacter(piece, lone, done + lone);
        }
        done += piece.size();
    });
    if (!unsaveable)
        return encoding;
    if (notInUtf8) {
        context.messageBox.Show(QStringLiteral("Can't save file: ") + path + QStringLiteral("\n\nThe text holds a ")
                                    + QStringLiteral("broken character, ") + CharacterName(context.txtNote, *notInUtf8)
                                    + QStringLiteral(", that no file can hold. Nothing was written."),
                                MessageBox::OkWarning, kApplicationTitle);
        return std::nullopt;
    }
    const QString question = QStringLiteral("The text holds ") + CharacterName(context.txtNote, *unsaveable)
                             + QStringLiteral(", which the character set of this file cannot hold.\r\n")
                             + QStringLiteral("Do you want to save the file as UTF-8?");
    if (context.messageBox.Show(question, MessageBox::YesNoQuestion, kApplicationTitle) != MessageBox::Yes)
        return std::nullopt;
    return FileEncoding::Utf8;
}

// Whether path names the document's own file, the one in the title, also
// when it is written another way ("./a.txt" for "a.txt", as a dialog gives
// it): a relative name leads from the current folder, as when it is opened.
bool IsDocumentFile(const EditorContext &context, const QString &path)
{
    const QDir current = QDir::current();
    const QString documentPath = DocumentName(context.caption.Caption());
    return QDir::cleanPath(current.absoluteFilePath(path)) == QDir::cleanPath(current.absoluteFilePath(documentPath));
}

// The document's file as it is now, when path leads to it and the editor
// knows how it was; none otherwise, or when no file is there.
std::optional<FileStamp> DocumentFileNow(EditorContext &context, const QString &path)
{
    if (!context.document.fileStamp || !IsDocumentFile(context, path))
        return std::nullopt;
    return context.files.Stamp(path);
}

// Asks before the text goes over a change another program made to the
// document's file since the editor last read or wrote it (or over another
// file put in its place). A file deleted or moved away meanwhile has nothing
// to lose and is written again without a question. True when the text may
// be written.
bool MayOverwrite(EditorContext &context, const QString &path)
{
    const std::optional<FileStamp> now = DocumentFileNow(context, path);
    if (!now || *now == *context.document.fileStamp)
        return true;
    const QString question = QStringLiteral("The file '") + path
                             + QStringLiteral("' has been changed by another program since it was opened or saved.\r\n")
                             + QStringLiteral("Do you want to overwrite it?");
    return context.messageBox.Show(question, MessageBox::YesNoQuestion, kApplicationTitle) == MessageBox::Yes;
}

// Tells of the copies of the file's original that writes in place left
// when the program ended during them: the file may hold part of the text
// that was being saved.
void TellOfKeptCopies(EditorContext &context, const QString &path)
{
    const QStringList copies = context.files.KeptCopies(path);
    if (copies.isEmpty())
        return;
    context.messageBox.Show(QStringLiteral("A save of this file was cut short: ") + path
                                + QStringLiteral("\n\nIt may hold part of the text that was being saved. Its content ")
                                + QStringLiteral("from before that save is kept in ") + copies.join(QStringLiteral(" and "))
                                + QStringLiteral("."),
                            MessageBox::OkWarning, kApplicationTitle);
}

} // namespace

bool ReadTextFile(EditorContext &context, const QString &path, FileReadAhead *readAhead)
{
    StepGuard guard;
    {
        Hourglass hourglass(context.mousePointer, Hourglass::Cancellable);
        guard.run([&] {
            // A file that is not valid UTF-8, nor UTF-16 after its mark, is
            // read again in an 8-bit code page, so that no byte is lost.
            std::optional<FileEncoding> encoding =
                readAhead ? TakeReadAhead(context, *readAhead) : LoadFile(context, path, FileEncoding::Utf8);
            if (!encoding)
                encoding = LoadFile(context, path, EightBitEncoding());
            if (encoding)
                context.document.encoding = *encoding;
        });
    }
    switch (guard.lastError()) {
    case 0:
        // Assigning the text marks the document modified; it is what the
        // file holds, so it is not.
        context.document.DocumentModified = false;
        TellOfKeptCopies(context, path);
        return true;
    case kDialogCancelled:
        // Cancelled before the text was taken: the document is as it was.
        return false;
    case TextFiles::OpenFailed:
        context.messageBox.Show(QStringLiteral("Can't open file: ") + path, MessageBox::OkOnly);
        return true;
    case TextFiles::ReadFailed:
        // A file that opened but could not be read whole leaves the window
        // with its title and text.
        context.messageBox.Show(QStringLiteral("Can't read file: ") + path + QStringLiteral("\n\n")
                                    + guard.lastDescription(),
                                MessageBox::OkWarning);
        return true;
    default:
        // Refused before its text was taken: not a file, or too large for
        // the memory left.
        context.messageBox.Show(QStringLiteral("Can't open file: ") + path + QStringLiteral("\n\n")
                                    + guard.lastDescription(),
                                MessageBox::OkWarning);
        return true;
    }
}

bool WriteTextFile(EditorContext &context, const QString &path)
{
    // Settled before the file is touched: a text that is not written leaves
    // the file as it was.
    const std::optional<FileEncoding> encoding = ChooseEncoding(context, path);
    if (!encoding || !MayOverwrite(context, path))
        return false;
    StepGuard guard;
    FileStamp written;
    {
        Hourglass hourglass(context.mousePointer);
        guard.run([&] {
            const QString lineBreak = context.txtNote.LineBreak();
            written = context.files.WriteAll(path, [&](const TextFiles::PieceWriter &write) {
                write(FileMark(*encoding));
                context.txtNote.ReadText([&](QStringView piece) { EncodeFileText(piece, *encoding, write); });
                EncodeFileText(lineBreak, *encoding, write);
            });
        });
    }
    if (guard.failed()) {
        // A write in place that failed has touched the file all the same,
        // putting its old text back: what it left is the editor's doing.
        if (const std::optional<FileStamp> left = DocumentFileNow(context, path))
            context.document.fileStamp = left;
        context.messageBox.Show(QStringLiteral("Can't save file: ") + path + QStringLiteral("\n\n")
                                    + guard.lastDescription(),
                                MessageBox::OkWarning, kApplicationTitle);
        return false;
    }
    context.document.encoding = *encoding;
    context.caption.SetCaption(TitlePrefix + path);
    // The file as this write left it, replaced or written in place, so that
    // the next save does not take the editor's own write for another's.
    context.document.fileStamp = written;
    context.document.DocumentModified = false;
    TellOfKeptCopies(context, path);
    return true;
}
