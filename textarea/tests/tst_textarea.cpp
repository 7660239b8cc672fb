#include "textarea/PlainTextArea.h"
#include "ResourceLimit.h"

#include <QAccessible>
#include <QAction>
#include <QMainWindow>
#include <QRandomGenerator>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include <stdexcept>

// The text area against the real widget.
class TextAreaTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void textKeepsEveryByteAndBreak_data();
    void textKeepsEveryByteAndBreak();
    void selectionCountsUtf16UnitsAndCrLfAsTwo_data();
    void selectionCountsUtf16UnitsAndCrLfAsTwo();
    void selectionMayStartBetweenCrAndLf();
    void selTextReplacesSelectionAndLeavesCaretAfter();
    void selTextTakesTheDocumentLineBreak_data();
    void selTextTakesTheDocumentLineBreak();
    void enterInsertsTheDocumentLineBreak_data();
    void enterInsertsTheDocumentLineBreak();

    void loadingKeepsTheTextUntilDone();
    void runningOutOfMemoryChangesNothing();
    void changeRaisedOncePerContentChange();
    void changeNotRaisedWithoutContentChange();
    void composingIsNoChangeCommittingIs();
    void retypingTheSelectedCharacterIsNoChange();
    void splittingOrJoiningCrLfKeepsPositions_data();
    void splittingOrJoiningCrLfKeepsPositions();
    void typingBeyondTheBasicPlaneInserts();

    void caretKeysMove_data();
    void caretKeysMove();
    void editingKeys_data();
    void editingKeys();
    void mouseSelects();
    void longLineKeepsTheCaretInView();
    void caretAtSeams_data();
    void caretAtSeams();
    void clickPastARowsEndStaysInThatRow();
    void horizontalRangeHoldsTheWidestLine_data();
    void horizontalRangeHoldsTheWidestLine();

    void undoTogglesAndTextEmptiesHistory();
    void erasingInARowIsOneUndo();
    void windowShortcutsWinOverTheWidget();
    void ctrlZReachesTheUndo();

    void formattingStartsAsDesignedAndIsKept();
    void accessibleTextAnswersByUnits();

private:
    int changes = 0;
    PlainTextArea *area = nullptr;
};

void TextAreaTest::init()
{
    changes = 0;
    area = new PlainTextArea;
    connect(area, &PlainTextArea::textChanged, this, [this] { ++changes; });
    area->resize(400, 300);
    area->show();
    QVERIFY(QTest::qWaitForWindowExposed(area));
}

void TextAreaTest::cleanup()
{
    delete area;
    area = nullptr;
}

void TextAreaTest::textKeepsEveryByteAndBreak_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("CR LF") << QStringLiteral("one\r\ntwo\r\n");
    QTest::newRow("lone LF and lone CR") << QStringLiteral("a\nb\rc\r\nd");
    QTest::newRow("NUL inside") << QString::fromUtf8("a\0b\0", 4);
    QTest::newRow("leading byte-order mark") << QStringLiteral("\uFEFFtext");
    QTest::newRow("Latin-1 and beyond") << QStringLiteral("caf\u00e9 \u00a0 \u20ac \U0001F600");
    QTest::newRow("empty") << QString();
}

void TextAreaTest::textKeepsEveryByteAndBreak()
{
    QFETCH(QString, text);
    area->setText(text);
    QCOMPARE(area->text(), text);
    QCOMPARE(area->textLength(), text.size());
    QCOMPARE(area->selectionStart(), 0);
    area->setSelectionStart(text.size());
    QCOMPARE(area->selectionStart(), text.size());
}

void TextAreaTest::selectionCountsUtf16UnitsAndCrLfAsTwo_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("length");
    QTest::addColumn<int>("expectedStart");
    QTest::addColumn<QString>("expectedSelText");

    const QString lines = QStringLiteral("ab\r\ncd\r\nef");
    QTest::newRow("across CR LF") << lines << 1 << 4 << 1 << QStringLiteral("b\r\nc");
    QTest::newRow("third line") << lines << 8 << 2 << 8 << QStringLiteral("ef");
    QTest::newRow("past the end clamps") << lines << 50 << 3 << 10 << QString();
    QTest::newRow("negative start clamps") << lines << -4 << 1 << 0 << QStringLiteral("a");
    const QString wide = QStringLiteral("\u00e9\U0001F600x\r\n\u20ac");
    QTest::newRow("after a surrogate pair") << wide << 3 << 1 << 3 << QStringLiteral("x");
    QTest::newRow("inside a surrogate pair steps back") << wide << 2 << 2 << 1 << QStringLiteral("\U0001F600");
    QTest::newRow("after CR LF and non-ASCII") << wide << 6 << 1 << 6 << QStringLiteral("\u20ac");
}

