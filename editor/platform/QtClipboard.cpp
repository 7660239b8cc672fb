#include "QtClipboard.h"

#include "PlatformError.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace {

// The code a clipboard that cannot be opened fails with.
constexpr int kClipboardUnavailable = 521;

} // namespace

QString QtClipboard::GetText() const
{
    return QGuiApplication::clipboard()->text(QClipboard::Clipboard);
}

// The clipboard's formats are all forms of one copied item, so the new text
// replaces every one of them: a rich text or a picture left from an earlier
// copy would otherwise be what other programs paste in place of the text.
void QtClipboard::SetText(const QString &text)
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    clipboard->setText(text, QClipboard::Clipboard);

    // Qt reports no failure of its own: a clipboard that another program
    // keeps does not hand back the text just set.
    const QMimeData *data = clipboard->mimeData(QClipboard::Clipboard);
    if (!data || !data->hasText() || data->text() != text)
        throw PlatformError{kClipboardUnavailable,
                            QStringLiteral("The clipboard is in use by another program. Nothing was copied.")};
}
