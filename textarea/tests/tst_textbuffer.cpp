#include "textarea/IntBounds.h"
#include "textarea/LineBlockMemory.h"
#include "textarea/LineStarts.h"
#include "textarea/RowCache.h"
#include "textarea/TextBuffer.h"
#include "textarea/TextRows.h"

#include <QRandomGenerator>
#include <QTest>
#include <QTextBoundaryFinder>

#include <algorithm>

#include <vector>

// The buffer's line index and the rows drawn from it, against a plain scan
// of the same text after every edit.
class TextBufferTest : public QObject
{
    Q_OBJECT

private slots:
    void linesFollowRandomEdits_data();
    void linesFollowRandomEdits();
    void randomEditsAcrossBlocksAndWidths_data();
    void randomEditsAcrossBlocksAndWidths();
    void linesOfEveryLengthAreIndexed();
    void linesAddedToFullBlocksAreSharedOut();
    void largeTextKeepsItsUnitsAsItGrowsAndWidens();
    void lineBlocksAreCutFromPiecesAndGivenBack();
    void piecesAppendedMakeTheText();
    void breaksFoundWhereverTheyFall_data();
    void breaksFoundWhereverTheyFall();
    void holdsAtComparesAcrossTheGap();
    void breaksAreSeenFromTheirUnits_data();
    void breaksAreSeenFromTheirUnits();
    void readsStayWithinTheText_data();
    void readsStayWithinTheText();
    void gapMovesTowardAPlaceInStretches();
    void newTextKeepsRoomForEdits_data();
    void newTextKeepsRoomForEdits();
    void typingGrowsTheStorageRarely();
    void seamsKeepClustersAndFollowBlanks_data();
    void seamsKeepClustersAndFollowBlanks();
    void editsKeepTheRowsBefore_data();
    void editsKeepTheRowsBefore();
    void rowsFollowRandomEdits();
    void copiesKeepTheWidthTheyNeed_data();
    void copiesKeepTheWidthTheyNeed();
    void rowCacheKeepsTheRecentRowsWithinBounds();
    void rowCacheMovesTheRowsBehindAnEdit();
    void valuesPastIntStandAtItsEnds_data();
    void valuesPastIntStandAtItsEnds();
};

namespace {

// Line starts the slow way: after every LF, and after a CR no LF follows.
std::vector<qsizetype> plainLineStarts(const QString &text)
{
    std::vector<qsizetype> starts{0};
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'\n' || (text[i] == u'\r' && (i + 1 == text.size() || text[i + 1] != u'\n')))
            starts.push_back(i + 1);
    }
    return starts;
}

QString compareLines(const TextBuffer &buffer, const QString &text)
{
    if (buffer.mid(0, buffer.size()) != text)
        return QStringLiteral("text differs");
    for (const char16_t unit : {u'\r', u'\n'}) {
        if (buffer.contains(unit) != text.contains(QChar(unit)))
            return QStringLiteral("holds U+%1 is %2").arg(int(unit), 4, 16, QLatin1Char('0')).arg(buffer.contains(unit));
    }
    const std::vector<qsizetype> starts = plainLineStarts(text);
    if (buffer.lineCount() != qsizetype(starts.size()))
        return QStringLiteral("%1 lines, expected %2").arg(buffer.lineCount()).arg(starts.size());
    for (size_t line = 0; line < starts.size(); ++line) {
        if (buffer.lineStart(qsizetype(line)) != starts[line])
            return QStringLiteral("line %1 starts at %2, expected %3").arg(line).arg(buffer.lineStart(qsizetype(line))).arg(starts[line]);
        qsizetype end = line + 1 < starts.size() ? starts[line + 1] : text.size();
        if (end > starts[line] && line + 1 < starts.size())
            end -= QStringView(text).first(end).endsWith(u"\r\n") ? 2 : 1;
        if (buffer.lineEnd(qsizetype(line)) != end)
            return QStringLiteral("line %1 ends at %2, expected %3").arg(line).arg(buffer.lineEnd(qsizetype(line))).arg(end);
    }
    // A walk over the lines finds the same starts.
    QString walked;
    qsizetype walkedLines = 0;
    buffer.forEachLine(0, buffer.lineCount() - 1, [&](qsizetype line, qsizetype start, qsizetype next) {
        const qsizetype expectedNext = size_t(line) + 1 < starts.size() ? starts[size_t(line) + 1] : text.size();
        if (walked.isEmpty() && (line != walkedLines || start != starts[size_t(line)] || next != expectedNext))
            walked = QStringLiteral("line %1 walked as %2 to %3").arg(line).arg(start).arg(next);
        ++walkedLines;
    });
    if (!walked.isEmpty() || walkedLines != qsizetype(starts.size()))
        return walked.isEmpty() ? QStringLiteral("%1 lines walked").arg(walkedLines) : walked;
    // Each line holds its first unit, its middle and its last, the break
    // included.
    for (size_t line = 0; line < starts.size(); ++line) {
        const qsizetype next = line + 1 < starts.size() ? starts[line + 1] : text.size() + 1;
        for (qsizetype position : {starts[line], (starts[line] + next - 1) / 2, next - 1}) {
            if (buffer.lineOf(position) != qsizetype(line))
                return QStringLiteral("position %1 in line %2, expected %3").arg(position).arg(buffer.lineOf(position)).arg(line);
        }
    }
    return QString();
}