void TextAreaTest::selectionCountsUtf16UnitsAndCrLfAsTwo()
{
    QFETCH(QString, text);
    QFETCH(int, start);
    QFETCH(int, length);
    QFETCH(int, expectedStart);
    QFETCH(QString, expectedSelText);

    area->setText(text);
    area->setSelectionStart(start);
    QCOMPARE(area->selectionLength(), 0);
    area->setSelectionLength(length);
    QCOMPARE(area->selectionStart(), expectedStart);
    QCOMPARE(area->selectedText(), expectedSelText);
    QCOMPARE(area->selectionLength(), expectedSelText.size());
}

void TextAreaTest::selectionMayStartBetweenCrAndLf()
{
    area->setText(QStringLiteral("ab\r\ncd"));
    area->setSelectionStart(3);
    QCOMPARE(area->selectionStart(), 3);
    area->setSelectionLength(1);
    QCOMPARE(area->selectedText(), QStringLiteral("\n"));
    area->replaceSelection(QString());
    QCOMPARE(area->text(), QStringLiteral("ab\rcd"));
    QCOMPARE(area->selectionStart(), 3);
}

void TextAreaTest::selTextReplacesSelectionAndLeavesCaretAfter()
{
    area->setText(QStringLiteral("hello world"));
    area->setSelectionStart(6);
    area->setSelectionLength(5);
    area->replaceSelection(QStringLiteral("th\u00e9re"));
    QCOMPARE(area->text(), QStringLiteral("hello th\u00e9re"));
    QCOMPARE(area->selectionStart(), 11);
    QCOMPARE(area->selectionLength(), 0);

    area->setSelectionStart(0);
    area->replaceSelection(QStringLiteral(">"));
    QCOMPARE(area->text(), QStringLiteral(">hello th\u00e9re"));
    QCOMPARE(area->selectionStart(), 1);
}

void TextAreaTest::selTextTakesTheDocumentLineBreak_data()
{
    QTest::addColumn<QString>("document");
    QTest::addColumn<QString>("expected");
    QTest::newRow("CR LF document") << QStringLiteral("x\r\ny") << QStringLiteral("1\r\n2\r\n3\r\n4x\r\ny");
    QTest::newRow("LF document") << QStringLiteral("x\ny") << QStringLiteral("1\n2\n3\n4x\ny");
    QTest::newRow("CR document") << QStringLiteral("x\ry") << QStringLiteral("1\r2\r3\r4x\ry");
    QTest::newRow("mixed document") << QStringLiteral("x\ny\r\n") << QStringLiteral("1\r\n2\r\n3\r\n4x\ny\r\n");
    QTest::newRow("new document") << QString() << QStringLiteral("1\r\n2\r\n3\r\n4");
}

void TextAreaTest::selTextTakesTheDocumentLineBreak()
{
    QFETCH(QString, document);
    QFETCH(QString, expected);
    area->setText(document);
    area->replaceSelection(QStringLiteral("1\r\n2\n3\r4"));
    QCOMPARE(area->text(), expected);
}

void TextAreaTest::enterInsertsTheDocumentLineBreak_data()
{
    QTest::addColumn<QString>("document");
    QTest::addColumn<QString>("expected");
    QTest::newRow("new document") << QString() << QStringLiteral("\r\n");
    QTest::newRow("LF document") << QStringLiteral("a\n") << QStringLiteral("\na\n");
    QTest::newRow("CR LF document") << QStringLiteral("a\r\n") << QStringLiteral("\r\na\r\n");
}

void TextAreaTest::enterInsertsTheDocumentLineBreak()
{
    QFETCH(QString, document);
    QFETCH(QString, expected);
    area->setText(document);
    QTest::keyClick(area, Qt::Key_Return);
    QCOMPARE(area->text(), expected);
}

// A file loads in pieces; a load that fails midway leaves the text as it
// was, and one that brings the same text changes nothing.
void TextAreaTest::loadingKeepsTheTextUntilDone()
{
    area->setText(QStringLiteral("old\r\ntext"));
    area->setSelectionStart(4);
    changes = 0;
    const auto pieces = [](PlainTextArea::Loader &loader) {
        loader.reserve(9);
        loader.append(QStringLiteral("new\r"));
        loader.append(QStringLiteral("\ntext"));
    };

    QVERIFY(!area->loadText([&](PlainTextArea::Loader &loader) { pieces(loader); return false; }));
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, area->loadText([&](PlainTextArea::Loader &loader) -> bool {
        pieces(loader);
        throw std::runtime_error("Input/output error");
    }));
    QCOMPARE(area->text(), QStringLiteral("old\r\ntext"));
    QCOMPARE(area->selectionStart(), 4);
    QCOMPARE(changes, 0);

    QVERIFY(area->loadText([&](PlainTextArea::Loader &loader) { pieces(loader); return true; }));
    QCOMPARE(area->text(), QStringLiteral("new\r\ntext"));
    QCOMPARE(area->lineBreak(), QStringLiteral("\r\n"));
    QCOMPARE(area->selectionStart(), 0);
    QCOMPARE(changes, 1);
    QVERIFY(area->loadText([&](PlainTextArea::Loader &loader) { pieces(loader); return true; }));
    QCOMPARE(changes, 1);
}

