#pragma once

#include "ControlMarks.h"
#include "RowCache.h"
#include "TextFind.h"
#include "TextBuffer.h"
#include "TextEditModel.h"
#include "TextRows.h"

#include <QAbstractScrollArea>
#include <QBasicTimer>
#include <QColor>
#include <QFont>
#include <QTextLayout>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

class QInputMethodEvent;
class QMimeData;
class QPainter;

// The text area: a widget of our own over a gap buffer of UTF-16 units, so
// positions are the callers' positions as they are. Only the rows in view
// are laid out, each on its own, and long lines come in rows of bounded
// length (TextRows): a large file loads as fast as its bytes decode, and
// typing costs the same in a line of megabytes as in a short one.
//
// The widget is the view of an edit model (TextEditModel) that holds the
// text, the selection and the edits: what it shows follows the model's
// edits, and keys, the mouse, input methods and assistive tools become
// calls of the model.
//
// The whole area carries one font and one text colour: the editor formats
// nothing but the whole text. Long lines scroll sideways and do not wrap
// to the view; only a line longer than a row goes on in the rows below, as
// a soft-wrapped line does.
class PlainTextArea : public QAbstractScrollArea
{
    Q_OBJECT

public:
    explicit PlainTextArea(QWidget *parent = nullptr);
    ~PlainTextArea() override;

    // The text exactly as assigned and edited. Positions and lengths count
    // UTF-16 units, a CR LF pair counting two. An edit that runs out of
    // memory throws std::bad_alloc and leaves the area as it was: text,
    // caret, selection, undo and the text handed out to other programs.
    // While a long edit tells its progress, the area takes no other edit.
    QString text() const;
    // Replaces everything and empties the undo history.
    void setText(const QString &text);
    // The text without a copy of the whole, handed to `use` in pieces in
    // order, each valid during its call only. A piece never ends inside a
    // surrogate pair.
    void readText(const std::function<void(QStringView piece)> &use) const;
    // What a text is loaded through, piece by piece.
    class Loader
    {
    public:
        void reserve(qsizetype units) { m_buffer.reserve(units); }
        void append(QStringView piece) { m_buffer.append(piece); }
        // Bytes that are each a character of their own value (Latin-1).
        void append(QLatin1StringView piece) { m_buffer.append(piece); }

    private:
        friend class PlainTextArea;
        TextBuffer m_buffer;
    };
    // setText with the text built in the loader, taken with no copy; the
    // loader is left with the text it replaced. A loader is built apart
    // from the area, on any thread. False when refused, a long edit being
    // under way: the loader keeps its text.
    [[nodiscard]] bool takeText(Loader &loader);
    qsizetype textLength() const { return m_buffer.size(); }

    qsizetype selectionStart() const { return qMin(m_anchor, m_caret); }
    qsizetype selectionLength() const { return qAbs(m_caret - m_anchor); }
    // Collapses the selection: set its start before its length.
    void setSelectionStart(qsizetype start);
    void setSelectionLength(qsizetype length);
    // A copy of the selection; a long one tells its progress.
    QString selectedText();
    // Replaces the selection, leaving the caret after the new text; its
    // line breaks become the document's, and a half of a surrogate pair
    // that comes without its other half is left out.
    void replaceSelection(const QString &text);
    // The selection as data for the clipboard, handed out by reference: its
    // text is read only when some program pastes it, and kept by the data
    // before an edit reaches its stretch, so copying megabytes copies
    // nothing until they are pasted elsewhere.
    std::unique_ptr<QMimeData> selectionData();
    // Replaces the selection with the data's plain text, as the other
    // replaceSelection does. The area's own data, while it refers to this
    // text, is copied within the text at its width, with no string of its
    // own.
    void replaceSelection(const QMimeData &data);

    // The one font and the colours of the whole area.
    QFont textFont() const { return m_font; }
    void setTextFont(const QFont &font);
    QColor textColor() const { return m_textColor; }
    void setTextColor(const QColor &color);
    QColor backgroundColor() const { return m_backColor; }
    void setBackgroundColor(const QColor &color);