// Where the rows are wrong, or an empty string: they run through each line
// in order without gaps, none longer than kRowLength, each seam where a
// cluster starts, and every position maps to a row that holds it.
QString compareRows(const TextBuffer &buffer, const TextRows &rows)
{
    qsizetype expectedStart = 0;
    qsizetype line = 0;
    QTextBoundaryFinder clusters;
    for (qsizetype index = 0; index < rows.count(); ++index) {
        const TextRows::Row row = rows.row(index);
        const QString where = QStringLiteral("row %1 (%2 to %3) ").arg(index).arg(row.start).arg(row.end);
        if (row.line != line || row.start != expectedStart)
            return where + QStringLiteral("expected in line %1 from %2").arg(line).arg(expectedStart);
        if (row.end - row.start > TextRows::kRowLength + TextRows::kRowSlack)
            return where + QStringLiteral("too long");
        if (row.lastOfLine != (row.end == buffer.lineEnd(line)))
            return where + QStringLiteral("ends its line wrongly");
        for (qsizetype position : {row.start, (row.start + row.end) / 2, row.end}) {
            const TextRows::Row shown = rows.row(rows.rowOf(position));
            if (position < shown.start || position > shown.end)
                return where + QStringLiteral("does not show %1").arg(position);
        }
        const qsizetype lineStart = buffer.lineStart(line);
        if (row.start == lineStart) {
            clusters = QTextBoundaryFinder(QTextBoundaryFinder::Grapheme,
                                           buffer.mid(lineStart, buffer.lineEnd(line) - lineStart));
        }
        if (row.lastOfLine) {
            ++line;
            expectedStart = line < buffer.lineCount() ? buffer.lineStart(line) : -1;
            continue;
        }
        clusters.setPosition(int(row.end - lineStart));
        if (!clusters.isAtBoundary())
            return where + QStringLiteral("ends inside a cluster");
        if (rows.rowOf(row.end, true) != index || rows.rowOf(row.end) != index + 1)
            return where + QStringLiteral("is not the row before its end");
        expectedStart = row.end;
    }
    if (line != buffer.lineCount())
        return QStringLiteral("rows for %1 lines of %2").arg(line).arg(buffer.lineCount());
    return QString();
}

// Where the rows of a line start after its own, from its start.
QList<qsizetype> seamsOfLine(const TextBuffer &buffer, const TextRows &rows, qsizetype line)
{
    QList<qsizetype> seams;
    for (qsizetype index = rows.rowOf(buffer.lineStart(line)) + 1; index < rows.count() && rows.row(index).line == line;
         ++index)
        seams.append(rows.row(index).start - buffer.lineStart(line));
    return seams;
}

// Where the rows start that start in front of `position`.
std::vector<qsizetype> rowStartsBefore(const TextRows &rows, qsizetype position)
{
    std::vector<qsizetype> starts;
    for (qsizetype index = 0; index < rows.count() && rows.row(index).start < position; ++index)
        starts.push_back(rows.row(index).start);
    return starts;
}

} // namespace

void TextBufferTest::linesFollowRandomEdits_data()
{
    QTest::addColumn<quint32>("seed");
    for (quint32 seed : {1u, 7u, 42u, 2024u})
        QTest::addRow("seed %u", seed) << seed;
}

// Edits that split and join CR LF pairs, at the ends and across the gap.
void TextBufferTest::linesFollowRandomEdits()
{
    QFETCH(quint32, seed);
    QRandomGenerator random(seed);
    const QStringList pieces = {QStringLiteral("a"), QStringLiteral("\r"), QStringLiteral("\n"),
                                QStringLiteral("\r\n"), QStringLiteral("xy\r"), QStringLiteral("\nz"),
                                QStringLiteral("\U0001F600")};
    TextBuffer buffer;
    QString text = QStringLiteral("start\r\nof\rthe\ntext");
    buffer.assign(text);
    for (int step = 0; step < 600; ++step) {
        const qsizetype from = random.bounded(int(text.size()) + 1);
        const qsizetype length = random.bounded(int(qMin<qsizetype>(4, text.size() - from)) + 1);
        // Now and then a stretch of the text itself, anywhere, even where
        // the edit removes units or the gap lies.
        if (random.bounded(4) == 0) {
            const qsizetype source = random.bounded(int(text.size()) + 1);
            const qsizetype sourceLength = random.bounded(int(qMin<qsizetype>(8, text.size() - source)) + 1);
            buffer.replaceWithCopy(from, length, source, sourceLength);
            text.replace(from, length, text.mid(source, sourceLength));
        } else {
            QString inserted;
            for (int piece = random.bounded(3); piece > 0; --piece)
                inserted += pieces[random.bounded(pieces.size())];
            buffer.replace(from, length, inserted);
            text.replace(from, length, inserted);
        }
        const QString problem = compareLines(buffer, text);
        QVERIFY2(problem.isEmpty(), qPrintable(QStringLiteral("step %1: %2").arg(step).arg(problem)));
        QCOMPARE(buffer.mid(0, buffer.size()), text);
    }
}

void TextBufferTest::randomEditsAcrossBlocksAndWidths_data()
{
    QTest::addColumn<quint32>("seed");
    QTest::addColumn<int>("lines");
    // A text of one-byte units that turns wide halfway, and a text of more
    // lines than several blocks hold, cut and pasted by the thousand lines.
    QTest::addRow("widening, seed 3") << 3u << 40;
    QTest::addRow("widening, seed 19") << 19u << 40;
    QTest::addRow("blocks, seed 5") << 5u << 3 * int(LineStarts::kBlockLines);
    QTest::addRow("blocks, seed 23") << 23u << 3 * int(LineStarts::kBlockLines);
}