// An edit that needs more memory than is left is not made: text, caret and
// undo stay as they were, no Change is raised, and a typed key that fails
// says so, as no caller is there to catch it.
void TextAreaTest::runningOutOfMemoryChangesNothing()
{
    // 40 MB of text with no room left after it, so the next unit typed must
    // move the whole text into a larger block.
    area->setText(QString(20 << 20, u'a'));
    area->setSelectionStart(area->textLength());
    area->replaceSelection(QString(64 * 1024, u'b'));
    const qsizetype length = area->textLength();
    changes = 0;
    QSignalSpy outOfMemory(area, &PlainTextArea::outOfMemory);

    {
        ResourceLimit limit(RLIMIT_AS, ResourceLimit::addressSpaceWithRoom(16 << 20));
        QTest::keyClick(area, Qt::Key_X);
        QVERIFY_THROWS_EXCEPTION(std::bad_alloc, area->replaceSelection(QStringLiteral("pasted\r\nlines")));
    }

    QCOMPARE(outOfMemory.size(), 1);
    QCOMPARE(area->textLength(), length);
    QCOMPARE(area->selectionStart(), length);
    QCOMPARE(changes, 0);
    area->undo();
    QCOMPARE(area->textLength(), 20 << 20);
    QTest::keyClick(area, Qt::Key_X);
    QCOMPARE(area->textBetween((20 << 20) - 1, (20 << 20) + 1), QStringLiteral("ax"));
}

void TextAreaTest::changeRaisedOncePerContentChange()
{
    area->setText(QStringLiteral("abc"));
    QCOMPARE(changes, 1);

    QTest::keyClicks(area, QStringLiteral("xy"));
    QCOMPARE(changes, 3);

    // Typing over a selection removes and inserts: one change.
    area->setSelectionStart(0);
    area->setSelectionLength(2);
    QTest::keyClick(area, Qt::Key_Q);
    QCOMPARE(changes, 4);

    area->setSelectionStart(0);
    area->setSelectionLength(1);
    area->replaceSelection(QStringLiteral("replacement"));
    QCOMPARE(changes, 5);

    QTest::keyClick(area, Qt::Key_Backspace);
    QCOMPARE(changes, 6);
    area->undo();
    QCOMPARE(changes, 7);
}

void TextAreaTest::changeNotRaisedWithoutContentChange()
{
    area->setText(QStringLiteral("same"));
    changes = 0;

    area->setText(QStringLiteral("same"));
    area->setSelectionStart(1);
    area->setSelectionLength(2);
    area->replaceSelection(QStringLiteral("am"));
    QCOMPARE(area->selectionStart(), 3);
    area->replaceSelection(QString());
    QCOMPARE(area->text(), QStringLiteral("same"));

    QFont font(QStringLiteral("Courier"));
    font.setPointSizeF(12);
    area->setTextFont(font);
    area->setTextColor(Qt::red);
    area->setBackgroundColor(Qt::yellow);
    area->setSelectionStart(0);
    area->setSelectionLength(2);
    QTest::keyClick(area, Qt::Key_End);
    QTest::qWait(1);
    QCOMPARE(changes, 0);
}

void TextAreaTest::composingIsNoChangeCommittingIs()
{
    area->setText(QStringLiteral("ab"));
    area->setSelectionStart(2);
    changes = 0;

    QInputMethodEvent composing(QStringLiteral("k"), {});
    QApplication::sendEvent(area, &composing);
    QInputMethodEvent composingMore(QStringLiteral("ka"), {});
    QApplication::sendEvent(area, &composingMore);
    QCOMPARE(changes, 0);

    QInputMethodEvent commit;
    commit.setCommitString(QStringLiteral("\u304b"));
    QApplication::sendEvent(area, &commit);
    QCOMPARE(changes, 1);
    QCOMPARE(area->text(), QStringLiteral("ab\u304b"));
}

