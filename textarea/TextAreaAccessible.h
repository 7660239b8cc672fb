#pragma once

#include <QAccessibleWidget>

class PlainTextArea;

// What screen readers see of the text area. Offsets are the area's own
// positions, and lines come from its line index, so reading a line or
// following the caret stays as fast in a large document as in a small one.
class TextAreaAccessible : public QAccessibleWidget, public QAccessibleTextInterface
{
public:
    explicit TextAreaAccessible(PlainTextArea *area);

    // Registers the interface with Qt once; the text area calls it.
    static void install();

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

private:
    PlainTextArea *area() const;
    // The piece of the given boundary type that holds offset: the line
    // around it for lines and paragraphs, else found within that line.
    bool pieceAt(int offset, QAccessible::TextBoundaryType boundaryType, int *start, int *end) const;
};