// Every step against a plain string: the text, its lines, its width, its
// reading in pieces, and a search for a stretch near the edit (where the gap
// is) in both directions, with and without case.
void TextBufferTest::randomEditsAcrossBlocksAndWidths()
{
    QFETCH(quint32, seed);
    QFETCH(int, lines);
    QRandomGenerator random(seed);
    // Micro sign and Greek mu, S and long s fold alike: a search ignoring
    // case for one finds the other, also across the gap.
    const QStringList narrowPieces = {QStringLiteral("a"), QStringLiteral("Ab\r\n"), QStringLiteral("\n"),
                                      QStringLiteral("\r"), QStringLiteral("\u00e9\u00ff"), QStringLiteral(" "),
                                      QStringLiteral("\u00b5S")};
    const QStringList widePieces = {QStringLiteral("\u20ac"), QStringLiteral("\U0001F600"), QStringLiteral("\u0178"),
                                    QStringLiteral("\u03bc\u017f")};
    QString text;
    for (int line = 0; line < lines; ++line)
        text += line % 3 ? QStringLiteral("x\n") : QStringLiteral("Line\r\n");
    TextBuffer buffer;
    buffer.assign(text);
    constexpr int steps = 300;
    for (int step = 0; step < steps; ++step) {
        const bool wideAllowed = step >= steps / 2;
        const bool large = step % 25 == 0;
        const qsizetype from = random.bounded(int(text.size()) + 1);
        const qsizetype length = random.bounded(int(qMin<qsizetype>(large ? 8000 : 4, text.size() - from)) + 1);
        QString inserted;
        for (int piece = random.bounded(large ? 3000 : 3); piece > 0; --piece) {
            const bool wide = wideAllowed && random.bounded(8) == 0;
            const QStringList &from = wide ? widePieces : narrowPieces;
            inserted += from[random.bounded(from.size())];
        }
        if (step % 7 == 3) {
            // A stretch of the text itself, at its width.
            const qsizetype source = random.bounded(int(text.size()) + 1);
            const qsizetype sourceLength = random.bounded(int(qMin<qsizetype>(large ? 8000 : 6, text.size() - source)) + 1);
            inserted = text.mid(source, sourceLength);
            buffer.replaceWithCopy(from, length, source, sourceLength);
        } else {
            buffer.replace(from, length, inserted);
        }
        text.replace(from, length, inserted);
        const QString where = QStringLiteral("step %1: ").arg(step);

        QVERIFY2(compareLines(buffer, text).isEmpty(), qPrintable(where + compareLines(buffer, text)));
        const bool wide = std::any_of(text.cbegin(), text.cend(), [](QChar unit) { return unit.unicode() > 0xff; });
        if (wide)
            QVERIFY2(buffer.isWide(), qPrintable(where + QStringLiteral("narrow with a wide unit")));
        else if (!wideAllowed)
            QVERIFY2(!buffer.isWide(), qPrintable(where + QStringLiteral("wide without a wide unit")));

        QString read;
        buffer.read(0, buffer.size(), [&](QStringView piece) {
            // A piece never parts a surrogate pair, but may end in a lone
            // high surrogate that an edit left.
            const qsizetype end = read.size() + piece.size();
            QVERIFY(!piece.isEmpty());
            QVERIFY(!piece.back().isHighSurrogate() || end == text.size() || !text[end].isLowSurrogate());
            read += piece;
        });
        QVERIFY2(read == text, qPrintable(where + QStringLiteral("read in pieces differs")));

        const qsizetype patternStart = qBound<qsizetype>(0, from + inserted.size() - 2, qMax<qsizetype>(0, text.size() - 5));
        const QString pattern = text.mid(patternStart, random.bounded(1, 6));
        for (const auto direction : {FindDirection::Down, FindDirection::Up}) {
            for (const auto cs : {Qt::CaseSensitive, Qt::CaseInsensitive}) {
                const qsizetype start = random.bounded(int(text.size()) + 2) - 1;
                QVERIFY2(buffer.find(pattern, start, direction, cs) == FindInText(text, pattern, start, direction, cs),
                         qPrintable(where + QStringLiteral("find %1 from %2").arg(pattern).arg(start)));
            }
        }
    }
}

// A text large enough for the storage of large texts grows and turns wide
// where it lies, its units on both sides of the gap kept.
// The index keeps a line's length in one byte below 128 units and in more
// above: lines around each such size, empty ones and one of 2 MB, loaded in
// pieces and then joined, split, copied and cut by thousands of lines.
void TextBufferTest::linesOfEveryLengthAreIndexed()
{
    const qsizetype lengths[] = {0, 1, 126, 127, 128, 129, 300, 200};
    const QString breaks[] = {QStringLiteral("\n"), QStringLiteral("\r\n"), QStringLiteral("\r")};
    QString text;
    for (int line = 0; line < 10000; ++line) {
        const qsizetype length = line == 5000 ? 2 * 1024 * 1024 + 3
                                 : line % 500 == 7 ? 16383 + line / 500 % 2
                                                   : lengths[line % std::size(lengths)];
        text += QString(length, QLatin1Char('a' + line % 26)) + breaks[line % std::size(breaks)];
    }
    TextBuffer buffer;
    QRandomGenerator random(29);
    for (qsizetype from = 0; from < text.size();) {
        const qsizetype length = qMin<qsizetype>(random.bounded(1, 70000), text.size() - from);
        buffer.append(QLatin1StringView(QStringView(text).sliced(from, length).toLatin1()));
        from += length;
    }
    QCOMPARE(compareLines(buffer, text), QString());

    for (int step = 0; step < 24; ++step) {
        const qsizetype from = random.bounded(int(text.size()));
        switch (step % 4) {
        case 0: {
            // Two lines joined into one.
            const qsizetype at = text.indexOf(u'\n', from);
            if (at < 0)
                continue;
            buffer.replace(at, 1, QString());
            text.remove(at, 1);
            break;
        }
        case 1:
            buffer.replace(from, 0, QStringLiteral("\r\n"));
            text.insert(from, QStringLiteral("\r\n"));
            break;
        case 2: {
            const qsizetype source = random.bounded(int(text.size()));
            const qsizetype length = qMin<qsizetype>(600000, text.size() - source);
            buffer.replaceWithCopy(from, 0, source, length);
            text.insert(from, text.mid(source, length));
            break;
        }
        default: {
            const qsizetype length = qMin<qsizetype>(600000, text.size() - from);
            buffer.replace(from, length, QString());
            text.remove(from, length);
            break;
        }
        }
        QVERIFY2(compareLines(buffer, text).isEmpty(),
                 qPrintable(QStringLiteral("step %1: %2").arg(step).arg(compareLines(buffer, text))));
    }
}

