#include "TextFile.h"

#include "DocumentTitle.h"
#include "EditorContext.h"
#include "TextEncoding.h"
#include "platform/StepGuard.h"

namespace {

// Loads the file into the text area in one encoding, the title following
// once the whole file is read. False when the file is not valid in that
// encoding; then neither the text nor the title has changed.
bool LoadFile(EditorContext &context, const QString &path, FileEncoding encoding)
{
    return context.txtNote.LoadText([&](TextArea::TextSink &sink) {
        FileTextDecoder decoder(encoding);
        const auto append = [&sink](QStringView text) { sink.append(text); };
        bool valid = true;
        context.files.ReadAll(path, [&](QByteArrayView piece, qint64 done, qint64 size) {
            // A file's bytes never make more UTF-16 units than there are bytes.
            if (done == piece.size() && size > 0)
                sink.reserve(size);
            valid = decoder.decode(piece, append);
            context.mousePointer.ShowProgress(done, size);
            return valid;
        });
        if (!valid || !decoder.finish(append))
            return false;
        context.caption.SetCaption(TitlePrefix + path);
        return true;
    });
}

} // namespace

void ReadTextFile(EditorContext &context, const QString &path)
{
    StepGuard guard;
    {
        Hourglass hourglass(context.mousePointer);
        guard.run([&] {
            // A file that is not valid in the system's encoding is read again,
            // one byte per character, so that no byte is lost.
            for (const FileEncoding encoding : {FileEncoding::System, FileEncoding::OneBytePerCharacter}) {
                if (LoadFile(context, path, encoding)) {
                    context.document.encoding = encoding;
                    break;
                }
            }
        });
    }
    if (guard.lastError() == TextFiles::OpenFailed) {
        context.messageBox.Show(QStringLiteral("Can't open file: ") + path, MessageBox::OkOnly);
        return;
    }
    // A file that opened but could not be read whole leaves the window with
    // its title and text.
    if (guard.failed()) {
        context.messageBox.Show(QStringLiteral("Can't read file: ") + path + QStringLiteral("\n\n")
                                    + guard.lastDescription(),
                                MessageBox::OkWarning);
        return;
    }
    // Assigning the text marks the document modified; it is what the file
    // holds, so it is not.
    context.document.DocumentModified = false;
}

bool WriteTextFile(EditorContext &context, const QString &path)
{
    StepGuard guard;
    {
        Hourglass hourglass(context.mousePointer);
        guard.run([&] {
            const FileEncoding encoding = context.document.encoding;
            const QString lineBreak = context.txtNote.LineBreak();
            context.txtNote.ReadText([&](QStringView text) {
                // Checked before the file is touched: a file written in place
                // (where no temporary file can be made) stays as it was.
                if (!CanEncodeFileText(text, encoding)) {
                    throw PlatformError{TextFiles::WriteFailed,
                                        QStringLiteral("The text holds characters that cannot be saved in the "
                                                       "character set of this file. Nothing was written.")};
                }
                context.files.WriteAll(path, [&](const TextFiles::PieceWriter &write) {
                    EncodeFileText(text, encoding, write);
                    EncodeFileText(lineBreak, encoding, write);
                });
            });
        });
    }
    if (guard.failed()) {
        context.messageBox.Show(guard.lastDescription(), MessageBox::OkWarning, kApplicationTitle);
        return false;
    }
    context.caption.SetCaption(TitlePrefix + path);
    context.document.DocumentModified = false;
    return true;
}
