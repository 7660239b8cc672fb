#pragma once

#include "TextBuffer.h"

#include <vector>

// The rows the text area shows. A line is one row; a line longer than
// kRowLength units is shown in rows of about kRowLength units, so no row
// laid out for the screen is longer than kRowLength + kRowSlack however long
// the line is, and typing in a line of megabytes lays out only the rows in
// view.
//
// The rows of a long line read like a soft-wrapped line: a seam (where one
// row ends and the next begins) never parts a character cluster, and it
// follows the last blank within kBlankReach units of the row's full length
// where there is one. Seams are found on the units near them, never by
// laying out the line. An edit leaves the rows in front of it as they were;
// the row it is in keeps its end while its length stays within kBlankReach
// short of kRowLength and kRowSlack past it, so typing moves no text to
// another row until the row is full, and then only from that row on.
class TextRows
{
public:
    static constexpr qsizetype kRowLength = 2048;
    // How far short of kRowLength a row may end to break after a blank.
    static constexpr qsizetype kBlankReach = kRowLength / 10;
    // How far past kRowLength a row may grow by typing before it reflows.
    static constexpr qsizetype kRowSlack = 64;

    struct Row
    {
        qsizetype line = 0;
        qsizetype start = 0;
        qsizetype end = 0;
        // Whether the row ends its line (and holds the line's end).
        bool lastOfLine = true;
    };

    explicit TextRows(const TextBuffer &buffer) : m_buffer(buffer) {}

    // To be called after the whole text changed: every row is found again.
    void invalidate() { m_stale = true; }
    // To be called after the buffer replaced `removed` units at `from` with
    // `inserted` units. Only the lines the edit touched get new rows. With
    // `atRowEnd`, an edit at a seam belongs to the row that seam ends (the
    // caret showed there): the new text stays at that row's end. True when
    // the rows behind them moved: there are more or fewer rows, or all are
    // to be found again.
    bool replaced(qsizetype from, qsizetype removed, qsizetype inserted, bool atRowEnd = false);

    qsizetype count() const;
    Row row(qsizetype index) const;
    // The row that shows a caret at `position`. At a seam that is the later
    // row, or the earlier one (which the seam ends) for `atRowEnd`.
    qsizetype rowOf(qsizetype position, bool atRowEnd = false) const;
    // Up to `count` of the longest rows, in units, among those that hold a
    // position from `from` to `to`; longest first.
    std::vector<Row> longestRows(qsizetype from, qsizetype to, qsizetype count) const;

private:
    struct LongLine
    {
        qsizetype line = 0;
        // Where each row after the first starts, from the line's start.
        std::vector<qsizetype> seams;
        // Rows of the long lines before this one beyond their first.
        qsizetype extraBefore = 0;
    };
    using LongLines = std::vector<LongLine>;

    void update() const;
    LongLines::const_iterator longLineAt(qsizetype line) const;
    void countExtraRowsFrom(LongLines::iterator from) const;
    qsizetype firstRowOf(qsizetype line) const;
    // The seams of `line`: `kept` (seams in front of an edit), then seams
    // found afresh, until a row reaches one of `later` (the seams behind
    // the edit, moved with it) at a fitting length; the rows from there on
    // are taken as they are.
    std::vector<qsizetype> seamsOf(qsizetype line, std::vector<qsizetype> kept = {},
                                   const std::vector<qsizetype> &later = {}) const;
    qsizetype rowEnd(qsizetype start, qsizetype lineEnd) const;

    const TextBuffer &m_buffer;
    mutable bool m_stale = true;
    mutable LongLines m_longLines;
    mutable qsizetype m_extraRows = 0;
    // The buffer's line count when the rows were last brought up to date.
    mutable qsizetype m_lines = 1;
};
