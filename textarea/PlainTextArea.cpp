#include "PlainTextArea.h"

#include "HugePages.h"
#include "LineBreakScan.h"
#include "TextAreaAccessible.h"
#include "TextClusters.h"

#include <QScopeGuard>
#include <QScopedValueRollback>
#include <QScrollBar>

#include <algorithm>
#include <utility>

namespace {

// Calls `found(position, length)` for each line break of `text` in order:
// CR LF (two units), a lone CR or a lone LF.
template<typename Found>
void forEachLineBreak(QStringView text, Found found)
{
    const char16_t *const units = text.utf16();
    qsizetype next = 0;
    ForEachBreakUnit(units, 0, text.size(), [&](qsizetype at) {
        // The LF of a CR LF was handed over with its CR.
        if (at < next)
            return;
        const qsizetype length = units[at] == u'\r' && at + 1 < text.size() && units[at + 1] == u'\n' ? 2 : 1;
        found(at, length);
        next = at + length;
    });
}

} // namespace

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

PlainTextArea::~PlainTextArea() = default;

QString PlainTextArea::text() const
{
    return m_buffer.mid(0, m_buffer.size());
}

void PlainTextArea::setText(const QString &text)
{
    if (text.size() == m_buffer.size() && m_buffer.holdsAt(0, text))
        return;
    keepHandedOutText(0, m_buffer.size(), text.size());
    // Built aside, so the text it takes the place of is there to report.
    TextBuffer buffer;
    buffer.assign(text);
    std::swap(m_buffer, buffer);
    assigned(buffer);
}

void PlainTextArea::readText(const std::function<void(QStringView piece)> &use) const
{
    m_buffer.read(0, m_buffer.size(), use);
}

