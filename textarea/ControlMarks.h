#pragma once

#include <QFont>
#include <QHash>
#include <QList>
#include <QStaticText>
#include <QString>
#include <QTextLayout>

class QPainter;

// Control characters, which fonts draw as nothing, shown as small boxes
// holding their code in hex, so the caret steps over something the user
// can see. A row's layout shows a blank of the box's width in place of each
// control character, one unit for one, so every position of the layout is
// still the position of the text; the boxes are drawn over the blanks.
//
// Marked are C0 but for Tab (line breaks never reach a row), DEL, C1, and
// the line and paragraph separators, which would otherwise break the
// row's layout into lines.
class ControlMarks
{
public:
    // What a row's layout shows: its text with blanks for the control
    // characters, and the formats that widen the blanks to their boxes.
    struct Display
    {
        QString text;
        QList<QTextLayout::FormatRange> formats;
    };

    // Where a control character shows in a row laid out.
    struct Cell
    {
        // Of the character in the row's text.
        int offset = 0;
        qreal left = 0;
        qreal width = 0;
    };

    static bool isMarked(char16_t unit);

    // The font the text is shown in; the boxes' labels take a smaller one.
    void setFont(const QFont &font);

    // A row's text as it is to be laid out: the text itself, with no
    // formats, when it holds no control character. The layout shows a
    // composition of `preeditLength` units at `preeditAt` of the text, which
    // the formats' positions count with.
    Display display(const QString &text, int preeditAt, int preeditLength) const;
    // The cells of the row's control characters in `line`, the only line of
    // the layout of display(text, preeditAt, preeditLength).
    QList<Cell> place(const QString &text, const QTextLine &line, int preeditAt, int preeditLength) const;
    // Draws the boxes of `cells` in the band of a row whose text starts at
    // `origin`. Those of [selectedFrom, selectedTo) take `selectedColor`.
    void paint(QPainter *painter, const QPointF &origin, qreal height, const QString &text, const QList<Cell> &cells,
               int selectedFrom, int selectedTo, const QColor &color, const QColor &selectedColor) const;

private:
    const QStaticText &label(char16_t unit) const;
    qreal cellWidth(char16_t unit) const;

    QFont m_labelFont;
    // The widths of the cells of labels of two and four hex digits.
    qreal m_shortWidth = 0;
    qreal m_longWidth = 0;
    // The advance of the blank a box stands on.
    qreal m_blankWidth = 0;
    // Each label is made once, as a binary file shows many boxes.
    mutable QHash<char16_t, QStaticText> m_labels;
};