void TextAreaTest::retypingTheSelectedCharacterIsNoChange()
{
    area->setText(QStringLiteral("ab"));
    area->setSelectionStart(0);
    area->setSelectionLength(1);
    changes = 0;
    QTest::keyClick(area, Qt::Key_A);
    QCOMPARE(area->text(), QStringLiteral("ab"));
    QCOMPARE(changes, 0);
    QTest::keyClick(area, Qt::Key_X);
    QCOMPARE(changes, 1);
}

void TextAreaTest::splittingOrJoiningCrLfKeepsPositions_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("length");
    QTest::addColumn<QString>("inserted");
    QTest::addColumn<QString>("expected");

    QTest::newRow("insert between CR and LF") << QStringLiteral("ab\r\ncd\r\nef") << 3 << 0 << QStringLiteral("X")
                                              << QStringLiteral("ab\rX\ncd\r\nef");
    QTest::newRow("remove what stands between CR and LF") << QStringLiteral("ab\rX\ncd\r\nef") << 3 << 1 << QString()
                                                          << QStringLiteral("ab\r\ncd\r\nef");
    QTest::newRow("remove the LF of a pair") << QStringLiteral("ab\r\ncd\r\nef") << 3 << 1 << QString()
                                             << QStringLiteral("ab\rcd\r\nef");
    QTest::newRow("remove the CR of a pair") << QStringLiteral("ab\r\ncd\r\nef") << 2 << 1 << QString()
                                             << QStringLiteral("ab\ncd\r\nef");
}

void TextAreaTest::splittingOrJoiningCrLfKeepsPositions()
{
    QFETCH(QString, text);
    QFETCH(int, start);
    QFETCH(int, length);
    QFETCH(QString, inserted);
    QFETCH(QString, expected);

    area->setText(text);
    area->setSelectionStart(start);
    area->setSelectionLength(length);
    area->replaceSelection(inserted);
    QCOMPARE(area->text(), expected);
    QCOMPARE(area->selectionStart(), start + inserted.size());

    // Every position after the edit still names the character it did.
    for (int position = 0; position < expected.size(); ++position) {
        area->setSelectionStart(position);
        area->setSelectionLength(1);
        QCOMPARE(area->selectionStart(), position);
        QCOMPARE(area->selectedText(), expected.mid(position, 1));
    }

    area->undo();
    QCOMPARE(area->text(), text);
    area->setSelectionStart(text.size() - 1);
    area->setSelectionLength(1);
    QCOMPARE(area->selectedText(), text.right(1));
}

void TextAreaTest::typingBeyondTheBasicPlaneInserts()
{
    area->setText(QStringLiteral("ab"));
    area->setSelectionStart(1);
    changes = 0;
    QTest::sendKeyEvent(QTest::Click, area, Qt::Key(0x1F600), QStringLiteral("\U0001F600"), Qt::NoModifier);
    QCOMPARE(area->text(), QStringLiteral("a\U0001F600b"));
    QCOMPARE(area->selectionStart(), 3);
    QCOMPARE(changes, 1);
}

void TextAreaTest::caretKeysMove_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("start");
    QTest::addColumn<QKeySequence>("keys");
    QTest::addColumn<int>("selStart");
    QTest::addColumn<int>("selLength");

    const QString lines = QStringLiteral("abcd\r\nx\r\nabcd");
    QTest::newRow("Right passes CR LF") << QStringLiteral("ab\r\ncd") << 2 << QKeySequence(Qt::Key_Right) << 4 << 0;
    QTest::newRow("Left passes CR LF") << QStringLiteral("ab\r\ncd") << 4 << QKeySequence(Qt::Key_Left) << 2 << 0;
    QTest::newRow("Right passes a surrogate pair") << QStringLiteral("a\U0001F600b") << 1
                                                   << QKeySequence(Qt::Key_Right) << 3 << 0;
    QTest::newRow("Left passes a lone CR") << QStringLiteral("a\rb") << 2 << QKeySequence(Qt::Key_Left) << 1 << 0;
    QTest::newRow("Shift extends") << QStringLiteral("abc") << 0
                                   << QKeySequence(Qt::SHIFT | Qt::Key_Right, Qt::SHIFT | Qt::Key_Right) << 0 << 2;
    QTest::newRow("Left collapses to the start")
        << QStringLiteral("abc") << 0 << QKeySequence(Qt::SHIFT | Qt::Key_Right, Qt::SHIFT | Qt::Key_Right, QKeyCombination(Qt::Key_Left))
        << 0 << 0;
    QTest::newRow("Home and End keep to the line") << lines << 7 << QKeySequence(Qt::Key_End) << 7 << 0;
    QTest::newRow("End") << lines << 0 << QKeySequence(Qt::Key_End) << 4 << 0;
    QTest::newRow("Home") << lines << 11 << QKeySequence(Qt::Key_Home) << 9 << 0;
    QTest::newRow("Down keeps the column over a short line") << lines << 3 << QKeySequence(Qt::Key_Down, Qt::Key_Down)
                                                               << 12 << 0;
    QTest::newRow("Up on the first line goes to the start") << lines << 2 << QKeySequence(Qt::Key_Up) << 0 << 0;
    QTest::newRow("Down on the last line goes to the end") << lines << 10 << QKeySequence(Qt::Key_Down) << 13 << 0;
    QTest::newRow("Shift+Down selects a line") << lines << 0 << QKeySequence(Qt::SHIFT | Qt::Key_Down) << 0 << 6;
    QTest::newRow("Ctrl+Right to the next word") << QStringLiteral("one two, three") << 0
                                                 << QKeySequence(Qt::CTRL | Qt::Key_Right, Qt::CTRL | Qt::Key_Right)
                                                 << 7 << 0;
    QTest::newRow("Ctrl+Left to the word's start") << QStringLiteral("one two three") << 10
                                                   << QKeySequence(Qt::CTRL | Qt::Key_Left) << 8 << 0;
    QTest::newRow("Ctrl+Left stops at a line break") << lines << 6 << QKeySequence(Qt::CTRL | Qt::Key_Left) << 4 << 0;
    QTest::newRow("Ctrl+End and Ctrl+Home") << lines << 3 << QKeySequence(Qt::CTRL | Qt::Key_End) << 13 << 0;
    QTest::newRow("Ctrl+Shift+Home") << lines << 3 << QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Home) << 0 << 3;
}

