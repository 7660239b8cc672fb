#include "PlainTextArea.h"

#include "TextAreaAccessible.h"
#include "TextClusters.h"

#include <QScopeGuard>
#include <QScopedValueRollback>
#include <QScrollBar>

#include <algorithm>
#include <utility>

PlainTextArea::PlainTextArea(QWidget *parent)
    : QAbstractScrollArea(parent)
    , m_font(QStringLiteral("Times New Roman"))
    , m_textColor(palette().color(QPalette::Text))
    , m_backColor(palette().color(QPalette::Base))
{
    TextAreaAccessible::install();
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_InputMethodEnabled);
    viewport()->setCursor(Qt::IBeamCursor);
    viewport()->setAcceptDrops(true);
    viewport()->setAutoFillBackground(true);
    // The window adds its Edit actions to the area for its menu.
    setContextMenuPolicy(Qt::ActionsContextMenu);
    m_font.setPointSizeF(9.75);
    fontChanged();
    setBackgroundColor(m_backColor);
}

// Text handed out by reference outlives the area: a clipboard keeps it, and
// may hand it to a clipboard manager as the program ends.
PlainTextArea::~PlainTextArea()
{
    try {
        keepHandedOutText(0, m_buffer.size());
    } catch (const std::bad_alloc &) {
        // What could not be copied is lost with the area.
    }
}

QString PlainTextArea::text() const
{
    return m_buffer.mid(0, m_buffer.size());
}

// Refused, as any edit, while a long edit tells its progress.
void PlainTextArea::setText(const QString &text)
{
    if (m_editing || (text.size() == m_buffer.size() && m_buffer.holdsAt(0, text)))
        return;
    // Built aside, so the text it takes the place of is there to report.
    TextBuffer buffer;
    buffer.assign(text);
    keepHandedOutText(0, m_buffer.size());
    std::swap(m_buffer, buffer);
    assigned(buffer);
}

void PlainTextArea::readText(const std::function<void(QStringView piece)> &use) const
{
    m_buffer.read(0, m_buffer.size(), use);
}

bool PlainTextArea::takeText(Loader &loader)
{
    if (m_editing)
        return false;
    if (loader.m_buffer == m_buffer)
        return true;
    keepHandedOutText(0, m_buffer.size());
    std::swap(m_buffer, loader.m_buffer);
    assigned(loader.m_buffer);
    return true;
}

// After a new text: the caret at its start, nothing to undo, the view at
// the top, one Change.
void PlainTextArea::assigned(const TextBuffer &previous)
{
    m_rows.invalidate();
    m_anchor = m_caret = 0;
    m_gapTimer.start(0, this);
    m_undo = UndoStep();
    m_column = -1;
    m_caretAtRowEnd = false;
    m_layouts.clear();
    cancelComposition();
    useLineBreakOf(m_buffer);
    measureWidestRows();
    verticalScrollBar()->setValue(0);
    horizontalScrollBar()->setValue(0);
    viewport()->update();
    TextAreaAccessible::assigned(this, previous);
    informInputMethod();
    emit textChanged();
}

void PlainTextArea::setSelectionStart(qsizetype start)
{
    select(start, start);
}

void PlainTextArea::setSelectionLength(qsizetype length)
{
    const qsizetype start = selectionStart();
    select(start, start + qMax<qsizetype>(length, 0));
}

// A long selection tells the progress of its copy, and takes no edit meanwhile.
QString PlainTextArea::selectedText()
{
    const qsizetype length = selectionLength();
    const QScopedValueRollback<bool> editing(m_editing, true);
    const auto ended = qScopeGuard([this] { endLongEdit(); });
    EditProgress progress(length * EditProgress::kWrite, tellingProgress());
    QString text = m_buffer.mid(selectionStart(), length, &progress);
    progress.finish();
    return text;
}

void PlainTextArea::setTextColor(const QColor &color)
{
    m_textColor = color;
    viewport()->update();
}

