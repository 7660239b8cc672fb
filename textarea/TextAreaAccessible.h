#pragma once

#include <QAccessibleWidget>

class PlainTextArea;
class TextBuffer;
class TextEditModel;
class UnitText;

// What screen readers and other assistive tools see of the text area: its
// text and selection as its edit model holds them, where they show as the
// area lays them out. Offsets are the area's own positions, and lines come
// from its line index and rows, so reading a line or following the caret stays as fast in a
// large document as in a small one. Tools may edit the text too; their
// edits take the path typing takes, with its undo step and its textChanged.
class TextAreaAccessible : public QAccessibleWidget,
                           public QAccessibleTextInterface,
                           public QAccessibleEditableTextInterface
{
public:
    explicit TextAreaAccessible(PlainTextArea *area);

    // Registers the interface with Qt once; the text area calls it.
    static void install();

    // What the area tells assistive tools, as Qt's own text widgets do: an
    // edit that changed the text as one insert, remove or update event, then
    // the caret, then the selection where it changed.
    // `inserted` units now stand at `from`, read from the text only when
    // assistive tools listen.
    static void edited(PlainTextArea *area, qsizetype from, const UnitText &removed, qsizetype inserted);
    // A new text in place of `previous`: both go out as views of the
    // buffers, with no copy.
    static void assigned(PlainTextArea *area, const TextBuffer &previous);
    // The caret or the selection may have moved.
    static void selectionMoved(PlainTextArea *area);
    // Sends the events to `handler` in place of Qt's accessibility, which
    // the tests' offscreen platform lacks; nullptr sends them to Qt again.
    static void setUpdateHandler(QAccessible::UpdateHandler handler);

    void *interface_cast(QAccessible::InterfaceType type) override;
    QAccessible::State state() const override;

    void selection(int selectionIndex, int *startOffset, int *endOffset) const override;
    int selectionCount() const override;
    void addSelection(int startOffset, int endOffset) override;
    void removeSelection(int selectionIndex) override;
    void setSelection(int selectionIndex, int startOffset, int endOffset) override;
    int cursorPosition() const override;
    void setCursorPosition(int position) override;
    QString text(int startOffset, int endOffset) const override;
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                             int *startOffset, int *endOffset) const override;
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                            int *startOffset, int *endOffset) const override;
    QString textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                         int *startOffset, int *endOffset) const override;
    int characterCount() const override;
    QRect characterRect(int offset) const override;
    int offsetAtPoint(const QPoint &point) const override;
    void scrollToSubstring(int startIndex, int endIndex) override;
    QString attributes(int offset, int *startOffset, int *endOffset) const override;

    void deleteText(int startOffset, int endOffset) override;
    void insertText(int offset, const QString &text) override;
    void replaceText(int startOffset, int endOffset, const QString &text) override;

private:
    PlainTextArea *area() const;
    const TextEditModel &model() const;
    // The piece of the given boundary type that holds offset: the row
    // around it for lines, the whole line for paragraphs, else found near
    // it within its line.
    bool pieceAt(int offset, QAccessible::TextBoundaryType boundaryType, int *start, int *end) const;
    // The caret event after an edit or a move, and the selection event when
    // the selection is not what tools were last told.
    static void reportSelection(PlainTextArea *area, bool edited);
};