void TextAreaTest::caretKeysMove()
{
    QFETCH(QString, text);
    QFETCH(int, start);
    QFETCH(QKeySequence, keys);
    area->setText(text);
    area->setSelectionStart(start);
    area->setFocus();
    changes = 0;
    QTest::keySequence(area, keys);
    QTEST(int(area->selectionStart()), "selStart");
    QTEST(int(area->selectionLength()), "selLength");
    QCOMPARE(area->text(), text);
    QCOMPARE(changes, 0);
}

void TextAreaTest::editingKeys_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("start");
    QTest::addColumn<QKeySequence>("keys");
    QTest::addColumn<QString>("expected");

    QTest::newRow("Backspace takes CR LF at once") << QStringLiteral("ab\r\ncd") << 4
                                                  << QKeySequence(Qt::Key_Backspace) << QStringLiteral("abcd");
    QTest::newRow("Backspace takes a surrogate pair") << QStringLiteral("a\U0001F600b") << 3
                                                     << QKeySequence(Qt::Key_Backspace) << QStringLiteral("ab");
    QTest::newRow("Backspace at the start") << QStringLiteral("ab") << 0 << QKeySequence(Qt::Key_Backspace)
                                           << QStringLiteral("ab");
    QTest::newRow("Tab is typed") << QStringLiteral("ab") << 1 << QKeySequence(Qt::Key_Tab) << QStringLiteral("a\tb");
    QTest::newRow("Ctrl+Backspace takes the word") << QStringLiteral("one two") << 7
                                                  << QKeySequence(Qt::CTRL | Qt::Key_Backspace) << QStringLiteral("one ");
    QTest::newRow("Ctrl+Delete takes the word and blanks") << QStringLiteral("one two") << 0
                                                          << QKeySequence(Qt::CTRL | Qt::Key_Delete)
                                                          << QStringLiteral("two");
    QTest::newRow("a Ctrl key types nothing") << QStringLiteral("ab") << 1 << QKeySequence(Qt::CTRL | Qt::Key_Q)
                                              << QStringLiteral("ab");
}

void TextAreaTest::editingKeys()
{
    QFETCH(QString, text);
    QFETCH(int, start);
    QFETCH(QKeySequence, keys);
    QFETCH(QString, expected);
    area->setText(text);
    area->setSelectionStart(start);
    area->setFocus();
    changes = 0;
    QTest::keySequence(area, keys);
    QCOMPARE(area->text(), expected);
    QCOMPARE(changes, expected == text ? 0 : 1);
}

