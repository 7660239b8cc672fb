#pragma once

#include <QString>
#include <QStringView>

#include <memory>
#include <vector>

// The text of the text area as UTF-16 units in a gap buffer, with the start
// of every line. Typing moves the gap to the caret once and then costs
// nothing more than the characters typed; the line starts follow each edit
// with a scan of the edited stretch only.
//
// A line ends at CR LF, at a lone LF or at a lone CR; the break belongs to
// the line it ends.
class TextBuffer
{
public:
    TextBuffer();

    qsizetype size() const { return m_size; }
    // The units the text can grow to before its storage is taken anew.
    qsizetype capacity() const { return m_capacity; }
    char16_t at(qsizetype position) const
    {
        return position < m_gapStart ? m_data[position] : m_data[position + gapLength()];
    }
    QString mid(qsizetype from, qsizetype length) const;
    // Whether the units from `from` on are those of `text`, compared where
    // they lie: nothing is copied and the gap stays where it is.
    bool holdsAt(qsizetype from, QStringView text) const;

    // The whole text in one piece: the gap moves to the end first.
    QStringView view() const;

    // An edit that runs out of memory throws std::bad_alloc and leaves the
    // text as it was.
    void assign(QStringView text);
    // Building a text at its end, a piece at a time (loading a file): room
    // for `units` more, then the pieces. Costs no more than assigning the
    // whole text at once. Like an assigned text, the built one keeps room
    // for its first edits.
    void reserve(qsizetype units);
    void append(QStringView piece);
    void replace(qsizetype from, qsizetype length, QStringView text);

    qsizetype lineCount() const { return qsizetype(m_lineStarts.size()); }
    qsizetype lineStart(qsizetype line) const { return m_lineStarts[size_t(line)]; }
    // Where the line's text ends, in front of its break.
    qsizetype lineEnd(qsizetype line) const;
    qsizetype lineOf(qsizetype position) const;
    // The length of the line break in front of `position`: 2 after CR LF,
    // 1 after a lone CR or LF, else 0.
    qsizetype breakBefore(qsizetype position) const;

private:
    qsizetype gapLength() const { return m_capacity - m_size; }
    void moveGapTo(qsizetype position) const;
    void reserveGap(qsizetype length);
    bool lineStartsAt(qsizetype position) const;
    // Indexes the lines that start after `from`, the gap being at the end.
    void indexLinesFrom(qsizetype from);

    // Moving the gap changes no content, so a const view may move it.
    // Large buffers come from LargeAllocation, in huge pages where the
    // system offers them: filling 100 MB of fresh small pages costs more
    // than decoding the text into them.
    struct Release
    {
        qsizetype capacity;
        void operator()(char16_t *data) const;
    };
    using Storage = std::unique_ptr<char16_t[], Release>;
    static Storage allocateUnits(qsizetype capacity);
    Storage m_data;
    qsizetype m_capacity = 0;
    qsizetype m_size = 0;
    mutable qsizetype m_gapStart = 0;
    std::vector<qsizetype> m_lineStarts;
};
