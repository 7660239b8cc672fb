#include "TextFile.h"

#include "DocumentTitle.h"
#include "EditorContext.h"
#include "TextEncoding.h"
#include "platform/StepGuard.h"

void ReadTextFile(EditorContext &context, const QString &path)
{
    QByteArray bytes;
    StepGuard guard;
    {
        Hourglass hourglass(context.mousePointer);
        guard.run([&] { bytes = context.files.ReadAll(path); });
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

    Hourglass hourglass(context.mousePointer);
    context.caption.SetCaption(TitlePrefix + path);
    DecodedText decoded = DecodeFileBytes(bytes);
    bytes.clear();
    context.document.encoding = decoded.encoding;
    context.txtNote.SetTextUtf8(decoded.utf8);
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