void TextAreaTest::mouseSelects()
{
    area->setText(QStringLiteral("alpha beta\r\ngamma"));
    QWidget *view = area->viewport();
    const auto pointAt = [this](qsizetype position) {
        const QRect character = area->characterRect(position);
        return QPoint(character.left() + 1, character.center().y());
    };

    QTest::mouseClick(view, Qt::LeftButton, {}, pointAt(14));
    QCOMPARE(area->selectionStart(), 14);
    QCOMPARE(area->selectionLength(), 0);

    QTest::mouseClick(view, Qt::LeftButton, Qt::ShiftModifier, pointAt(2));
    QCOMPARE(area->selectionStart(), 2);
    QCOMPARE(area->selectionLength(), 12);

    QTest::mouseDClick(view, Qt::LeftButton, {}, pointAt(7));
    QCOMPARE(area->selectedText(), QStringLiteral("beta"));

    QTest::mousePress(view, Qt::LeftButton, {}, pointAt(1));
    QTest::mouseMove(view, pointAt(13));
    QTest::mouseRelease(view, Qt::LeftButton, {}, pointAt(13));
    QCOMPARE(area->selectionStart(), 1);
    QCOMPARE(area->selectionLength(), 12);
}

// A line far longer than a row: typing in its middle and at its end keeps
// the caret on the screen and the text whole.
void TextAreaTest::longLineKeepsTheCaretInView()
{
    QString text;
    while (text.size() < 5 * TextRows::kRowLength)
        text += QStringLiteral("word \u00e9 ");
    area->setText(QStringLiteral("first\r\n") + text + QStringLiteral("\r\nlast"));
    area->setFocus();
    for (const qsizetype at : {qsizetype(7 + 2 * TextRows::kRowLength + 3), qsizetype(7 + text.size())}) {
        area->setSelectionStart(at);
        QTest::keyClick(area, Qt::Key_X);
        QCOMPARE(area->selectionStart(), at + 1);
        QCOMPARE(area->text().mid(at, 1), QStringLiteral("x"));
        QVERIFY(area->viewport()->rect().contains(area->characterRect(area->selectionStart()).topLeft()));
    }
    QCOMPARE(area->text().size(), 7 + text.size() + 6 + 2);
}

namespace {

// A line of 5,000 units between two short ones. Its words of five units put
// its seams after the blanks at 2,045 and 4,090 units: rows 1 to 3 on the
// screen, from 7, 2,052 and 4,097.
QString longLineText()
{
    return QStringLiteral("first\r\n") + QStringLiteral("abcd ").repeated(1000) + QStringLiteral("\r\nlast");
}

} // namespace

void TextAreaTest::caretAtSeams_data()
{
    constexpr qsizetype n = TextRows::kRowLength;
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("start");
    QTest::addColumn<QKeySequence>("keys");
    QTest::addColumn<int>("selStart");
    QTest::addColumn<int>("selLength");
    // The row on the screen the caret shows in.
    QTest::addColumn<int>("row");

    const QString text = longLineText();
    const QKeyCombination home(Qt::Key_Home), end(Qt::Key_End), up(Qt::Key_Up), down(Qt::Key_Down);
    QTest::newRow("End goes to the row's end, shown there") << text << 17 << QKeySequence(end) << 2052 << 0 << 1;
    QTest::newRow("End again goes to the line's end") << text << 17 << QKeySequence(end, end) << 5007 << 0 << 3;
    QTest::newRow("Home goes to the row's start") << text << 2060 << QKeySequence(home) << 2052 << 0 << 2;
    QTest::newRow("Home again goes to the line's start") << text << 2060 << QKeySequence(home, home) << 7 << 0 << 1;
    QTest::newRow("Home after End stays in the row") << text << 17 << QKeySequence(end, home) << 7 << 0 << 1;
    QTest::newRow("End from a seam ends the later row") << text << 2052 << QKeySequence(end) << 4097 << 0 << 2;
    QTest::newRow("Right onto a seam shows in the later row") << text << 2051 << QKeySequence(Qt::Key_Right) << 2052
                                                              << 0 << 2;
    QTest::newRow("Down keeps the column") << text << 17 << QKeySequence(down) << 2062 << 0 << 2;
    QTest::newRow("Up from a seam goes to the row before") << text << 2052 << QKeySequence(up) << 7 << 0 << 1;
    QTest::newRow("Down from a row's end stays at rows' ends") << text << 17 << QKeySequence(end, down) << 4097 << 0
                                                               << 2;
    QTest::newRow("Down past a shorter row's end") << text << 3552 << QKeySequence(down) << 5007 << 0 << 3;
    QTest::newRow("Up comes back to the column") << text << 3552 << QKeySequence(down, up) << 3552 << 0 << 2;
    QTest::newRow("Shift+End selects to the row's end")
        << text << 17 << QKeySequence(Qt::SHIFT | Qt::Key_End) << 17 << 2035 << 1;
    QTest::newRow("Shift+Home twice selects to the line's start")
        << text << 2060 << QKeySequence(Qt::SHIFT | Qt::Key_Home, Qt::SHIFT | Qt::Key_Home) << 7 << 2053 << 1;

    const QString a(n - 1, u'a');
    QTest::newRow("End stops before a mark's letter at the seam")
        << a + QStringLiteral("e\u0301") + a << 0 << QKeySequence(end) << int(n - 1) << 0 << 0;
    QTest::newRow("End stops before a surrogate pair at the seam")
        << a + QStringLiteral("\U0001F600") + a << 0 << QKeySequence(end) << int(n - 1) << 0 << 0;
    QTest::newRow("A full row before CR LF is one row")
        << a + QStringLiteral("a\r\nb") << 0 << QKeySequence(end, down) << int(n + 3) << 0 << 1;
    QTest::newRow("A unit more before CR LF makes a row of it")
        << a + QStringLiteral("aa\r\nb") << 0 << QKeySequence(end, end) << int(n + 1) << 0 << 1;
}