// Enter pressed line after line in a full block adds a line to it each
// time: the lines are shared out between the blocks, where a full block
// and one of the line left over would make a trail of blocks of a line.
void TextBufferTest::linesAddedToFullBlocksAreSharedOut()
{
    LineStarts index;
    constexpr qsizetype kLines = 4 * LineStarts::kBlockLines;
    for (qsizetype line = 1; line < kLines; ++line)
        index.append(line * 10);
    for (qsizetype enter = 0; enter < 3000; ++enter) {
        const qsizetype line = LineStarts::kBlockLines / 2 + 2 * enter;
        const qsizetype position = index.at(line) + 5;
        index.replace(line + 1, line + 1, [&](const auto &found) { found(position + 1); }, 1);
    }
    QCOMPARE(index.count(), kLines + 3000);
    QCOMPARE(index.at(kLines + 2999), (kLines - 1) * 10 + 3000);
    QVERIFY2(index.blockCount() <= 8, qPrintable(QString::number(index.blockCount())));
}

void TextBufferTest::largeTextKeepsItsUnitsAsItGrowsAndWidens()
{
    QString text(5'000'000, Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i)
        text[i] = i % 100 == 99 ? u'\n' : QChar(char16_t(0x20 + i % 0xdf));
    TextBuffer buffer;
    buffer.assign(text);
    buffer.replace(text.size() / 3, 10, QStringLiteral("x"));
    text.replace(text.size() / 3, 10, QStringLiteral("x"));
    // More than the gap holds, in the middle of the text.
    const QString grown = QStringLiteral("grown\n").repeated(500'000);
    const qsizetype capacity = buffer.capacity();
    buffer.replace(text.size() / 4, 0, grown);
    text.insert(text.size() / 4, grown);
    QVERIFY(buffer.capacity() > capacity);
    QVERIFY(!buffer.isWide());
    // Its own first half again in its middle, where the gap was left: more
    // than the gap holds, copied from both sides of it.
    const qsizetype half = text.size() / 2;
    buffer.replaceWithCopy(text.size() / 4 + 3, 0, 0, half);
    text.insert(text.size() / 4 + 3, text.first(half));
    QVERIFY(!buffer.isWide());
    buffer.replace(text.size() / 2, 0, QStringLiteral("\u20ac"));
    text.insert(text.size() / 2, QStringLiteral("\u20ac"));
    QVERIFY(buffer.isWide());
    const qsizetype wideCapacity = buffer.capacity();
    buffer.replace(text.size() * 3 / 4, 0, grown);
    text.insert(text.size() * 3 / 4, grown);
    QVERIFY(buffer.capacity() > wideCapacity);
    QVERIFY(buffer.mid(0, buffer.size()) == text);
    const std::vector<qsizetype> starts = plainLineStarts(text);
    QCOMPARE(buffer.lineCount(), qsizetype(starts.size()));
    for (size_t line = 0; line < starts.size(); ++line)
        QCOMPARE(buffer.lineStart(qsizetype(line)), starts[line]);
}

// The line index's full blocks share pieces, a block given back is cut
// again, and a piece none of whose blocks is in use goes back to the heap,
// the newest one excepted. Other sizes never take a piece.
void TextBufferTest::lineBlocksAreCutFromPiecesAndGivenBack()
{
    constexpr size_t kBlock = 16 * 1024;
    const auto allocate = [](LineBlockMemory &memory, size_t bytes) { return memory.allocate(bytes, alignof(quint32)); };
    const auto giveBack = [](LineBlockMemory &memory, void *block, size_t bytes) {
        memory.deallocate(block, bytes, alignof(quint32));
    };
    LineBlockMemory memory(kBlock);
    // Blocks until a third piece is taken; the second piece's first block is
    // the first one cut after the first piece ran out.
    std::vector<void *> blocks;
    size_t secondPiece = 0;
    while (memory.pieceCount() < 3) {
        blocks.push_back(allocate(memory, kBlock));
        if (memory.pieceCount() == 2 && secondPiece == 0)
            secondPiece = blocks.size() - 1;
    }
    QVERIFY(secondPiece > 1);
    void *other = allocate(memory, 100);
    QCOMPARE(memory.pieceCount(), size_t(3));

    giveBack(memory, blocks[1], kBlock);
    QCOMPARE(allocate(memory, kBlock), blocks[1]);

    for (size_t i = 0; i < secondPiece; ++i)
        giveBack(memory, blocks[i], kBlock);
    QCOMPARE(memory.pieceCount(), size_t(2));
    for (size_t i = secondPiece; i < blocks.size(); ++i)
        giveBack(memory, blocks[i], kBlock);
    QCOMPARE(memory.pieceCount(), size_t(1));
    giveBack(memory, other, 100);
}

// A file loads in pieces: cut anywhere, a CR LF pair across two pieces
// included, they make the text and the lines that one assignment makes,
// whether a piece of Latin-1 comes as units or as bytes, to a text of one
// byte a unit or of two.
void TextBufferTest::piecesAppendedMakeTheText()
{
    const QString text = QStringLiteral("\uFEFFbom\0nul\r\n\u00e9\U0001F600\rend\n\r\n\r\rlast\r");
    QRandomGenerator random(5);
    for (int round = 0; round < 200; ++round) {
        TextBuffer buffer;
        if (round % 2)
            buffer.reserve(text.size());
        for (qsizetype from = 0; from < text.size();) {
            const qsizetype length = qMin<qsizetype>(random.bounded(1, 5), text.size() - from);
            const QStringView piece = QStringView(text).sliced(from, length);
            const bool latin1 = std::all_of(piece.begin(), piece.end(), [](QChar unit) { return unit.unicode() < 0x100; });
            if (round % 3 && latin1)
                buffer.append(QLatin1StringView(piece.toLatin1()));
            else
                buffer.append(piece);
            from += length;
        }
        QCOMPARE(compareLines(buffer, text), QString());
    }
}

// Line breaks are looked for several units at a time: each kind of break is
// found at every place in such a group, among units that share a byte with
// a break, in one-byte and two-byte texts, loaded and typed.
void TextBufferTest::breaksFoundWhereverTheyFall_data()
{
    QTest::addColumn<QString>("filler");
    QTest::newRow("one byte a unit") << QStringLiteral("\u008A\u008D\u000B\u000C\u00FFab\u0009").repeated(3);
    QTest::newRow("two bytes a unit") << QStringLiteral("\u010A\u0D0A\u0A0D\u210D\u0A00\u0D00ab").repeated(3);
}

void TextBufferTest::breaksFoundWhereverTheyFall()
{
    QFETCH(QString, filler);
    for (const QString &lineBreak : {QStringLiteral("\n"), QStringLiteral("\r"), QStringLiteral("\r\n")}) {
        for (qsizetype at = 0; at <= filler.size(); ++at) {
            const QString text = filler.first(at) + lineBreak + filler.sliced(at);
            TextBuffer loaded;
            loaded.assign(text);
            QCOMPARE(compareLines(loaded, text), QString());
            TextBuffer typed;
            typed.assign(filler);
            typed.replace(at, 0, lineBreak + filler);
            QCOMPARE(compareLines(typed, text.first(at + lineBreak.size()) + filler + filler.sliced(at)), QString());
        }
    }
}

void TextBufferTest::breaksAreSeenFromTheirUnits_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("lineBreak");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<bool>("are");
    const QString crlf = QStringLiteral("\r\n");
    const QString lf = QStringLiteral("\n");
    QTest::newRow("pairs only") << "a\r\nb\r\n" << crlf << 0 << 6 << true;
    QTest::newRow("a lone LF among pairs") << "a\r\nb\nc" << crlf << 0 << 6 << false;
    QTest::newRow("a pair parted at the start") << "a\r\nb" << crlf << 2 << 4 << false;
    QTest::newRow("a pair parted at the end") << "a\r\nb" << crlf << 0 << 2 << false;
    QTest::newRow("no break") << "a\r\nb" << lf << 3 << 4 << true;
    QTest::newRow("LF only") << "a\nb\n" << lf << 0 << 4 << true;
    QTest::newRow("a pair where LF is the break") << "a\nb\r\n" << lf << 0 << 5 << false;
}