void PlainTextArea::setTextFont(const QFont &font)
{
    m_font = font;
    fontChanged();
}

void PlainTextArea::setBackgroundColor(const QColor &color)
{
    m_backColor = color;
    QPalette colors = viewport()->palette();
    colors.setColor(QPalette::Base, color);
    colors.setColor(QPalette::Window, color);
    viewport()->setPalette(colors);
    viewport()->setBackgroundRole(QPalette::Base);
}

void PlainTextArea::undo()
{
    if (m_undo.position < 0)
        return;
    // The edit makes the step that puts back what it takes away, so a
    // second undo redoes.
    const UndoStep step = m_undo;
    replace(step.position, step.position + step.inserted, step.removed, UndoStep::Kind::Other);
}

qsizetype PlainTextArea::find(QStringView pattern, qsizetype from, FindDirection direction,
                              Qt::CaseSensitivity caseSensitivity) const
{
    return m_buffer.find(pattern, from, direction, caseSensitivity);
}

qsizetype PlainTextArea::lineEndOf(qsizetype position) const
{
    return m_buffer.lineEnd(m_buffer.lineOf(position));
}

qsizetype PlainTextArea::nextLineStartOf(qsizetype position) const
{
    const qsizetype line = m_buffer.lineOf(position);
    return line + 1 < m_buffer.lineCount() ? m_buffer.lineStart(line + 1) : m_buffer.size();
}

// A position inside the text; one between the halves of a surrogate pair
// stands in front of the pair.
qsizetype PlainTextArea::characterPosition(qsizetype position) const
{
    position = qBound<qsizetype>(0, position, m_buffer.size());
    if (position > 0 && position < m_buffer.size() && QChar::isLowSurrogate(m_buffer.at(position))
        && QChar::isHighSurrogate(m_buffer.at(position - 1)))
        return position - 1;
    return position;
}

void PlainTextArea::select(qsizetype anchor, qsizetype caret)
{
    selectInRow(anchor, caret, -1);
}

void PlainTextArea::selectInRow(qsizetype anchor, qsizetype caret, qsizetype row)
{
    m_anchor = characterPosition(anchor);
    m_caret = characterPosition(caret);
    m_caretAtRowEnd = row >= 0 && m_caret == m_rows.row(row).end;
    m_column = -1;
    ensureCaretVisible();
    updateCaret();
}

// In overwrite mode a character typed with nothing selected takes the place
// of the one after the caret; at a line's end, and for a line break, it is
// inserted, so lines are never joined.
void PlainTextArea::typeText(const QString &typed)
{
    const QString text = incomingText(typed);
    if (text.isEmpty())
        return;
    const qsizetype from = selectionStart();
    const qsizetype to = from + selectionLength();
    const bool lineEnd = from >= m_buffer.size() || m_buffer.at(from) == u'\r' || m_buffer.at(from) == u'\n';
    if (m_overwrite && from == to && !lineEnd && !text.contains(u'\r') && !text.contains(u'\n'))
        replace(from, TextClusters::endAfter(m_buffer, from), text, UndoStep::Kind::Overwriting);
    else
        replace(from, to, text, UndoStep::Kind::Typing);
}

void PlainTextArea::setOverwriteMode(bool overwrite)
{
    m_overwrite = overwrite;
    updateCaret();
}

void PlainTextArea::erase(qsizetype from, qsizetype to, UndoStep::Kind kind)
{
    if (from < to)
        replace(from, to, QString(), kind);
}

// Only a text with one kind of lone break keeps it; new, CR LF and mixed
// texts take CR LF.
void PlainTextArea::useLineBreakOf(const TextBuffer &text)
{
    const bool cr = text.contains(u'\r');
    const bool lf = text.contains(u'\n');
    m_lineBreak = lf && !cr ? QStringLiteral("\n") : cr && !lf ? QStringLiteral("\r") : QStringLiteral("\r\n");
}