// Keys at the seams of a long line move as in a soft-wrapped line, and the
// caret shows in the row it was put in.
void TextAreaTest::caretAtSeams()
{
    QFETCH(QString, text);
    QFETCH(int, start);
    QFETCH(QKeySequence, keys);
    area->setText(text);
    area->setSelectionStart(start);
    area->setFocus();
    QTest::keySequence(area, keys);
    QTEST(int(area->selectionStart()), "selStart");
    QTEST(int(area->selectionLength()), "selLength");
    const int rowHeight = area->characterRect(0).height();
    QTEST(area->characterRect(area->caretPosition()).top() / rowHeight, "row");
    QCOMPARE(area->text(), text);
}

// A click past the end of a row puts the caret at that end, shown there
// rather than at the start of the next row. A wider last line leaves room
// to click past the long line's rows.
void TextAreaTest::clickPastARowsEndStaysInThatRow()
{
    area->setText(longLineText() + QString(2000, u'W'));
    area->setSelectionStart(17);
    area->setFocus();
    QTest::keyClick(area, Qt::Key_End);
    const QRect end = area->characterRect(2052);
    const int rowHeight = area->characterRect(0).height();
    for (const auto &[row, expected] : {std::pair(1, 2052), std::pair(2, 4097)}) {
        const QPoint past(end.right() + 30, row * rowHeight + rowHeight / 2);
        QVERIFY(area->viewport()->rect().contains(past));
        QTest::mouseClick(area->viewport(), Qt::LeftButton, {}, past);
        QCOMPARE(area->selectionStart(), expected);
        QCOMPARE(area->characterRect(expected).top() / rowHeight, row);
    }
}

void TextAreaTest::horizontalRangeHoldsTheWidestLine_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("assigned") << QStringLiteral("assigned");
    QTest::newRow("loaded") << QStringLiteral("loaded");
    QTest::newRow("pasted") << QStringLiteral("pasted");
}

// A line wider than the view far below it makes the sideways range at once,
// before it is ever shown; a larger font widens the range, and the range
// shrinks once the line is gone.
void TextAreaTest::horizontalRangeHoldsTheWidestLine()
{
    QFETCH(QString, how);
    const QString shortLines = QStringLiteral("short\r\n").repeated(300);
    const QString wide = QString(300, u'w') + QStringLiteral("\r\n");
    const QString text = shortLines + wide + shortLines;
    QScrollBar *sideways = area->horizontalScrollBar();
    if (how == QLatin1String("assigned")) {
        area->setText(text);
    } else if (how == QLatin1String("loaded")) {
        area->loadText([&](PlainTextArea::Loader &loader) {
            loader.append(text);
            return true;
        });
    } else {
        area->setText(shortLines + shortLines);
        QCOMPARE(sideways->maximum(), 0);
        area->setSelectionStart(shortLines.size());
        area->replaceSelection(wide);
    }
    QCOMPARE(area->text(), text);
    QVERIFY(sideways->maximum() > 0);

    const int maximum = sideways->maximum();
    QFont larger = area->textFont();
    larger.setPointSizeF(larger.pointSizeF() * 2);
    area->setTextFont(larger);
    QVERIFY(sideways->maximum() > maximum);

    area->select(shortLines.size(), shortLines.size() + wide.size());
    area->replaceSelection(QString());
    QTRY_COMPARE(sideways->maximum(), 0);
}

void TextAreaTest::erasingInARowIsOneUndo()
{
    area->setText(QStringLiteral("keep this"));
    area->setSelectionStart(9);
    area->setFocus();
    for (int i = 0; i < 4; ++i)
        QTest::keyClick(area, Qt::Key_Backspace);
    QCOMPARE(area->text(), QStringLiteral("keep "));
    area->undo();
    QCOMPARE(area->text(), QStringLiteral("keep this"));
}

