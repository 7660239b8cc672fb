#include "textarea/TextBuffer.h"
#include "textarea/TextRows.h"

#include <QRandomGenerator>
#include <QTest>

#include <vector>

// The buffer's line index and the rows drawn from it, against a plain scan
// of the same text after every edit.
class TextBufferTest : public QObject
{
    Q_OBJECT

private slots:
    void linesFollowRandomEdits_data();
    void linesFollowRandomEdits();
    void piecesAppendedMakeTheText();
    void rowsCoverLongLinesInOrder_data();
    void rowsCoverLongLinesInOrder();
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
    const std::vector<qsizetype> starts = plainLineStarts(text);
    if (buffer.lineCount() != qsizetype(starts.size()))
        return QStringLiteral("%1 lines, expected %2").arg(buffer.lineCount()).arg(starts.size());
    for (size_t line = 0; line < starts.size(); ++line) {
        if (buffer.lineStart(qsizetype(line)) != starts[line])
            return QStringLiteral("line %1 starts at %2, expected %3").arg(line).arg(buffer.lineStart(qsizetype(line))).arg(starts[line]);
        qsizetype end = line + 1 < starts.size() ? starts[line + 1] : text.size();
        if (end > starts[line] && line + 1 < starts.size())
            end -= text.mid(0, end).endsWith(QStringLiteral("\r\n")) ? 2 : 1;
        if (buffer.lineEnd(qsizetype(line)) != end)
            return QStringLiteral("line %1 ends at %2, expected %3").arg(line).arg(buffer.lineEnd(qsizetype(line))).arg(end);
    }
    for (qsizetype position = 0; position <= text.size(); ++position) {
        const auto next = std::upper_bound(starts.cbegin(), starts.cend(), position);
        if (buffer.lineOf(position) != (next - starts.cbegin()) - 1)
            return QStringLiteral("position %1 in line %2").arg(position).arg(buffer.lineOf(position));
    }
    return QString();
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
        QString inserted;
        for (int piece = random.bounded(3); piece > 0; --piece)
            inserted += pieces[random.bounded(pieces.size())];
        buffer.replace(from, length, inserted);
        text.replace(from, length, inserted);
        const QString problem = compareLines(buffer, text);
        QVERIFY2(problem.isEmpty(), qPrintable(QStringLiteral("step %1: %2").arg(step).arg(problem)));
        QCOMPARE(buffer.view(), QStringView(text));
    }
}

// A file loads in pieces: cut anywhere, a CR LF pair across two pieces
// included, they make the text and the lines that one assignment makes.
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
            buffer.append(QStringView(text).sliced(from, length));
            from += length;
        }
        QCOMPARE(compareLines(buffer, text), QString());
    }
}

void TextBufferTest::rowsCoverLongLinesInOrder_data()
{
    constexpr qsizetype n = TextRows::kRowLength;
    const QString pair = QStringLiteral("\U0001F600");
    QTest::addColumn<QString>("text");
    QTest::newRow("short lines") << QStringLiteral("a\r\nb\n\rc");
    QTest::newRow("lengths about a row") << QString(n - 1, u'a') + "\n" + QString(n, u'b') + "\r\n"
            + QString(n + 1, u'c') + "\r" + QString(3 * n + 5, u'd');
    QTest::newRow("pair across a seam") << QString(n - 1, u'a') + pair + QString(n, u'b') + "\n";
    QTest::newRow("pair at a line's end") << QString(n - 1, u'a') + pair + "\nnext";
}

// Rows run through each line in order without gaps, none longer than a row
// and a surrogate pair, and every position maps to a row that holds it.
void TextBufferTest::rowsCoverLongLinesInOrder()
{
    QFETCH(QString, text);
    TextBuffer buffer;
    buffer.assign(text);
    TextRows rows(buffer);
    QRandomGenerator random(3);
    for (int round = 0; round < 8; ++round) {
        qsizetype expectedStart = 0;
        qsizetype line = 0;
        for (qsizetype index = 0; index < rows.count(); ++index) {
            const TextRows::Row row = rows.row(index);
            QCOMPARE(row.line, line);
            QCOMPARE(row.start, expectedStart);
            QVERIFY(row.end - row.start <= TextRows::kRowLength + 1);
            QCOMPARE(row.lastOfLine, row.end == buffer.lineEnd(line));
            for (qsizetype position : {row.start, (row.start + row.end) / 2, row.end}) {
                const TextRows::Row shown = rows.row(rows.rowOf(position));
                QVERIFY(shown.start <= position && position <= shown.end);
            }
            if (row.lastOfLine) {
                ++line;
                expectedStart = line < buffer.lineCount() ? buffer.lineStart(line) : -1;
            } else {
                expectedStart = row.end;
            }
        }
        QCOMPARE(line, buffer.lineCount());

        // A random edit, then the same checks.
        const qsizetype from = random.bounded(int(buffer.size()) + 1);
        const qsizetype length = random.bounded(int(qMin<qsizetype>(3000, buffer.size() - from)) + 1);
        buffer.replace(from, length, QString(random.bounded(5000), u'e'));
        rows.invalidate();
    }
}

QTEST_GUILESS_MAIN(TextBufferTest)
#include "tst_textbuffer.moc"
