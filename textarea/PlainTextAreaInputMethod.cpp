// Input methods in the text area: the composition they show at the caret
// and what they are told of the text around it.
#include "PlainTextArea.h"

#include <QInputMethodEvent>

#include <new>

// The composition of an input method shows at the caret and is no part of
// the text until committed.
void PlainTextArea::inputMethodEvent(QInputMethodEvent *event)
try {
    m_preedit = event->preeditString();
    if (!event->commitString().isEmpty())
        typeText(event->commitString());
    ensureCaretVisible();
    viewport()->update();
    event->accept();
} catch (const std::bad_alloc &) {
    emit outOfMemory();
}

QVariant PlainTextArea::inputMethodQuery(Qt::InputMethodQuery query) const
{
    const qsizetype lineStart = lineStartOf(m_caret);
    switch (query) {
    case Qt::ImEnabled:
        return true;
    case Qt::ImCursorRectangle:
    {
        QRect caret = characterRect(m_caret);
        caret.setWidth(1);
        return caret;
    }
    case Qt::ImFont:
        return m_font;
    case Qt::ImCursorPosition:
        return int(m_caret - lineStart);
    case Qt::ImAnchorPosition:
        return int(qBound(lineStart, m_anchor, lineEndOf(m_caret)) - lineStart);
    case Qt::ImSurroundingText:
        return textBetween(lineStart, qMin(lineEndOf(m_caret), lineStart + TextRows::kRowLength * 4));
    case Qt::ImCurrentSelection:
        return selectedText();
    case Qt::ImHints:
        return int(Qt::ImhMultiLine);
    default:
        return QAbstractScrollArea::inputMethodQuery(query);
    }
}
