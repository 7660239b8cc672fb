#include "SearchEditor.h"
#include "fakes/FakeTextArea.h"
#include "platform/QtTextArea.h"
#include "textarea/PlainTextArea.h"
#include "textarea/TextFind.h"
#include "textarea/UnitPairScan.h"
#include "search/FindNextMatch.h"

#include <QRandomGenerator>
#include <QTest>

#include <memory>

// Every case runs twice: against a plain string, and against the real text
// area, which searches its own buffer in place.
class SearchTest : public QObject
{
    Q_OBJECT

private slots:
    void findNextMatch_data();
    void findNextMatch();
    void movingTheCaretStartsANewSearch();
    void ignoringCaseMatchesThePlainDefinition();
    void unitPairsFoundWhereverTheyFall();
};

namespace {

// The code point at unit `index`; a lone surrogate stands for itself.
char32_t codePointAt(QStringView text, qsizetype index, qsizetype *units)
{
    *units = 1;
    if (text[index].isHighSurrogate() && index + 1 < text.size() && text[index + 1].isLowSurrogate()) {
        *units = 2;
        return QChar::surrogateToUcs4(text[index], text[index + 1]);
    }
    return text[index].unicode();
}

// The search ignoring case by its definition: every code point compared
// through FoldCase, at every position in turn.
qsizetype plainFind(QStringView text, QStringView pattern, qsizetype from, FindDirection direction)
{
    const auto matchesAt = [&](qsizetype at) {
        qsizetype textUnits = 0;
        qsizetype patternUnits = 0;
        for (qsizetype p = 0; p < pattern.size(); p += patternUnits, at += textUnits) {
            if (at >= text.size()
                || FoldCase(codePointAt(text, at, &textUnits)) != FoldCase(codePointAt(pattern, p, &patternUnits)))
                return false;
        }
        return true;
    };
    if (direction == FindDirection::Down) {
        for (qsizetype at = qMax<qsizetype>(from, 0); at <= text.size(); ++at) {
            if (matchesAt(at))
                return at;
        }
    } else {
        for (qsizetype at = qMin(from, text.size()); at >= 0; --at) {
            if (matchesAt(at))
                return at;
        }
    }
    return -1;
}

} // namespace

void SearchTest::findNextMatch_data()
{
    QTest::addColumn<bool>("realArea");
    QTest::addColumn<QString>("text");
    QTest::addColumn<qsizetype>("caret");
    QTest::addColumn<QString>("findWhat");
    QTest::addColumn<bool>("matchCase");
    // One search per word: D or U for the direction, then the 0-based start
    // of the selection it makes, or "-" for the not-found message.
    QTest::addColumn<QString>("searches");

    const QString longText = QString(40000, QLatin1Char('x')) + QStringLiteral("needle") + QString(5, QLatin1Char('x'));
    for (bool realArea : {false, true}) {
        const char *area = realArea ? "text area" : "string";
        const auto row = [&](const char *name, const QString &text, qsizetype caret, const QString &findWhat,
                             bool matchCase, const char *searches) {
            QTest::addRow("%s, %s", name, area)
                << realArea << text << caret << findWhat << matchCase << QString::fromLatin1(searches);
        };
        row("abcabc, caret 0, down until not found", "abcabc", 0, "abc", false, "D0 D3 D- D-");
        row("aaaa, overlapping occurrences", "aaaa", 0, "aa", true, "D0 D1 D2 D-");
        row("case ignored: hello finds HELLO", "say HELLO", 0, "hello", false, "D4");
        row("case matched: hello misses HELLO", "say HELLO", 0, "hello", true, "D-");
        row("message quotes the string as typed", "xyz", 0, "Abc", false, "D-");
        row("ab, caret at the end, up for b", "ab", 2, "b", false, "U-");
        row("ab, caret at the end, up for a", "ab", 2, "a", false, "U0");
        row("up from caret 0", "abab", 0, "ab", false, "U- U-");
        row("up, occurrence reaching across the caret", "xabcd", 3, "abc", true, "U1");
        row("up, then down finds the next after the match", "ab ab ab", 5, "ab", true, "U3 D6");
        row("down, then up finds the one before the match", "ab ab ab", 1, "ab", true, "D3 U0 U-");
        row("CR LF counts two", "a\r\nb", 0, "b", true, "D3");
        row("match past 40,000, down", longText, 0, "NEEDLE", false, "D40000 D-");
        row("match past 40,000, up from the end", longText, longText.size(), "needle", true, "U40000 U-");
        row("ß before the match, case ignored", "Straße Weg", 0, "WEG", false, "D7");
        row("ß itself, case ignored", "STRASSE straße", 0, "STRAßE", false, "D8");
        row("character outside the BMP counts two", "\U0001D400 abc", 0, "ABC", false, "D3");
        row("case of a character outside the BMP ignored", "x\U00010400y", 0, "\U00010428", false, "D1");
        row("long s matches S, case ignored", "xſtop", 0, "STOP", false, "D1");
    }
}