// The breaks of a stretch, on both sides of the gap.
void TextBufferTest::breaksAreSeenFromTheirUnits()
{
    QFETCH(QString, text);
    QFETCH(QString, lineBreak);
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(bool, are);
    for (qsizetype gap = 0; gap <= text.size(); ++gap) {
        TextBuffer buffer;
        buffer.assign(text);
        // An edit leaves the gap where it was made.
        buffer.replace(gap, 0, QString());
        QVERIFY2(buffer.breaksAre(from, to, lineBreak) == are, qPrintable(QStringLiteral("gap at %1").arg(gap)));
    }
}

// An edit leaves the gap after it, so every stretch of the text lies before
// it, after it or on both sides.
void TextBufferTest::holdsAtComparesAcrossTheGap()
{
    TextBuffer buffer;
    buffer.assign(u"abcdef");
    buffer.replace(3, 0, u"X");
    const QString text = QStringLiteral("abcXdef");
    for (qsizetype from = 0; from <= text.size(); ++from) {
        for (qsizetype length = 0; from + length <= text.size(); ++length) {
            QString stretch = text.mid(from, length);
            QVERIFY2(buffer.holdsAt(from, stretch), qPrintable(stretch));
            const qsizetype elsewhere = text.indexOf(stretch, (from + 1) % (text.size() + 1));
            if (elsewhere >= 0)
                QVERIFY2(buffer.holdsAt(elsewhere, from, length), qPrintable(stretch));
            for (qsizetype changed = 0; changed < length; ++changed) {
                QString other = stretch;
                other[changed] = u'?';
                QVERIFY2(!buffer.holdsAt(from, other), qPrintable(other));
            }
        }
    }
    QVERIFY(!buffer.holdsAt(5, u"efg"));
    QVERIFY(!buffer.holdsAt(0, 1, 3));
    QVERIFY(!buffer.holdsAt(5, 4, 3));
}

void TextBufferTest::readsStayWithinTheText_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("one byte a unit") << QStringLiteral("ab\r\ncd");
    QTest::newRow("two bytes a unit") << QStringLiteral("\u00e9\u20ac\r\ncd");
}

// Whatever a caller asks for, a read gives what the text has of it and
// nothing from beyond its ends, the gap in its middle or not.
void TextBufferTest::readsStayWithinTheText()
{
    QFETCH(QString, text);
    TextBuffer buffer;
    buffer.assign(text.first(3));
    buffer.replace(3, 0, QStringView(text).sliced(3));
    buffer.moveGapToward(2, text.size());
    const qsizetype size = text.size();

    QCOMPARE(buffer.mid(-2, 4), text.first(2));
    QCOMPARE(buffer.mid(size - 1, 10), text.last(1));
    QCOMPARE(buffer.mid(size + 5, 3), QString());
    QCOMPARE(buffer.mid(2, -4), QString());
    QCOMPARE(buffer.at(-1), u'\0');
    QCOMPARE(buffer.at(size), u'\0');
    QString read;
    buffer.read(-10, size + 10, [&](QStringView piece) { read += piece; });
    QCOMPARE(read, text);
    QCOMPARE(buffer.lineOf(-1), 0);
    QCOMPARE(buffer.lineOf(size + 10), 1);
    QCOMPARE(buffer.lineStart(99), 4);
    QCOMPARE(buffer.breakBefore(size + 10), 0);
}

// The gap goes toward a place no more than a stretch at a time, and the
// text and its lines stay as they are whichever way it goes.
void TextBufferTest::gapMovesTowardAPlaceInStretches()
{
    const QString text = QStringLiteral("one\r\ntwo\nthree\rfour").repeated(10);
    TextBuffer buffer;
    buffer.assign(text);
    for (const qsizetype place : {qsizetype(7), text.size(), qsizetype(0), text.size() / 2}) {
        int stretches = 1;
        while (!buffer.moveGapToward(place, 16))
            ++stretches;
        QVERIFY(stretches <= text.size() / 16 + 1);
        QCOMPARE(compareLines(buffer, text), QString());
        buffer.replace(place, 0, QStringLiteral("x"));
        buffer.replace(place, 1, QString());
    }
}