    // Whether typed characters replace those after the caret rather than
    // push them on: the Insert key toggles it. The caret is then a block.
    bool overwriteMode() const { return m_model.overwriteMode(); }
    void setOverwriteMode(bool overwrite);

    // The single-level undo: a second undo puts back what the first took.
    void undo();
    // Whether there is a step for undo to take back (or, after an undo, to
    // put back again).
    bool isUndoAvailable() const { return m_model.isUndoAvailable(); }
    // Where `pattern` occurs from `from` in that direction (FindInText), or
    // -1, searched in place.
    qsizetype find(QStringView pattern, qsizetype from, FindDirection direction,
                   Qt::CaseSensitivity caseSensitivity) const;
    // CR LF, or LF or CR alone for a text that held only that break when it
    // was assigned.
    QString lineBreak() const { return m_model.lineBreak(); }

    // The text, selection and undo step as edited.
    const TextEditModel &model() const { return m_model; }
    // For the accessible interface and the tests: the caret (the moving end
    // of the selection), a piece of the text, and where a position shows.
    qsizetype caretPosition() const { return m_caret; }
    QString textBetween(qsizetype from, qsizetype to) const { return m_buffer.mid(from, to - from); }
    qsizetype lineStartOf(qsizetype position) const { return m_buffer.lineStart(m_buffer.lineOf(position)); }
    qsizetype lineEndOf(qsizetype position) const;
    qsizetype nextLineStartOf(qsizetype position) const;
    QRect characterRect(qsizetype position) const;
    qsizetype positionAt(QPoint point) const;
    void scrollToRange(qsizetype from, qsizetype to);
    void select(qsizetype anchor, qsizetype caret);

    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;
    // The same with the argument some queries take: a point in the area for
    // the positions, the most units wanted for the text before or after
    // the caret.
    Q_INVOKABLE QVariant inputMethodQuery(Qt::InputMethodQuery query, QVariant argument) const;

signals:
    // Once for every operation that changes the content: not for a font or
    // colour, not for the same text assigned again, not while an input
    // method composes.
    void textChanged();
    // Something typed into the area needed more memory than there is; the
    // text is as it was.
    void outOfMemory();
    // Now and then during an edit of a long text or a copy of a long
    // selection, how far it has come over all its steps: `done` of a
    // `total` that stays the same, from 0 up to the total once it is made.
    // Till then the area is as it was before the edit and may be painted,
    // but takes no other edit until this one ends.
    void editProgress(qint64 done, qint64 total);
    // After the last editProgress of an edit, once it is made or has failed.
    void longEditFinished();

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    bool viewportEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void timerEvent(QTimerEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    // Tools edit through the model, read lines as rows, and are told of
    // the selection as it changes from what they were last told.
    friend class TextAreaAccessible;

    using UndoStep = TextEditModel::UndoStep;

    // What an input method composes: shown at the caret, no part of the
    // text until committed.
    struct Composition
    {
        QString text;
        // Where the input method puts the caret in the composition, and
        // whether it shows there.
        int caret = 0;
        bool caretShown = true;
        // How the input method marks the composition, counted from its start.
        QList<QTextLayout::FormatRange> formats;
    };

    // One row laid out, kept while it stays in view and unchanged.
    struct RowLayout
    {
        qsizetype start = -1;
        QString text;
        // Whether the row ends its line, whose break then follows the text.
        bool lastOfLine = true;
        // The composition laid out at `preeditAt` units into the row (the
        // caret), or -1 for none.
        int preeditAt = -1;
        QString preedit;
        QList<QTextLayout::FormatRange> preeditFormats;
        std::shared_ptr<QTextLayout> layout;
        // Where the row's control characters show, if it has any.
        QList<ControlMarks::Cell> marks;

        // Where a position of the row stands in the layout: past the caret,
        // after the composition; at the caret, `intoPreedit` units into it.
        int shownOffset(qsizetype position, int intoPreedit) const
        {
            const int offset = int(position - start);
            if (preeditAt < 0 || offset < preeditAt)
                return offset;
            return offset + (offset == preeditAt ? intoPreedit : int(preedit.size()));
        }
        // The position shown at `offset` of the layout; within the
        // composition, the caret's.
        qsizetype positionOf(int offset) const
        {
            if (preeditAt >= 0 && offset > preeditAt)
                offset = qMax(preeditAt, offset - int(preedit.size()));
            return start + offset;
        }
        int shownLength() const { return int(text.size() + preedit.size()); }
        // Whether the row reads from the right, its start at its right edge.
        bool isRightToLeft() const;
    };

    // Editing is the model's (TextEditModel.cpp); the view follows its edits.
    // Within an edit, before the text changes: the rows it lays out anew.
    void replacing(qsizetype from, qsizetype to);
    // Within an edit: the rows and the sideways range follow the new units,
    // and what shows them is repainted.
    void unitsReplaced(const TextEditModel::Edit &edit);
    // Once an edit is made: the caret shows, and assistive tools and input
    // methods are told.
    void replaced(const TextEditModel::Edit &edit);
    void assigned(const TextBuffer &previous);

    // Moving through the text.
    qsizetype nextPosition(qsizetype position) const;
    qsizetype previousPosition(qsizetype position) const;
    qsizetype visualNeighbour(qsizetype position, Qt::Key arrow) const;
    qsizetype positionInRow(qsizetype row, qreal x) const;
    bool moveCaret(QKeyEvent *event);
    // With `row`, the caret shows in that row even where it ends the row at
    // a seam, rather than at the start of the next.
    void moveTo(qsizetype position, bool extend, bool keepColumn = false, qsizetype row = -1);
    void selectInRow(qsizetype anchor, qsizetype caret, qsizetype row);
    qsizetype caretRow() const { return m_rows.rowOf(m_caret, m_caretAtRowEnd); }

    // The mouse, dragging and dropping, and the primary selection.
    // What a drag with the button held selects by: after a double click
    // words, after a triple click lines.
    enum class SelectionUnit { Character, Word, Line };
    void selectUnit(SelectionUnit unit, qsizetype from, qsizetype to);
    void extendSelection(qsizetype position);
    void scrollWhileDragging();
    void startDrag();
    bool isOwnDrag(const QMimeData *data) const;
    bool acceptsDrop(const QMimeData *data) const;
    Qt::DropAction dropActionFor(const QDropEvent &event) const;
    void showDropCaret(qsizetype position);
    void moveText(qsizetype from, qsizetype to, qsizetype target);
    // Text from outside, left selected.
    void insertAt(qsizetype position, const QString &text);
    void paintDropCaret(QPainter &painter) const;
    void claimPrimarySelection();
    void pastePrimarySelection(QPoint point);

    // The view.
    const RowLayout &rowLayout(qsizetype row) const;
    std::shared_ptr<QTextLayout> layOut(const ControlMarks::Display &display, int preeditAt = -1,
                                        const QString &preedit = QString(),
                                        const QList<QTextLayout::FormatRange> &formats = {}) const;
    qreal rowWidth(const QTextLayout &layout) const;
    qsizetype rowAt(QPoint point) const;
    int rowHeight() const { return m_rowHeight; }
    qsizetype firstVisibleRow() const;
    qsizetype visibleRows() const;
    qreal caretX() const;
    void updateScrollBars();
    // The sideways range (PlainTextAreaScrollWidth.cpp).
    void measureWidestRows();
    void widthAfterEdit(qsizetype from, qsizetype removed, qsizetype inserted);
    void measureRow(const TextRows::Row &row);
    void noteRowWidth(qsizetype start, qsizetype end, qreal width);
    // Looks through the rows from m_scanFrom on for one wider than the range,
    // a slice at a time while the area is idle.
    void scanRowWidths();
    void scanAfterEdit(qsizetype from, qsizetype removed, qsizetype inserted);
    qreal widthAtMost(const TextRows::Row &row) const;
    void ensureCaretVisible();
    // Scrolls `x` in `row` into view.
    void ensureVisible(qsizetype row, qreal x);
    void fontChanged();
    void restartCaretBlink();
    void updateCaret();
    // Repaints the band of one row, where it shows.
    void updateRow(qsizetype row);

    // Input methods.
    bool composing() const { return !m_composition.text.isEmpty(); }
    void setComposition(const QInputMethodEvent &event);
    void commitInput(const QString &commit, qsizetype replacementStart, qsizetype replacementLength);
    // Before the caret is placed elsewhere: the input method commits its
    // composition where it is shown, or it is cancelled.
    void commitComposition();
    void cancelComposition();
    void informInputMethod(Qt::InputMethodQueries queries = Qt::ImQueryInput) const;
    // The stretch of the caret's line input methods are shown.
    std::pair<qsizetype, qsizetype> surroundingRange() const;
    qsizetype clusterStart(qsizetype position, qsizetype floor) const;
    QRect caretRect(qsizetype position) const;

    TextEditModel m_model;
    // The model's text, anchor and caret, read where the view shows them;
    // only the model changes them.
    const TextBuffer &m_buffer = m_model.buffer();
    const qsizetype &m_anchor = m_model.anchor();
    const qsizetype &m_caret = m_model.caret();
    TextRows m_rows{m_buffer};
    // Whether a caret at a seam shows at the end of the row before it, where
    // End, a click past that row's end or the text typed there put it.
    bool m_caretAtRowEnd = false;
    // The selection assistive tools were last told of.
    qsizetype m_toldAnchor = 0;
    qsizetype m_toldCaret = 0;

    QFont m_font;
    QColor m_textColor;
    QColor m_backColor;
    // Every row is a band of one height with its baseline at the font's
    // ascent, whatever fonts stand in for characters the font lacks.
    int m_rowHeight = 1;
    qreal m_fontAscent = 1;
    qreal m_tabStop = 8;
    qreal m_spaceWidth = 1;
    ControlMarks m_marks;
    // The sideways scroll range: the width of the widest row measured, and
    // where that row is (start and end), -1 when it is not known.
    qreal m_scrollWidth = 0;
    qsizetype m_widestStart = -1;
    qsizetype m_widestEnd = -1;
    // Measures the widest rows again once an edit shrank the widest.
    QBasicTimer m_widthTimer;
    // Looks through every row in idle time: a row short in units may be
    // wide (tabs, wide characters). Where the look goes on, -1 once done,
    // and the advances of the Latin-1 characters in the font (0 for those
    // only a layout can measure, a tab's stop for a tab) and the widest of
    // them, found at the first look after a new font.
    QBasicTimer m_scanTimer;
    qsizetype m_scanFrom = -1;
    std::vector<qreal> m_advances;
    qreal m_widestAdvance = 0;
    // Where Up and Down aim, kept across vertical moves.
    qreal m_column = -1;
    Composition m_composition;
    // The rows laid out: more than a tall screen of long rows, few enough
    // that a tool reading a hidden area row by row takes megabytes at most.
    mutable RowCache<RowLayout> m_layouts{2048, 512 * 1024};
    // The rows an edit under way lays out anew, and how many rows there
    // were before it.
    struct EditedRows
    {
        qsizetype first = 0;
        qsizetype last = 0;
        qsizetype countBefore = 0;
    } m_editedRows;
    QBasicTimer m_caretTimer;
    bool m_caretShown = true;
    // Brings the buffer's gap to the caret a stretch at a time while the
    // area is idle, so the first key typed after a jump through a large
    // text does not move megabytes.
    QBasicTimer m_gapTimer;
    QBasicTimer m_dragTimer;
    // What the mouse is in the middle of (PlainTextAreaMouse.cpp).
    struct MouseGesture
    {
        QPoint dragPoint;
        bool dragging = false;
        SelectionUnit selectionUnit = SelectionUnit::Character;
        // The word or line a double or triple click selected, kept selected
        // while the drag goes on.
        qsizetype unitFrom = 0;
        qsizetype unitTo = 0;
        // Where and when the last double click was, for a third click to
        // select the line.
        bool tripleClickPending = false;
        ulong doubleClickTime = 0;
        QPoint doubleClickPoint;
        // A press inside the selection: a drag of the text, or at release a
        // click that places the caret.
        bool pressedInSelection = false;
        QPoint pressPoint;
        // Where text dragged over the area would be dropped, or -1.
        qsizetype dropCaret = -1;
    } m_mouse;
};