void SearchTest::findNextMatch()
{
    QFETCH(bool, realArea);
    QFETCH(QString, text);
    QFETCH(qsizetype, caret);
    QFETCH(QString, findWhat);
    QFETCH(bool, matchCase);
    QFETCH(QString, searches);

    PlainTextArea widget;
    std::unique_ptr<TextArea> area;
    if (realArea)
        area = std::make_unique<QtTextArea>(widget);
    else
        area = std::make_unique<FakeTextArea>();
    area->SetText(text);
    area->SetSelStart(caret);

    // As the Find dialog leaves the state when Find is first pressed.
    SearchEditor editor(*area);
    SearchState &search = editor.context.search;
    search.FindWhat = findWhat;
    search.MatchCase = matchCase;
    search.NewSearch = true;

    const QString notFound = QStringLiteral("Cannot find \"") + findWhat + QLatin1Char('"');
    for (const QString &step : searches.split(QLatin1Char(' '))) {
        search.SearchDirection = step.front() == QLatin1Char('D') ? SearchDown : SearchUp;
        const qsizetype selStartBefore = area->SelStart();
        const qsizetype selLengthBefore = area->SelLength();
        const qsizetype messagesBefore = editor.messageBox.calls.size();

        FindNextMatch(editor.context);

        if (step.mid(1) == QLatin1String("-")) {
            QCOMPARE(editor.messageBox.calls.size(), messagesBefore + 1);
            QCOMPARE(editor.messageBox.calls.last().prompt, notFound);
            QCOMPARE(editor.messageBox.calls.last().style, int(MessageBox::OkOnly));
            QCOMPARE(editor.messageBox.calls.last().title, QStringLiteral("Fernmoss"));
            QCOMPARE(area->SelStart(), selStartBefore);
            QCOMPARE(area->SelLength(), selLengthBefore);
        } else {
            QCOMPARE(editor.messageBox.calls.size(), messagesBefore);
            QCOMPARE(area->SelStart(), step.mid(1).toLongLong());
            QCOMPARE(area->SelLength(), findWhat.size());
        }
        QCOMPARE(search.LastFoundPos, area->SelStart());
        QCOMPARE(search.NewSearch, false);
    }
}

// A search after the user moved the caret starts at the caret itself, so an
// occurrence right there is found rather than skipped.
void SearchTest::movingTheCaretStartsANewSearch()
{
    FakeTextArea area;
    area.SetText(QStringLiteral("abab"));
    SearchEditor editor(area);
    editor.context.search.FindWhat = QStringLiteral("ab");
    editor.context.search.NewSearch = true;

    FindNextMatch(editor.context);
    QCOMPARE(area.SelStart(), 0);
    area.SetSelStart(2);
    FindNextMatch(editor.context);
    QCOMPARE(area.SelStart(), 2);
    QVERIFY(editor.messageBox.calls.isEmpty());
}