void TextBufferTest::newTextKeepsRoomForEdits_data()
{
    QTest::addColumn<qsizetype>("size");
    QTest::addColumn<qsizetype>("reserved");
    // The large sizes take the storage of large texts. A file may be longer
    // or shorter than its size said when its reading began.
    for (qsizetype size : {qsizetype(1000), qsizetype(3'000'000)}) {
        QTest::addRow("%lld assigned", qlonglong(size)) << size << qsizetype(-1);
        QTest::addRow("%lld loaded", qlonglong(size)) << size << size;
        QTest::addRow("%lld loaded, longer than said", qlonglong(size)) << size << size / 3;
        QTest::addRow("%lld loaded, shorter than said", qlonglong(size)) << size << size * 2;
    }
}

// A text loaded or assigned keeps its room for edits at its start, where
// the caret goes, and takes a key and a paste in its middle in the storage
// it has: the first edit of a large file does not copy the whole text.
void TextBufferTest::newTextKeepsRoomForEdits()
{
    QFETCH(qsizetype, size);
    QFETCH(qsizetype, reserved);
    QString text(size, Qt::Uninitialized);
    for (qsizetype i = 0; i < size; ++i)
        text[i] = i % 80 == 79 ? u'\n' : QChar(char16_t(u'a' + i % 26));
    TextBuffer buffer;
    if (reserved >= 0) {
        buffer.reserve(reserved);
        for (qsizetype from = 0; from < size; from += 65536)
            buffer.append(QStringView(text).sliced(from, qMin<qsizetype>(65536, size - from)));
    } else {
        buffer.assign(text);
    }
    QCOMPARE(compareLines(buffer, text), QString());
    if (reserved < 0 || reserved >= size)
        QVERIFY(buffer.moveGapToward(0, 0));
    const qsizetype capacity = buffer.capacity();
    const QString pasted = QString(1000, u'p');
    buffer.replace(size / 2, 0, QStringLiteral("x"));
    buffer.replace(size / 2 + 1, 0, pasted);
    text.insert(size / 2, QStringLiteral("x") + pasted);
    QCOMPARE(buffer.capacity(), capacity);
    QCOMPARE(compareLines(buffer, text), QString());
}

// Each time the room runs out it grows by a share of the text, the gap
// keeping its place in the middle: a text that doubles by typing is copied
// a few times, not once per fixed stretch typed.
void TextBufferTest::typingGrowsTheStorageRarely()
{
    constexpr qsizetype size = 1'000'000;
    TextBuffer buffer;
    buffer.reserve(size);
    buffer.append(QString(size, u'a'));
    int grown = 0;
    for (qsizetype typed = 0; typed < size; ++typed) {
        const qsizetype capacity = buffer.capacity();
        buffer.replace(size / 2 + typed, 0, QStringLiteral("b"));
        grown += buffer.capacity() != capacity;
    }
    QVERIFY2(grown <= 10, qPrintable(QStringLiteral("the storage grew %1 times").arg(grown)));
    QVERIFY(buffer.mid(0, buffer.size()) == QString(size / 2, u'a') + QString(size, u'b') + QString(size / 2, u'a'));
}

void TextBufferTest::seamsKeepClustersAndFollowBlanks_data()
{
    constexpr qsizetype n = TextRows::kRowLength;
    const auto a = [](qsizetype count) { return QString(count, u'a'); };
    QTest::addColumn<QString>("text");
    QTest::addColumn<QList<qsizetype>>("seams");
    QTest::newRow("short lines") << QStringLiteral("a\r\nb\n\rc") << QList<qsizetype>{};
    QTest::newRow("a full row and CR LF") << a(n) + "\r\nb" << QList<qsizetype>{};
    QTest::newRow("a unit more and CR LF") << a(n + 1) + "\r\nb" << QList<qsizetype>{n};
    QTest::newRow("combining mark across") << a(n - 1) + "e\u0301" + a(9) << QList<qsizetype>{n - 1};
    QTest::newRow("marks across") << a(n - 2) + "e\u0301\u0302\u0303" + a(9) << QList<qsizetype>{n - 2};
    QTest::newRow("surrogate pair across") << a(n - 1) + "\U0001F600" + a(n) << QList<qsizetype>{n - 1, 2 * n - 1};
    QTest::newRow("joined sequence across") << a(n - 3) + "\U0001F469\u200D\U0001F467" + a(9)
                                            << QList<qsizetype>{n - 3};
    QTest::newRow("flag across") << a(n - 2) + "\U0001F1EB\U0001F1F7" + a(9) << QList<qsizetype>{n - 2};
    QTest::newRow("two flags meet at the seam") << a(n - 4) + "\U0001F1EB\U0001F1F7\U0001F1E9\U0001F1EA" + a(9)
                                                << QList<qsizetype>{n};
    QTest::newRow("a run of flags") << QStringLiteral("a") + QStringLiteral("\U0001F1EB\U0001F1F7").repeated(600)
                                    << QList<qsizetype>{n - 3};
    QTest::newRow("a run of flags a letter later")
        << QStringLiteral("ab") + QStringLiteral("\U0001F1EB\U0001F1F7").repeated(600) << QList<qsizetype>{n - 2};
    QTest::newRow("after the blank in reach") << a(n - 100) + " " + a(200) << QList<qsizetype>{n - 99};
    QTest::newRow("blank out of reach") << a(n - 300) + " " + a(400) << QList<qsizetype>{n};
    QTest::newRow("blank carrying a mark") << a(n - 10) + " \u0301" + a(100) << QList<qsizetype>{n};
    QTest::newRow("words of five") << QStringLiteral("abcd ").repeated(1000) << QList<qsizetype>{n - 3, 2 * n - 6};
}

