#pragma once

#include "TextBuffer.h"

#include <vector>

// The rows the text area shows. A line is one row; a line longer than
// kRowLength units is shown in rows of kRowLength units, so no row laid out
// for the screen is longer than that however long the line is, and typing
// in a line of megabytes lays out only the rows in view.
class TextRows
{
public:
    static constexpr qsizetype kRowLength = 2048;

    struct Row
    {
        qsizetype line = 0;
        qsizetype start = 0;
        qsizetype end = 0;
        // Whether the row ends its line (and holds the line's end).
        bool lastOfLine = true;
    };

    explicit TextRows(const TextBuffer &buffer) : m_buffer(buffer) {}

    // To be called after every edit of the buffer.
    void invalidate() { m_stale = true; }

    qsizetype count() const;
    Row row(qsizetype index) const;
    // The row that shows the caret at `position`: at the seam of two rows
    // of a line, the later one.
    qsizetype rowOf(qsizetype position) const;

private:
    struct LongLine
    {
        qsizetype line = 0;
        qsizetype rows = 0;
        // Rows of the long lines before this one beyond their first.
        qsizetype extraBefore = 0;
    };

    void update() const;
    qsizetype rowsOf(qsizetype line) const;
    qsizetype rowStart(qsizetype line, qsizetype row) const;
    qsizetype firstRowOf(qsizetype line) const;

    const TextBuffer &m_buffer;
    mutable bool m_stale = true;
    mutable std::vector<LongLine> m_longLines;
    mutable qsizetype m_extraRows = 0;
};
