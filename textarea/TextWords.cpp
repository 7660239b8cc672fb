#include "TextWords.h"

#include <QTextBoundaryFinder>

#include <vector>

namespace {

// How far from the position a stretch of its line is read: farther than
// any word of real text runs. A longer one (a line of megabytes of digits)
// is taken a stretch at a time.
constexpr qsizetype kReach = 2048;

enum class Kind { Blank, Word, Sign };

// A word, a run of blanks or a run of signs.
struct Piece
{
    qsizetype from;
    qsizetype to;
    Kind kind;
};

char32_t codePointAt(QStringView text, qsizetype index)
{
    const QChar unit = text[index];
    if (unit.isHighSurrogate() && index + 1 < text.size() && text[index + 1].isLowSurrogate())
        return QChar::surrogateToUcs4(unit, text[index + 1]);
    return unit.unicode();
}

Kind kindOf(QStringView segment)
{
    if (QChar::isSpace(codePointAt(segment, 0)))
        return Kind::Blank;
    for (qsizetype index = 0; index < segment.size(); ++index) {
        const char32_t c = codePointAt(segment, index);
        if (QChar::isLetterOrNumber(c) || QChar::isMark(c) || QChar::category(c) == QChar::Punctuation_Connector)
            return Kind::Word;
        if (c > 0xFFFF)
            ++index;
    }
    return Kind::Sign;
}

bool splitsPair(const TextBuffer &buffer, qsizetype position)
{
    return QChar::isLowSurrogate(buffer.at(position)) && QChar::isHighSurrogate(buffer.at(position - 1));
}

// The pieces of the stretch of a line around a position, in order. Where
// the stretch stops short of the line's edge, the piece there is cut.
class Stretch
{
public:
    Stretch(const TextBuffer &buffer, qsizetype position)
    {
        const qsizetype line = buffer.lineOf(position);
        lineStart = buffer.lineStart(line);
        lineEnd = buffer.lineEnd(line);
        from = qMax(lineStart, position - kReach);
        to = qMin(lineEnd, position + kReach);
        if (from > lineStart && splitsPair(buffer, from))
            --from;
        if (to < lineEnd && splitsPair(buffer, to))
            ++to;
        const QString text = buffer.mid(from, to - from);
        // A word boundary inside a character (the rules and the clusters
        // differ on a few sequences) is no boundary: the pieces on either
        // side of it are one.
        QTextBoundaryFinder words(QTextBoundaryFinder::Word, text);
        QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, text);
        qsizetype start = 0;
        for (qsizetype end = words.toNextBoundary(); end > 0; end = words.toNextBoundary()) {
            characters.setPosition(int(end));
            if (!characters.isAtBoundary())
                continue;
            const Kind kind = kindOf(QStringView(text).sliced(start, end - start));
            // Blanks and signs in a row make one piece; words stay apart.
            if (!m_pieces.empty() && kind != Kind::Word && m_pieces.back().kind == kind)
                m_pieces.back().to = from + end;
            else
                m_pieces.push_back(Piece{from + start, from + end, kind});
            start = end;
        }
    }

    // The piece that holds the character at `position`, within the stretch.
    Piece at(qsizetype position) const
    {
        for (const Piece &piece : m_pieces) {
            if (position < piece.to)
                return piece;
        }
        return Piece{to, to, Kind::Blank};
    }

    qsizetype lineStart;
    qsizetype lineEnd;
    qsizetype from;
    qsizetype to;

private:
    std::vector<Piece> m_pieces;
};

} // namespace

std::pair<qsizetype, qsizetype> TextWords::around(const TextBuffer &buffer, qsizetype position)
{
    const Stretch stretch(buffer, position);
    if (position >= stretch.lineEnd)
        return {position, position};
    const Piece piece = stretch.at(position);
    return {piece.from, piece.to};
}

qsizetype TextWords::nextStart(const TextBuffer &buffer, qsizetype position)
{
    if (position >= buffer.size())
        return buffer.size();
    const qsizetype line = buffer.lineOf(position);
    if (position >= buffer.lineEnd(line)) {
        // Past the break, and the blanks that indent the next line.
        const qsizetype next = buffer.lineStart(line + 1);
        if (next <= position || next >= buffer.lineEnd(line + 1))
            return qMax(next, position);
        const Piece first = Stretch(buffer, next).at(next);
        return first.kind == Kind::Blank ? first.to : next;
    }
    const Stretch stretch(buffer, position);
    const Piece piece = stretch.at(position);
    if (piece.kind == Kind::Blank || piece.to >= stretch.to)
        return piece.to;
    const Piece after = stretch.at(piece.to);
    return after.kind == Kind::Blank ? after.to : piece.to;
}

qsizetype TextWords::previousStart(const TextBuffer &buffer, qsizetype position)
{
    if (position <= 0)
        return 0;
    const qsizetype line = buffer.lineOf(position);
    const qsizetype lineStart = buffer.lineStart(line);
    // Between the CR and the LF of a break: to the line's end.
    if (const qsizetype lineEnd = buffer.lineEnd(line); position > lineEnd)
        return lineEnd;
    if (position == lineStart)
        return position - buffer.breakBefore(position);
    const Stretch stretch(buffer, position - 1);
    Piece piece = stretch.at(position - 1);
    if (piece.kind == Kind::Blank) {
        if (piece.from == lineStart)
            return lineStart - buffer.breakBefore(lineStart);
        if (piece.from <= stretch.from)
            return piece.from;
        piece = stretch.at(piece.from - 1);
    }
    return piece.from;
}
