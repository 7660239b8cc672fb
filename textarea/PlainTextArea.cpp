#include "PlainTextArea.h"

#include "TextAreaAccessible.h"

#include <QScrollBar>

#include <new>

PlainTextArea::PlainTextArea(QWidget *parent)
    : QAbstractScrollArea(parent)
    , m_font(QStringLiteral("Times New Roman"))
    , m_textColor(palette().color(QPalette::Text))
    , m_backColor(palette().color(QPalette::Base))
{
    TextAreaAccessible::install();
    connect(&m_model, &TextEditModel::replacing, this, &PlainTextArea::replacing);
    connect(&m_model, &TextEditModel::unitsReplaced, this, &PlainTextArea::unitsReplaced);
    connect(&m_model, &TextEditModel::replaced, this, &PlainTextArea::replaced);
    connect(&m_model, &TextEditModel::assigned, this, &PlainTextArea::assigned);
    connect(&m_model, &TextEditModel::textChanged, this, &PlainTextArea::textChanged);
    connect(&m_model, &TextEditModel::editProgress, this, &PlainTextArea::editProgress);
    connect(&m_model, &TextEditModel::longEditFinished, this, &PlainTextArea::longEditFinished);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_InputMethodEnabled);
    viewport()->setCursor(Qt::IBeamCursor);
    viewport()->setAcceptDrops(true);
    viewport()->setAutoFillBackground(true);
    m_font.setPointSizeF(9.75);
    fontChanged();
    setBackgroundColor(m_backColor);
}

PlainTextArea::~PlainTextArea() = default;

QString PlainTextArea::text() const
{
    return m_model.text();
}

void PlainTextArea::setText(const QString &text)
{
    m_model.setText(text);
}

void PlainTextArea::readText(const std::function<void(QStringView piece)> &use) const
{
    m_buffer.read(0, m_buffer.size(), use);
}

bool PlainTextArea::takeText(Loader &loader)
{
    return m_model.takeText(loader.m_buffer);
}

// After a new text: the view at the top.
void PlainTextArea::assigned(const TextBuffer &previous)
{
    m_rows.invalidate();
    m_gapTimer.start(0, this);
    m_column = -1;
    m_caretAtRowEnd = false;
    m_layouts.clear();
    cancelComposition();
    measureWidestRows();
    verticalScrollBar()->setValue(0);
    horizontalScrollBar()->setValue(0);
    viewport()->update();
    TextAreaAccessible::assigned(this, previous);
    informInputMethod();
}

// The rows are part of the edit, and it tells its progress till they are
// found. A key typed in a line shown in one row changes that row alone;
// other edits may move or reflow the rows behind them.
// The rows the edit lays out anew: from the one that ends at `from` where
// that is a seam (text typed there joins it) to the one that holds `to`.
// The layouts of the rows behind move with them.
void PlainTextArea::replacing(qsizetype from, qsizetype to)
{
    m_editedRows = {m_rows.rowOf(from, true), m_rows.rowOf(to), m_rows.count()};
}

void PlainTextArea::unitsReplaced(const TextEditModel::Edit &edit)
{
    // Text put where the caret shows at the end of a row goes on that row.
    const bool atRowEnd = m_caretAtRowEnd && edit.atCaret;
    // A caret after typed text that ends a row stays with that text.
    m_caretAtRowEnd = edit.inserted > 0;
    m_column = -1;
    bool rowsMoved = true;
    try {
        rowsMoved = m_rows.replaced(edit.from, edit.removed.size(), edit.inserted, atRowEnd);
        m_layouts.shift(m_editedRows.first, m_editedRows.last, m_rows.count() - m_editedRows.countBefore);
        widthAfterEdit(edit.from, edit.removed.size(), edit.inserted);
    } catch (const std::bad_alloc &) {
        // The text has changed: the rows are found again from it when
        // next asked for, laid out afresh, and the widest measured again.
        rowsMoved = true;
        m_rows.invalidate();
        m_layouts.clear();
        m_widthTimer.start(0, this);
    }
    const qsizetype line = m_buffer.lineOf(edit.from);
    if (edit.withinLine && !rowsMoved && m_rows.rowOf(m_buffer.lineStart(line)) == m_rows.rowOf(m_buffer.lineEnd(line)))
        updateRow(m_rows.rowOf(edit.from));
    else
        viewport()->update();
}

// A text typed over the same text changes nothing but the caret.
void PlainTextArea::replaced(const TextEditModel::Edit &edit)
{
    if (!edit.changed) {
        m_caretAtRowEnd = edit.inserted > 0;
        m_column = -1;
    }
    updateScrollBars();
    ensureCaretVisible();
    restartCaretBlink();
    if (edit.changed) {
        TextAreaAccessible::edited(this, edit.from, edit.removed, edit.inserted);
    } else {
        viewport()->update();
        TextAreaAccessible::selectionMoved(this);
    }
    informInputMethod();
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

QString PlainTextArea::selectedText()
{
    return m_model.selectedText();
}

void PlainTextArea::replaceSelection(const QString &text)
{
    m_model.replaceSelection(text);
}

std::unique_ptr<QMimeData> PlainTextArea::selectionData()
{
    return m_model.selectionData();
}

void PlainTextArea::replaceSelection(const QMimeData &data)
{
    m_model.replaceSelection(data);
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
    m_model.undo();
}

qsizetype PlainTextArea::find(QStringView pattern, qsizetype from, FindDirection direction,
                              Qt::CaseSensitivity caseSensitivity) const
{
    return m_model.find(pattern, from, direction, caseSensitivity);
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

void PlainTextArea::select(qsizetype anchor, qsizetype caret)
{
    selectInRow(anchor, caret, -1);
}

void PlainTextArea::selectInRow(qsizetype anchor, qsizetype caret, qsizetype row)
{
    m_model.select(anchor, caret);
    m_caretAtRowEnd = row >= 0 && m_caret == m_rows.row(row).end;
    m_column = -1;
    ensureCaretVisible();
    updateCaret();
}

void PlainTextArea::setOverwriteMode(bool overwrite)
{
    m_model.setOverwriteMode(overwrite);
    updateCaret();
}