// Where the rows of the first line start after its own, for texts whose
// seam falls in a cluster or near a blank; the rows of the whole text hold.
void TextBufferTest::seamsKeepClustersAndFollowBlanks()
{
    QFETCH(QString, text);
    QFETCH(QList<qsizetype>, seams);
    TextBuffer buffer;
    buffer.assign(text);
    const TextRows rows(buffer);
    QCOMPARE(compareRows(buffer, rows), QString());
    QCOMPARE(seamsOfLine(buffer, rows, 0), seams);
}

void TextBufferTest::editsKeepTheRowsBefore_data()
{
    constexpr qsizetype n = TextRows::kRowLength;
    const QString a = QString(3 * n, u'a');
    QTest::addColumn<QString>("text");
    QTest::addColumn<qsizetype>("from");
    QTest::addColumn<qsizetype>("removed");
    QTest::addColumn<QString>("inserted");
    QTest::addColumn<QList<qsizetype>>("firstSeams");
    const QString blankRow = QString(n - 100, u'a') + " " + a;
    QTest::newRow("a blank typed after the seam, in reach of the row before")
        << blankRow << n - 50 << qsizetype(0) << QStringLiteral(" ") << QList<qsizetype>{n - 99, 2 * n - 98};
    QTest::newRow("a blank typed before the seam") << blankRow << n - 150 << qsizetype(0) << QStringLiteral(" ")
                                                   << QList<qsizetype>{n - 98, 2 * n - 98};
    QTest::newRow("a letter typed at a seam starts the later row") << a << n << qsizetype(0) << QStringLiteral("x")
                                                                    << QList<qsizetype>{n, 2 * n + 1};
    QTest::newRow("a mark typed at a seam takes its letter along") << a << n << qsizetype(0) << QStringLiteral("\u0301")
                                                                    << QList<qsizetype>{n - 1, 2 * n + 1};
    QTest::newRow("typing in a full row keeps its end") << a << qsizetype(5) << qsizetype(0) << QStringLiteral("xyz")
                                                        << QList<qsizetype>{n + 3, 2 * n + 3};
    QTest::newRow("a row overfull by typing reflows from there")
        << a << qsizetype(5) << qsizetype(0) << QString(TextRows::kRowSlack + 1, u'x') << QList<qsizetype>{n, 2 * n};
    QTest::newRow("erasing in the later row") << a << n + 5 << qsizetype(1) << QString() << QList<qsizetype>{n, 2 * n - 1};
    QTest::newRow("erasing at a seam fills the row before") << a << n - 1 << qsizetype(1) << QString()
                                                             << QList<qsizetype>{n, 2 * n - 1};
    QTest::newRow("typing at the end of the line before")
        << QStringLiteral("short\n") + a << qsizetype(5) << qsizetype(0) << QStringLiteral("x")
        << QList<qsizetype>{n, 2 * n};
    QTest::newRow("erasing much of a row fills it again") << a << qsizetype(5) << n / 2 << QString()
                                                          << QList<qsizetype>{n, 2 * n};
}

// An edit reflows the row it is in and those after it, never a row before;
// a row that still fits keeps its end, and the rows after it stay. The
// seams checked are those of the last line.
void TextBufferTest::editsKeepTheRowsBefore()
{
    QFETCH(QString, text);
    QFETCH(qsizetype, from);
    QFETCH(qsizetype, removed);
    QFETCH(QString, inserted);
    TextBuffer buffer;
    buffer.assign(text);
    TextRows rows(buffer);
    QVERIFY(rows.count() > 1);
    buffer.replace(from, removed, inserted);
    rows.replaced(from, removed, inserted.size());
    QCOMPARE(compareRows(buffer, rows), QString());
    QTEST(seamsOfLine(buffer, rows, buffer.lineCount() - 1).first(2), "firstSeams");
}

// Random edits of a text of long lines made of clusters of every kind: the
// rows hold after each, and the rows in front of the edit stay.
// The text is one byte a unit for the first half of the edits, then turns
// wide with the first emoji.
void TextBufferTest::rowsFollowRandomEdits()
{
    // The pieces that need two bytes a unit come after the narrow ones, the
    // line breaks last.
    const QStringList pieces{QStringLiteral("a"),           QStringLiteral("word"),
                             QStringLiteral(" "),           QStringLiteral("\u00e9"),
                             QStringLiteral("e\u0301"),     QStringLiteral("\U0001F600"),
                             QStringLiteral("\U0001F469\u200D\U0001F467"), QStringLiteral("\U0001F1EB\U0001F1F7"),
                             QStringLiteral("\r"),          QStringLiteral("\n")};
    constexpr int narrowPieces = 4;
    QRandomGenerator random(11);
    bool wide = false;
    const auto randomText = [&](qsizetype units, int breakOdds) {
        QString text;
        while (text.size() < units) {
            const qsizetype piece = random.bounded(int(pieces.size()));
            if (piece + 2 >= pieces.size() ? random.bounded(breakOdds) == 0 : wide || piece < narrowPieces)
                text += pieces[piece];
        }
        return text;
    };
    TextBuffer buffer;
    buffer.assign(randomText(12 * TextRows::kRowLength, 500));
    QVERIFY(!buffer.isWide());
    TextRows rows(buffer);
    QVERIFY(rows.count() > buffer.lineCount() + 4);
    for (int round = 0; round < 300; ++round) {
        wide = round >= 150;
        const qsizetype from = random.bounded(int(buffer.size()) + 1);
        const qsizetype removed = random.bounded(int(qMin<qsizetype>(round % 10 ? 8 : 3000, buffer.size() - from)) + 1);
        const QString inserted = randomText(random.bounded(round % 10 ? 4 : 3000), round % 10 ? 4 : 500);
        const std::vector<qsizetype> before = rowStartsBefore(rows, from);
        buffer.replace(from, removed, inserted);
        rows.replaced(from, removed, inserted.size());
        QCOMPARE(compareRows(buffer, rows), QString());
        // The row holding the edit may end sooner; no row in front of it moves.
        const std::vector<qsizetype> after = rowStartsBefore(rows, from);
        QVERIFY(after.size() >= before.size() && std::equal(before.cbegin(), before.cend(), after.cbegin()));
    }
    QVERIFY(buffer.isWide());
}