void TextAreaTest::undoTogglesAndTextEmptiesHistory()
{
    area->setText(QStringLiteral("start"));
    area->setSelectionStart(5);
    QTest::keyClicks(area, QStringLiteral(" more"));
    QCOMPARE(area->text(), QStringLiteral("start more"));

    area->undo();
    QCOMPARE(area->text(), QStringLiteral("start"));
    area->undo();
    QCOMPARE(area->text(), QStringLiteral("start more"));
    area->undo();
    QCOMPARE(area->text(), QStringLiteral("start"));

    area->setText(QStringLiteral("fresh"));
    area->undo();
    QCOMPARE(area->text(), QStringLiteral("fresh"));
}

void TextAreaTest::windowShortcutsWinOverTheWidget()
{
    QMainWindow window;
    auto *text = new PlainTextArea;
    window.setCentralWidget(text);
    QHash<QString, int> triggered;
    const QList<QKeySequence> keys = {QKeySequence(Qt::Key_Delete), QKeySequence(Qt::CTRL | Qt::Key_X),
                                      QKeySequence(Qt::CTRL | Qt::Key_C), QKeySequence(Qt::CTRL | Qt::Key_V),
                                      QKeySequence(Qt::CTRL | Qt::Key_A)};
    for (const QKeySequence &key : keys) {
        auto *action = new QAction(&window);
        action->setShortcut(key);
        connect(action, &QAction::triggered, this, [&triggered, key] { ++triggered[key.toString()]; });
        window.addAction(action);
    }
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    text->setText(QStringLiteral("abcdef"));
    text->setSelectionStart(1);
    text->setFocus();

    for (const QKeySequence &key : keys)
        QTest::keySequence(text, key);

    for (const QKeySequence &key : keys)
        QCOMPARE(triggered.value(key.toString()), 1);
    QCOMPARE(text->text(), QStringLiteral("abcdef"));
    QCOMPARE(text->selectionStart(), 1);
    QCOMPARE(text->selectionLength(), 0);
}

void TextAreaTest::ctrlZReachesTheUndo()
{
    QMainWindow window;
    auto *text = new PlainTextArea;
    window.setCentralWidget(text);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    text->setFocus();
    QTest::keyClicks(text, QStringLiteral("typed"));

    QTest::keySequence(text, QKeySequence(Qt::CTRL | Qt::Key_Z));
    QCOMPARE(text->text(), QString());
    QTest::keySequence(text, QKeySequence(Qt::CTRL | Qt::Key_Z));
    QCOMPARE(text->text(), QStringLiteral("typed"));
}

void TextAreaTest::formattingStartsAsDesignedAndIsKept()
{
    QCOMPARE(area->textFont().family(), QStringLiteral("Times New Roman"));
    QCOMPARE(area->textFont().pointSizeF(), 9.75);
    QVERIFY(!area->textFont().bold());
    QVERIFY(!area->textFont().italic());
    QCOMPARE(area->backgroundColor(), area->palette().color(QPalette::Base));

    QFont font(QStringLiteral("Courier New"));
    font.setPointSizeF(14.25);
    font.setBold(true);
    area->setTextFont(font);
    area->setTextColor(QColor(10, 20, 30));
    QCOMPARE(area->textFont().family(), QStringLiteral("Courier New"));
    QCOMPARE(area->textFont().pointSizeF(), 14.25);
    QVERIFY(area->textFont().bold());
    QCOMPARE(area->textColor(), QColor(10, 20, 30));
    // What is shown is what the area reports.
    QVERIFY(area->viewport()->font().bold());
    QCOMPARE(area->viewport()->font().pointSizeF(), 14.25);
}

void TextAreaTest::accessibleTextAnswersByUnits()
{
    area->setText(QStringLiteral("first line\r\n\u00e9 second word\r\nlast"));
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(area);
    QVERIFY(accessible);
    QAccessibleTextInterface *text = accessible->textInterface();
    QVERIFY(text);
    QCOMPARE(text->characterCount(), 31);
    QCOMPARE(text->text(12, 13), QStringLiteral("\u00e9"));

    int start = -1, end = -1;
    QCOMPARE(text->textAtOffset(15, QAccessible::LineBoundary, &start, &end),
             QStringLiteral("\u00e9 second word\r\n"));
    QCOMPARE(start, 12);
    QCOMPARE(text->textAtOffset(16, QAccessible::WordBoundary, &start, &end), QStringLiteral("second"));
    QCOMPARE(start, 14);

    text->setSelection(0, 2, 5);
    QCOMPARE(area->selectedText(), QStringLiteral("rst"));
    QCOMPARE(text->cursorPosition(), 5);
}

QTEST_MAIN(TextAreaTest)
#include "tst_textarea.moc"