void PlainTextArea::takeText(Loader &loader)
{
    if (loader.m_buffer == m_buffer)
        return;
    keepHandedOutText(0, m_buffer.size(), loader.m_buffer.size());
    std::swap(m_buffer, loader.m_buffer);
    assigned(loader.m_buffer);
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

QString PlainTextArea::selectedText() const
{
    return textBetween(selectionStart(), selectionStart() + selectionLength());
}

// A long paste tells its progress in two halves: making the breaks the
// document's, then taking the text in.
void PlainTextArea::replaceSelection(const QString &text)
{
    if (m_editing)
        return;
    replace(selectionStart(), selectionStart() + selectionLength(), withBreaksForEdit(text), UndoStep::Kind::Other);
}

QString PlainTextArea::withBreaksForEdit(const QString &text)
{
    const QScopedValueRollback<bool> editing(m_editing, true);
    try {
        return withDocumentBreaks(text, [this](qsizetype done, qsizetype total) { tellEditProgress(done, 2 * total); });
    } catch (...) {
        endLongEdit();
        throw;
    }
}

void PlainTextArea::tellEditProgress(qsizetype done, qsizetype total)
{
    m_longEdit = true;
    emit editProgress(done, total);
}

void PlainTextArea::endLongEdit()
{
    if (std::exchange(m_longEdit, false))
        emit longEditFinished();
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

// Every change of the text passes here: one Change for each, and none when
// the text stays as it was (a selected character typed over itself).
void PlainTextArea::replace(qsizetype from, qsizetype to, const QString &text, UndoStep::Kind kind)
{
    if (m_editing)
        return;
    // Whether it is made or runs out of memory, a long edit that told its
    // progress tells its end; a paste's conversion may have begun it.
    const auto ended = qScopeGuard([this] { endLongEdit(); });
    // A text put over the same text (pasting what is selected) changes
    // nothing and copies nothing.
    const bool same = to - from == text.size() && m_buffer.holdsAt(from, text);
    const QString removed = same ? text : textBetween(from, to);
    const qsizetype linesBefore = m_buffer.lineCount();
    const qsizetype rowsBefore = m_rows.count();
    const bool selectionInEdit = selectionStart() >= from && selectionStart() + selectionLength() <= to;
    if (!same) {
        keepHandedOutText(from, to - from, text.size());
        // The text first: an edit that runs out of memory changes nothing.
        const QScopedValueRollback<bool> editing(m_editing, true);
        m_buffer.replace(from, to - from, text, [this](qsizetype done, qsizetype total) {
            tellEditProgress(total + done, 2 * total);
        });
    }
    const auto typing = [](UndoStep::Kind step) {
        return step == UndoStep::Kind::Typing || step == UndoStep::Kind::Overwriting;
    };
    if (typing(kind) && typing(m_undo.kind) && (from == to || kind == UndoStep::Kind::Overwriting)
        && from == m_undo.position + m_undo.inserted) {
        // Typed on where the last typing stopped: a character typed over
        // itself joins the step too, so the run stays one.
        m_undo.inserted += text.size();
        m_undo.removed += removed;
    } else if (kind == UndoStep::Kind::Erasing && m_undo.kind == kind && to == m_undo.position) {
        m_undo.removed.prepend(removed);
        m_undo.position = from;
    } else if (kind == UndoStep::Kind::Erasing && m_undo.kind == kind && from == m_undo.position) {
        m_undo.removed += removed;
    } else if (!same) {
        m_undo = UndoStep{from, removed, text.size(), kind};
    }
    if (!same) {
        m_rows.replaced(from, to - from, text.size());
    }
    m_anchor = m_caret = from + text.size();
    // A caret after typed text that ends a row stays with that text.
    m_caretAtRowEnd = !text.isEmpty();
    m_column = -1;
    if (!same)
        widthAfterEdit(from, to - from, text.size());
    updateScrollBars();
    ensureCaretVisible();
    restartCaretBlink();
    // A key typed in a line shown in one row changes that row alone; other
    // edits may move or reflow the rows behind them.
    const qsizetype line = m_buffer.lineOf(from);
    if (!same && selectionInEdit && m_buffer.lineCount() == linesBefore && m_rows.count() == rowsBefore
        && m_buffer.lineOf(m_caret) == line && m_rows.rowOf(m_buffer.lineStart(line)) == m_rows.rowOf(m_buffer.lineEnd(line)))
        updateRow(m_rows.rowOf(from));
    else
        viewport()->update();
    if (same)
        TextAreaAccessible::selectionMoved(this);
    else
        TextAreaAccessible::edited(this, from, removed, text);
    informInputMethod();
    if (!same)
        emit textChanged();
}

// In overwrite mode a character typed with nothing selected takes the place
// of the one after the caret; at a line's end, and for a line break, it is
// inserted, so lines are never joined.
void PlainTextArea::typeText(const QString &text)
{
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

// The text with each of its line breaks (CR LF, a lone CR, a lone LF) made
// the document's. A text whose breaks all are already comes back as the same
// string, sharing its units: a pasted text of hundreds of megabytes is not
// copied for nothing. Otherwise it is scanned once for the size and
// converted in one pass.
QString PlainTextArea::withDocumentBreaks(const QString &text, const TextBuffer::Progress &progress) const
{
    const QStringView lineBreak = m_lineBreak;
    qsizetype breaks = 0;
    qsizetype breakUnits = 0;
    bool otherBreak = false;
    forEachLineBreak(text, [&](qsizetype position, qsizetype length) {
        ++breaks;
        breakUnits += length;
        otherBreak = otherBreak || QStringView(text).sliced(position, length) != lineBreak;
    });
    if (!otherBreak)
        return text;
    QString converted(text.size() - breakUnits + breaks * lineBreak.size(), Qt::Uninitialized);
    AdviseHugePages(converted.data(), size_t(converted.size()) * sizeof(char16_t));
    char16_t *out = reinterpret_cast<char16_t *>(converted.data());
    const auto *units = reinterpret_cast<const char16_t *>(text.utf16());
    qsizetype copied = 0;
    qsizetype reported = 0;
    forEachLineBreak(text, [&](qsizetype position, qsizetype length) {
        if (progress && position - reported >= TextBuffer::kProgressStep) {
            progress(position, text.size());
            reported = position;
        }
        out = std::copy(units + copied, units + position, out);
        out = std::copy(lineBreak.utf16(), lineBreak.utf16() + lineBreak.size(), out);
        copied = position + length;
    });
    std::copy(units + copied, units + text.size(), out);
    return converted;
}