void TextBufferTest::copiesKeepTheWidthTheyNeed_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<bool>("wide");
    const QString latin1 = QStringLiteral("caf\u00e9 au lait");
    const QString mixed = QStringLiteral("caf\u00e9 \u20ac lait");
    QTest::newRow("from a one-byte text") << latin1 << 2 << 10 << false;
    QTest::newRow("bytes from a two-byte text") << mixed << 0 << 5 << false;
    QTest::newRow("a wide unit from a two-byte text") << mixed << 3 << 7 << true;
    QTest::newRow("nothing") << mixed << 6 << 6 << false;
}

// What an edit removes is copied a byte a unit wherever its units fit, on
// both sides of the gap, and reads back as the text was.
void TextBufferTest::copiesKeepTheWidthTheyNeed()
{
    QFETCH(QString, text);
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(bool, wide);
    TextBuffer buffer;
    buffer.assign(text);
    for (const qsizetype gap : {qsizetype(0), qsizetype(from + 1), qsizetype(text.size())}) {
        buffer.replace(gap, 0, QStringView());
        const UnitText copy = buffer.copy(from, to - from);
        QCOMPARE(copy.isWide(), wide);
        QCOMPARE(copy.toString(), text.mid(from, to - from));
    }
    // Bytes go back as they are, into a text of either width.
    const UnitText bytes = buffer.copy(0, 3);
    buffer.replace(buffer.size(), 0, QLatin1StringView("\xe9\n"));
    bytes.visit([&](auto units) { buffer.replace(buffer.size(), 0, units); });
    QCOMPARE(buffer.mid(0, buffer.size()), text + QStringLiteral("\u00e9\n") + text.first(3));
    QCOMPARE(buffer.lineCount(), 2);
}

// Whoever asks for rows, the cache keeps the rows used last within both
// its bounds.
void TextBufferTest::rowCacheKeepsTheRecentRowsWithinBounds()
{
    RowCache<QString> cache(8, 100);
    for (qsizetype row = 0; row < 40; ++row) {
        cache.insert(row, QString::number(row), 1);
        QVERIFY(cache.find(0));
        QVERIFY(cache.size() <= 8);
    }
    QCOMPARE(*cache.find(39), QStringLiteral("39"));
    QVERIFY(cache.find(34));
    QVERIFY(!cache.find(30));

    cache.clear();
    for (qsizetype row = 0; row < 40; ++row) {
        cache.insert(row, QString::number(row), 30);
        QVERIFY(cache.units() <= 100);
    }
    QVERIFY(cache.find(39));
    // A row larger than the bound alone is kept while it is the last used.
    cache.insert(40, QStringLiteral("long"), 1000);
    QCOMPARE(cache.size(), 1);
    QCOMPARE(*cache.find(40), QStringLiteral("long"));
}

// An edit drops the rows it replaced and moves those behind it by the rows
// it added or took away; those in front stay.
void TextBufferTest::rowCacheMovesTheRowsBehindAnEdit()
{
    RowCache<QString> cache(100, 1000);
    for (qsizetype row = 0; row < 10; ++row)
        cache.insert(row, QString::number(row), 2);
    cache.shift(3, 4, 2);
    QCOMPARE(cache.size(), 8);
    QCOMPARE(cache.units(), 16);
    QCOMPARE(*cache.find(2), QStringLiteral("2"));
    QVERIFY(!cache.find(3) && !cache.find(4) && !cache.find(5) && !cache.find(6));
    QCOMPARE(*cache.find(7), QStringLiteral("5"));
    QCOMPARE(*cache.find(11), QStringLiteral("9"));
    cache.shift(11, 11, 0);
    QVERIFY(!cache.find(11));
    QCOMPARE(*cache.find(10), QStringLiteral("8"));
    QCOMPARE(cache.units(), 14);
    cache.shift(1, 2, -2);
    QCOMPARE(cache.size(), 5);
    QCOMPARE(*cache.find(0), QStringLiteral("0"));
    QCOMPARE(*cache.find(5), QStringLiteral("5"));
    QCOMPARE(*cache.find(8), QStringLiteral("8"));
}

void TextBufferTest::valuesPastIntStandAtItsEnds_data()
{
    QTest::addColumn<qint64>("value");
    QTest::addColumn<int>("bounded");
    QTest::addColumn<int>("coordinate");
    const int far = kFarthestCoordinate;
    QTest::newRow("zero") << qint64(0) << 0 << 0;
    QTest::newRow("a row's top on the screen") << qint64(-1200) << -1200 << -1200;
    QTest::newRow("the farthest coordinate") << qint64(far) << far << far;
    QTest::newRow("the largest int") << qint64(INT_MAX) << INT_MAX << far;
    QTest::newRow("just past it") << qint64(INT_MAX) + 1 << INT_MAX << far;
    // The top of the row after 140 million rows of 17 pixels.
    QTest::newRow("140 million rows down") << qint64(140'000'000) * 17 << INT_MAX << far;
    QTest::newRow("four times past it") << (qint64(1) << 33) << INT_MAX << far;
    QTest::newRow("past the least int") << qint64(INT_MIN) - 1 << INT_MIN << -far;
    QTest::newRow("far up") << -(qint64(1) << 40) << INT_MIN << -far;
}

// Where a 64-bit position or coordinate meets Qt's int, a value past the
// range stays at its end, on its own side.
void TextBufferTest::valuesPastIntStandAtItsEnds()
{
    QFETCH(qint64, value);
    QFETCH(int, bounded);
    QFETCH(int, coordinate);
    QCOMPARE(BoundedInt(value), bounded);
    QCOMPARE(BoundedCoordinate(value), coordinate);
}

QTEST_GUILESS_MAIN(TextBufferTest)
#include "tst_textbuffer.moc"