// The search looks only where a unit that can begin the pattern's first
// character stands, as far before one that can begin its last as the
// characters between take, sixteen bytes of units at a time. Every form
// that folds like a character must still be found: dotless i and long s
// (upper case ASCII), micro sign (Greek upper case), final sigma,
// ypogegrammeni, a character outside the BMP and lone surrogates, at every
// place in a text several blocks long, in both directions, in texts of
// two-byte and of one-byte units.
void SearchTest::ignoringCaseMatchesThePlainDefinition()
{
    // Pieces that fold alike stand together; a one-byte text takes those
    // that fit in a byte.
    const QList<QStringList> groups = {
        {QStringLiteral("a"), QStringLiteral("A")},
        {QStringLiteral("i"), QStringLiteral("I"), QStringLiteral("\u0131")},
        {QStringLiteral("\u0130")},
        {QStringLiteral("s"), QStringLiteral("S"), QStringLiteral("\u017f")},
        {QStringLiteral("k"), QStringLiteral("K")},
        {QStringLiteral("\u212a")},
        {QStringLiteral("\u00df")},
        {QStringLiteral("\u00e9"), QStringLiteral("\u00c9")},
        {QStringLiteral("\u00b5"), QStringLiteral("\u03bc"), QStringLiteral("\u039c")},
        {QStringLiteral("\u00ff"), QStringLiteral("\u0178")},
        {QStringLiteral("\u03c3"), QStringLiteral("\u03c2"), QStringLiteral("\u03a3")},
        {QStringLiteral("\u0345"), QStringLiteral("\u03b9"), QStringLiteral("\u1fbe"), QStringLiteral("\u0399")},
        {QStringLiteral("\U00010400"), QStringLiteral("\U00010428")},
        {QStringLiteral("\U0001F600")},
        {QString(QChar(0))},
        {QString(QChar(0xd801))},
        {QString(QChar(0xdc28))},
    };
    QRandomGenerator random(11);
    for (int round = 0; round < 6000; ++round) {
        const bool oneByte = round % 2;
        // The text as pieces, each the index of its group.
        QList<int> pieces;
        QString text;
        for (int count = random.bounded(round % 3 ? 24 : 80); pieces.size() < count;) {
            const int group = random.bounded(groups.size());
            const QString &piece = groups[group][random.bounded(groups[group].size())];
            if (oneByte && piece.front().unicode() > 0xff)
                continue;
            pieces.append(group);
            text += piece;
        }
        // Mostly a stretch of the text in other forms, so that it is found;
        // else any pieces at all.
        QString pattern;
        const bool fromText = !pieces.isEmpty() && random.bounded(4) != 0;
        const int start = fromText ? random.bounded(pieces.size()) : 0;
        for (int k = 0, count = random.bounded(1, 5); k < count; ++k) {
            const QStringList &group =
                fromText ? groups[pieces[qMin(start + k, pieces.size() - 1)]] : groups[random.bounded(groups.size())];
            pattern += group[random.bounded(group.size())];
        }
        const QByteArray latin1 = text.toLatin1();
        const qsizetype from = random.bounded(-2, int(text.size()) + 3);
        for (const FindDirection direction : {FindDirection::Down, FindDirection::Up}) {
            const qsizetype found = oneByte
                                        ? FindInText(QLatin1StringView(latin1), pattern, from, direction, Qt::CaseInsensitive)
                                        : FindInText(text, pattern, from, direction, Qt::CaseInsensitive);
            QVERIFY2(found == plainFind(text, pattern, from, direction),
                     qPrintable(QStringLiteral("%1 in %2 from %3").arg(pattern, text).arg(from)));
        }
    }
}

// The scan that picks the candidates, against a plain loop: sets of one
// unit up to more than it compares at once, pairs at every place in texts
// several blocks long, candidates the caller turns down, both directions,
// both widths.
void SearchTest::unitPairsFoundWhereverTheyFall()
{
    const QString alphabet = QStringLiteral("abcdef\u00e9\u00ff");
    QRandomGenerator random(7);
    const auto drawSet = [&] {
        UnitSet set;
        for (int count = random.bounded(1, UnitSet::kMostUnits + 3); count > 0; --count)
            set.add(alphabet[random.bounded(alphabet.size())].unicode());
        return set;
    };
    for (int round = 0; round < 3000; ++round) {
        QString text;
        for (int count = random.bounded(80); count > 0; --count)
            text += alphabet[random.bounded(alphabet.size())];
        const UnitSet first = drawSet();
        const UnitSet second = drawSet();
        const qsizetype offset = random.bounded(4);
        const qsizetype from = random.bounded(int(text.size()) + 1);
        const bool down = random.bounded(2);
        const auto accept = [](qsizetype i) { return i % 3 != 0; };
        qsizetype expected = -1;
        for (qsizetype i = down ? from : qMin(from, text.size() - 1); i >= 0 && i < text.size(); down ? ++i : --i) {
            if (i + offset < text.size() && first.holds(text[i].unicode()) && second.holds(text[i + offset].unicode())
                && accept(i)) {
                expected = i;
                break;
            }
        }
        const QByteArray latin1 = text.toLatin1();
        const auto *bytes = reinterpret_cast<const uchar *>(latin1.data());
        QCOMPARE(FindUnitPair(text.utf16(), text.size(), from, down, first, second, offset, accept), expected);
        QCOMPARE(FindUnitPair(bytes, text.size(), from, down, first, second, offset, accept), expected);
    }
}

QTEST_MAIN(SearchTest)
#include "tst_search.moc"
