#pragma once

#include "platform/TextArea.h"
#include "TextBuffer.h"
#include "TextRows.h"

#include <QAbstractScrollArea>
#include <QBasicTimer>
#include <QHash>

#include <memory>

class QTextLayout;

// The text area: a widget of our own over a gap buffer of UTF-16 units, so
// positions are the callers' positions as they are. Only the rows in view
// are laid out, each on its own, and long lines come in rows of bounded
// length (TextRows): a large file loads as fast as its bytes decode, and
// typing costs the same in a line of megabytes as in a short one.
//
// The whole area carries one font and one text colour: the editor formats
// nothing but the whole text. Long lines scroll sideways; nothing wraps.
class PlainTextArea : public QAbstractScrollArea, public TextArea
{
    Q_OBJECT

public:
    explicit PlainTextArea(QWidget *parent = nullptr);
    ~PlainTextArea() override;

    QString Text() const override;
    void SetText(const QString &text) override;
    void ReadText(const std::function<void(QStringView text)> &use) const override;
    bool LoadText(const std::function<bool(TextSink &sink)> &produce) override;
    qsizetype TextLength() const override { return m_buffer.size(); }
    qsizetype SelStart() const override { return qMin(m_anchor, m_caret); }
    void SetSelStart(qsizetype start) override;
    qsizetype SelLength() const override { return qAbs(m_caret - m_anchor); }
    void SetSelLength(qsizetype length) override;
    QString SelText() const override;
    void SetSelText(const QString &text) override;

    QColor SelColor() const override { return m_textColor; }
    void SetSelColor(const QColor &color) override;
    QString SelFontName() const override { return m_font.family(); }
    qreal SelFontSize() const override { return m_font.pointSizeF(); }
    bool SelBold() const override { return m_font.bold(); }
    bool SelItalic() const override { return m_font.italic(); }

    QFont Font() const override { return m_font; }
    void SetFont(const QFont &font) override;
    QColor BackColor() const override { return m_backColor; }
    void SetBackColor(const QColor &color) override;

    void SetFocus() override;
    void Undo() override;
    qsizetype Find(QStringView pattern, qsizetype from, FindDirection direction,
                   Qt::CaseSensitivity caseSensitivity) const override;
    QString LineBreak() const override { return m_lineBreak; }
    void SetChangeHandler(std::function<void()> handler) override;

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

signals:
    // Something typed into the area needed more memory than there is; the
    // text is as it was.
    void outOfMemory();

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    void keyPressEvent(QKeyEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void timerEvent(QTimerEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    // What the single-level undo puts back: at `position`, `inserted` gives
    // way to `removed` again.
    struct UndoStep
    {
        qsizetype position = -1;
        QString removed;
        QString inserted;
        // Typed characters and Backspaces in a row are one step.
        enum class Kind { Other, Typing, Erasing } kind = Kind::Other;
    };

    // One row laid out, kept while it stays in view and unchanged.
    struct RowLayout
    {
        qsizetype start = -1;
        QString text;
        // Whether the row ends its line, whose break then follows the text.
        bool lastOfLine = true;
        QString preedit;
        std::shared_ptr<QTextLayout> layout;
    };

    // Editing.
    void replace(qsizetype from, qsizetype to, const QString &text, UndoStep::Kind kind);
    void assigned();
    void useLineBreakOf(QStringView text);
    QString withDocumentBreaks(const QString &text) const;
    void typeText(const QString &text);
    void erase(qsizetype from, qsizetype to, UndoStep::Kind kind);

    // Moving through the text.
    qsizetype characterPosition(qsizetype position) const;
    qsizetype nextPosition(qsizetype position) const;
    qsizetype previousPosition(qsizetype position) const;
    qsizetype nextWordStart(qsizetype position) const;
    qsizetype previousWordStart(qsizetype position) const;
    qsizetype positionInRow(qsizetype row, qreal x) const;
    bool moveCaret(QKeyEvent *event);
    void moveTo(qsizetype position, bool extend, bool keepColumn = false);

    // The view.
    const RowLayout &rowLayout(qsizetype row) const;
    int rowHeight() const { return m_rowHeight; }
    qsizetype firstVisibleRow() const;
    qsizetype visibleRows() const;
    qreal caretX() const;
    void updateScrollBars();
    void ensureCaretVisible();
    void fontChanged();
    void restartCaretBlink();
    void updateCaret();

    TextBuffer m_buffer;
    TextRows m_rows{m_buffer};
    qsizetype m_anchor = 0;
    qsizetype m_caret = 0;
    QString m_lineBreak = QStringLiteral("\r\n");
    std::function<void()> m_changeHandler;
    UndoStep m_undo;

    QFont m_font;
    QColor m_textColor;
    QColor m_backColor;
    int m_rowHeight = 1;
    qreal m_tabStop = 8;
    // The widest row laid out so far: the sideways scroll range.
    qreal m_scrollWidth = 0;
    // Where Up and Down aim, kept across vertical moves.
    qreal m_column = -1;
    QString m_preedit;
    mutable QHash<qsizetype, RowLayout> m_layouts;
    QBasicTimer m_caretTimer;
    bool m_caretShown = true;
    QBasicTimer m_dragTimer;
    QPoint m_dragPoint;
    bool m_dragging = false;
};
