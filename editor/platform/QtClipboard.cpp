#include "QtClipboard.h"

#include "PlatformError.h"

#include <QClipboard>
#include <QGuiApplication>

namespace {

// The code a clipboard that cannot be opened fails with.
constexpr int kClipboardUnavailable = 521;

} // namespace

// Our own data is handed back as it is, its text unread. Another program's
// text is fetched once: each read of the system's data asks that program
// for the whole text again.
const QMimeData *QtClipboard::GetData() const
{
    const QMimeData *data = QGuiApplication::clipboard()->mimeData(QClipboard::Clipboard);
    if (!data || (m_set && data == m_set))
        return data;
    m_fetched = std::make_unique<QMimeData>();
    m_fetched->setText(data->text());
    return m_fetched.get();
}

// The clipboard's formats are all forms of one copied item, so the new data
// replaces every one of them: a rich text or a picture left from an earlier
// copy would otherwise be what other programs paste in place of the text.
void QtClipboard::SetData(std::unique_ptr<QMimeData> data)
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    m_set = data.get();
    clipboard->setMimeData(data.release(), QClipboard::Clipboard);

    // Qt reports no failure of its own: a clipboard that another program
    // keeps does not hand back the data just set. The data itself is
    // compared, so its text is not produced to find out.
    if (!m_set || clipboard->mimeData(QClipboard::Clipboard) != m_set)
        throw PlatformError{kClipboardUnavailable,
                            QStringLiteral("The clipboard is in use by another program. Nothing was copied.")};
}
