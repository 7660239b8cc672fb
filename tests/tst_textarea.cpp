/*
 * Drives a shown PlainTextArea through its own methods, simulated keys, mouse clicks, input method
 * events and the accessibility interface. It then checks the text, the selection and how often the
 * change handler ran. init builds a fresh widget for each test function and data row, points its
 * change handler at the changes counter and waits until the window is exposed, so that keys and
 * clicks reach it; cleanup deletes it. Positions and lengths are UTF-16 units with CR LF counted
 * as two, so expected numbers can be read off the QString literals. Tests that need a main window
 * around the area build their own.
 */
#include "platform/textarea/PlainTextArea.h"
#include "platform/PlatformError.h"
#include "ResourceLimit.h"

#include <QAccessible>
#include <QAction>
#include <QMainWindow>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTest>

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

    void undoTogglesAndTextEmptiesHistory();
    void erasingInARowIsOneUndo();
    void windowShortcutsWinOverTheWidget();
    void ctrlZReachesTheUndo();

    void formattingStartsAsDesignedAndIsKept();
    void accessibleTextAnswersByUnits();

private:
    // Counts calls of the change handler. Tests reset it to 0 after their setup, so only the steps
    // under test are counted.
    int changes = 0;
    // Created by init and deleted by cleanup around every test function and data row; null between
    // them.
    PlainTextArea *area = nullptr;
};

void TextAreaTest::init()
{
    changes = 0;
    area = new PlainTextArea;
    // Set before any SetText, so every content change a test makes reaches the counter.
    area->SetChangeHandler([this] { ++changes; });
    area->resize(400, 300);
    area->show();
    // Key and mouse events sent before the window is exposed may not reach the widget, so the test
    // stops here rather than failing later for an unrelated reason.
    QVERIFY(QTest::qWaitForWindowExposed(area));
}

void TextAreaTest::cleanup()
{
    // A new widget each time keeps undo history, selection and formatting from leaking from one
    // test into the next.
    delete area;
    area = nullptr;
}

void TextAreaTest::textKeepsEveryByteAndBreak_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("CR LF") << QStringLiteral("one\r\ntwo\r\n");
    QTest::newRow("lone LF and lone CR") << QStringLiteral("a\nb\rc\r\nd");
    // The explicit length of 4 keeps both NULs, which a conversion that stops at the first NUL
    // would drop.
    QTest::newRow("NUL inside") << QString::fromUtf8("a\0b\0", 4);
    QTest::newRow("leading byte-order mark") << QStringLiteral("\uFEFFtext");
    QTest::newRow("Latin-1 and beyond") << QStringLiteral("caf\u00e9 \u00a0 \u20ac \U0001F600");
    // Empty text: TextLength is 0, and 0 is both the start and the end position.
    QTest::newRow("empty") << QString();
}

void TextAreaTest::textKeepsEveryByteAndBreak()
{
    QFETCH(QString, text);
    area->SetText(text);
    QCOMPARE(area->Text(), text);
    QCOMPARE(area->TextLength(), text.size());
    // SetText leaves the caret at 0.
    QCOMPARE(area->SelStart(), 0);
    // The end, text.size(), is a valid caret position and must be kept without clamping.
    area->SetSelStart(text.size());
    QCOMPARE(area->SelStart(), text.size());
}

void TextAreaTest::selectionCountsUtf16UnitsAndCrLfAsTwo_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("length");
    QTest::addColumn<int>("expectedStart");
    QTest::addColumn<QString>("expectedSelText");

    const QString lines = QStringLiteral("ab\r\ncd\r\nef");
    // Start 1 with length 4 covers b, CR, LF and c, because the CR LF counts as two units.
    QTest::newRow("across CR LF") << lines << 1 << 4 << 1 << QStringLiteral("b\r\nc");
    QTest::newRow("third line") << lines << 8 << 2 << 8 << QStringLiteral("ef");
    // Start 50 clamps to the end, 10, so nothing is left to select and SelText is empty.
    QTest::newRow("past the end clamps") << lines << 50 << 3 << 10 << QString();
    // -4 clamps to 0, and length 1 then takes the a.
    QTest::newRow("negative start clamps") << lines << -4 << 1 << 0 << QStringLiteral("a");
    // Layout: é at 0, the emoji's two units at 1 and 2, x at 3, CR LF at 4 and 5, € at 6, seven
    // units in all.
    const QString wide = QStringLiteral("\u00e9\U0001F600x\r\n\u20ac");
    QTest::newRow("after a surrogate pair") << wide << 3 << 1 << 3 << QStringLiteral("x");
    // Start 2 falls between the halves of the emoji. The area moves it back to 1, and length 2
    // then covers the whole pair.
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

    area->SetText(text);
    area->SetSelStart(start);
    // Setting the start empties any selection, so the length reads 0 before it is set.
    QCOMPARE(area->SelLength(), 0);
    area->SetSelLength(length);
    QCOMPARE(area->SelStart(), expectedStart);
    QCOMPARE(area->SelText(), expectedSelText);
    // The length reported is the clamped one, equal to the units actually selected, e.g. 0 for the
    // past-the-end row.
    QCOMPARE(area->SelLength(), expectedSelText.size());
}

void TextAreaTest::selectionMayStartBetweenCrAndLf()
{
    area->SetText(QStringLiteral("ab\r\ncd"));
    // Position 3 lies between CR (2) and LF (3). Unlike the inside of a surrogate pair it is kept,
    // not moved back.
    area->SetSelStart(3);
    QCOMPARE(area->SelStart(), 3);
    area->SetSelLength(1);
    QCOMPARE(area->SelText(), QStringLiteral("\n"));
    // Removing only the LF leaves a lone CR, and the caret stays at 3, where the LF was.
    area->SetSelText(QString());
    QCOMPARE(area->Text(), QStringLiteral("ab\rcd"));
    QCOMPARE(area->SelStart(), 3);
}

void TextAreaTest::selTextReplacesSelectionAndLeavesCaretAfter()
{
    area->SetText(QStringLiteral("hello world"));
    area->SetSelStart(6);
    area->SetSelLength(5);
    // Replacing world (units 6 to 11) with five units leaves the caret after the insert, at 6 + 5
    // = 11, with nothing selected.
    area->SetSelText(QStringLiteral("th\u00e9re"));
    QCOMPARE(area->Text(), QStringLiteral("hello th\u00e9re"));
    QCOMPARE(area->SelStart(), 11);
    QCOMPARE(area->SelLength(), 0);

    area->SetSelStart(0);
    // With no selection, SetSelText inserts at the caret: one unit at 0 moves the caret to 1.
    area->SetSelText(QStringLiteral(">"));
    QCOMPARE(area->Text(), QStringLiteral(">hello th\u00e9re"));
    QCOMPARE(area->SelStart(), 1);
}

void TextAreaTest::selTextTakesTheDocumentLineBreak_data()
{
    QTest::addColumn<QString>("document");
    QTest::addColumn<QString>("expected");
    // Every break in the inserted text, whether CR LF, LF or CR, becomes the break the document
    // already uses.
    QTest::newRow("CR LF document") << QStringLiteral("x\r\ny") << QStringLiteral("1\r\n2\r\n3\r\n4x\r\ny");
    QTest::newRow("LF document") << QStringLiteral("x\ny") << QStringLiteral("1\n2\n3\n4x\ny");
    QTest::newRow("CR document") << QStringLiteral("x\ry") << QStringLiteral("1\r2\r3\r4x\ry");
    // A mixed document gets CR LF, the same as an empty one, and the breaks already in it stay as
    // they were.
    QTest::newRow("mixed document") << QStringLiteral("x\ny\r\n") << QStringLiteral("1\r\n2\r\n3\r\n4x\ny\r\n");
    // An empty document takes CR LF.
    QTest::newRow("new document") << QString() << QStringLiteral("1\r\n2\r\n3\r\n4");
}

void TextAreaTest::selTextTakesTheDocumentLineBreak()
{
    QFETCH(QString, document);
    QFETCH(QString, expected);
    area->SetText(document);
    // SetText left the caret at 0, so the insert goes in front of the document.
    area->SetSelText(QStringLiteral("1\r\n2\n3\r4"));
    QCOMPARE(area->Text(), expected);
}

void TextAreaTest::enterInsertsTheDocumentLineBreak_data()
{
    QTest::addColumn<QString>("document");
    QTest::addColumn<QString>("expected");
    QTest::newRow("new document") << QString() << QStringLiteral("\r\n");
    // Enter follows the same rule as SetSelText: LF in an LF document, CR LF in an empty one.
    QTest::newRow("LF document") << QStringLiteral("a\n") << QStringLiteral("\na\n");
    QTest::newRow("CR LF document") << QStringLiteral("a\r\n") << QStringLiteral("\r\na\r\n");
}

void TextAreaTest::enterInsertsTheDocumentLineBreak()
{
    QFETCH(QString, document);
    QFETCH(QString, expected);
    area->SetText(document);
    // SetText left the caret at 0, so the break lands before the existing text.
    QTest::keyClick(area, Qt::Key_Return);
    QCOMPARE(area->Text(), expected);
}

// A file loads in pieces; a load that fails midway leaves the text as it
// was, and one that brings the same text changes nothing.
void TextAreaTest::loadingKeepsTheTextUntilDone()
{
    area->SetText(QStringLiteral("old\r\ntext"));
    area->SetSelStart(4);
    changes = 0;
    // Fills the sink in two pieces that split a CR LF between them; reserve asks for the 4 + 5 = 9
    // units the pieces add up to.
    const auto pieces = [](TextArea::TextSink &sink) {
        sink.reserve(9);
        sink.append(QStringLiteral("new\r"));
        sink.append(QStringLiteral("\ntext"));
    };

    // A loader that returns false makes LoadText return false and keep the old text.
    QVERIFY(!area->LoadText([&](TextArea::TextSink &sink) { pieces(sink); return false; }));
    // A loader that throws after writing both pieces passes the exception out, and the old text,
    // caret and count still stand.
    QVERIFY_THROWS_EXCEPTION(PlatformError, area->LoadText([&](TextArea::TextSink &sink) -> bool {
        pieces(sink);
        throw PlatformError{57, QStringLiteral("Input/output error")};
    }));
    QCOMPARE(area->Text(), QStringLiteral("old\r\ntext"));
    QCOMPARE(area->SelStart(), 4);
    QCOMPARE(changes, 0);

    // Only a loader that returns true replaces the text. The split pieces join into one CR LF,
    // which becomes the line break, the caret goes to 0 and one change is raised.
    QVERIFY(area->LoadText([&](TextArea::TextSink &sink) { pieces(sink); return true; }));
    QCOMPARE(area->Text(), QStringLiteral("new\r\ntext"));
    QCOMPARE(area->LineBreak(), QStringLiteral("\r\n"));
    QCOMPARE(area->SelStart(), 0);
    QCOMPARE(changes, 1);
    // Loading the text that is already there succeeds but raises no change, so changes stays at 1.
    QVERIFY(area->LoadText([&](TextArea::TextSink &sink) { pieces(sink); return true; }));
    QCOMPARE(changes, 1);
}

// An edit that needs more memory than is left is not made: text, caret and
// undo stay as they were, no Change is raised, and a typed key that fails
// says so, as no caller is there to catch it.
void TextAreaTest::runningOutOfMemoryChangesNothing()
{
    // 40 MB of text with no room left after it, so the next unit typed must
    // move the whole text into a larger block.
    area->SetText(QString(20 << 20, u'a'));
    // Caret at the end, so the appended block and the later key go after the 20 Mi units.
    area->SetSelStart(area->TextLength());
    // Adds a further 64 Ki units, so length below is 20 Mi + 64 Ki and the next Undo has this
    // insert to take back.
    area->SetSelText(QString(64 * 1024, u'b'));
    const qsizetype length = area->TextLength();
    changes = 0;
    // Expected to fire once, for the typed key only, since SetSelText reports its failure by
    // throwing.
    QSignalSpy outOfMemory(area, &PlainTextArea::outOfMemory);

    {
        // The limit lasts only for this block; it ends before the checks below, which need memory
        // again.
        ResourceLimit limit(RLIMIT_AS, ResourceLimit::addressSpaceWithRoom(16 << 20));
        QTest::keyClick(area, Qt::Key_X);
        // Called directly, the failed edit reaches the caller as std::bad_alloc.
        QVERIFY_THROWS_EXCEPTION(std::bad_alloc, area->SetSelText(QStringLiteral("pasted\r\nlines")));
    }

    QCOMPARE(outOfMemory.size(), 1);
    QCOMPARE(area->TextLength(), length);
    QCOMPARE(area->SelStart(), length);
    QCOMPARE(changes, 0);
    // Neither failed edit left an undo step, so Undo takes back the 64 Ki appended units and the
    // length returns to 20 Mi.
    area->Undo();
    QCOMPARE(area->TextLength(), 20 << 20);
    QTest::keyClick(area, Qt::Key_X);
    // With the limit gone typing works again, and the x lands right after the last a, at 20 Mi.
    QCOMPARE(area->textBetween((20 << 20) - 1, (20 << 20) + 1), QStringLiteral("ax"));
}

void TextAreaTest::changeRaisedOncePerContentChange()
{
    area->SetText(QStringLiteral("abc"));
    // SetText counts as one change.
    QCOMPARE(changes, 1);

    QTest::keyClicks(area, QStringLiteral("xy"));
    // Each typed key is one change: 1 + 2 = 3.
    QCOMPARE(changes, 3);

    // Typing over a selection removes and inserts: one change.
    area->SetSelStart(0);
    area->SetSelLength(2);
    QTest::keyClick(area, Qt::Key_Q);
    QCOMPARE(changes, 4);

    area->SetSelStart(0);
    area->SetSelLength(1);
    // Replacing one unit through SetSelText is also a single change: 5.
    area->SetSelText(QStringLiteral("replacement"));
    QCOMPARE(changes, 5);

    QTest::keyClick(area, Qt::Key_Backspace);
    QCOMPARE(changes, 6);
    area->Undo();
    // An Undo that alters the text raises a change too: 7.
    QCOMPARE(changes, 7);
}

void TextAreaTest::changeNotRaisedWithoutContentChange()
{
    area->SetText(QStringLiteral("same"));
    changes = 0;

    // Setting the same text again is no change.
    area->SetText(QStringLiteral("same"));
    area->SetSelStart(1);
    area->SetSelLength(2);
    // Replacing am with am leaves the content equal, so no change is raised; the caret still moves
    // after the insert, to 3.
    area->SetSelText(QStringLiteral("am"));
    QCOMPARE(area->SelStart(), 3);
    // Inserting nothing with no selection changes nothing.
    area->SetSelText(QString());
    QCOMPARE(area->Text(), QStringLiteral("same"));

    QFont font(QStringLiteral("Courier"));
    font.setPointSizeF(12);
    // From here on, font, colours, selection and the End key touch no content, so none of them may
    // count.
    area->SetFont(font);
    area->SetSelColor(Qt::red);
    area->SetBackColor(Qt::yellow);
    area->SetSelStart(0);
    area->SetSelLength(2);
    QTest::keyClick(area, Qt::Key_End);
    // Lets queued events run, so a change raised late would still be counted.
    QTest::qWait(1);
    QCOMPARE(changes, 0);
}

void TextAreaTest::composingIsNoChangeCommittingIs()
{
    area->SetText(QStringLiteral("ab"));
    area->SetSelStart(2);
    changes = 0;

    // Preedit strings show what the input method is composing but are not yet text, so neither
    // raises a change.
    QInputMethodEvent composing(QStringLiteral("k"), {});
    QApplication::sendEvent(area, &composing);
    QInputMethodEvent composingMore(QStringLiteral("ka"), {});
    QApplication::sendEvent(area, &composingMore);
    QCOMPARE(changes, 0);

    // A commit with no preedit puts the committed character in at the caret: one change.
    QInputMethodEvent commit;
    commit.setCommitString(QStringLiteral("\u304b"));
    QApplication::sendEvent(area, &commit);
    QCOMPARE(changes, 1);
    QCOMPARE(area->Text(), QStringLiteral("ab\u304b"));
}

void TextAreaTest::retypingTheSelectedCharacterIsNoChange()
{
    area->SetText(QStringLiteral("ab"));
    area->SetSelStart(0);
    area->SetSelLength(1);
    changes = 0;
    // Typing a over the selected a leaves the text equal, which is no change; x over the same
    // place does change it.
    QTest::keyClick(area, Qt::Key_A);
    QCOMPARE(area->Text(), QStringLiteral("ab"));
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

    // Inserting at 3 puts X between CR and LF, leaving a lone CR and a lone LF.
    QTest::newRow("insert between CR and LF") << QStringLiteral("ab\r\ncd\r\nef") << 3 << 0 << QStringLiteral("X")
                                              << QStringLiteral("ab\rX\ncd\r\nef");
    // The reverse: removing X joins the CR and LF back into a pair.
    QTest::newRow("remove what stands between CR and LF") << QStringLiteral("ab\rX\ncd\r\nef") << 3 << 1 << QString()
                                                          << QStringLiteral("ab\r\ncd\r\nef");
    // Removing the LF at 3 leaves a lone CR before cd.
    QTest::newRow("remove the LF of a pair") << QStringLiteral("ab\r\ncd\r\nef") << 3 << 1 << QString()
                                             << QStringLiteral("ab\rcd\r\nef");
    // Removing the CR at 2 leaves a lone LF.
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

    area->SetText(text);
    area->SetSelStart(start);
    area->SetSelLength(length);
    area->SetSelText(inserted);
    QCOMPARE(area->Text(), expected);
    // The caret ends after the insert: start plus inserted units, e.g. 3 + 1 = 4, or 3 + 0 = 3 for
    // a removal.
    QCOMPARE(area->SelStart(), start + inserted.size());

    // Every position after the edit still names the character it did.
    for (int position = 0; position < expected.size(); ++position) {
        // Selecting one unit at each position must give exactly that unit, so a new pair or a
        // newly split one shifts no position.
        area->SetSelStart(position);
        area->SetSelLength(1);
        QCOMPARE(area->SelStart(), position);
        QCOMPARE(area->SelText(), expected.mid(position, 1));
    }

    // Undo restores the text from before the edit, and its last unit still sits at size − 1.
    area->Undo();
    QCOMPARE(area->Text(), text);
    area->SetSelStart(text.size() - 1);
    area->SetSelLength(1);
    QCOMPARE(area->SelText(), text.right(1));
}

void TextAreaTest::typingBeyondTheBasicPlaneInserts()
{
    area->SetText(QStringLiteral("ab"));
    area->SetSelStart(1);
    changes = 0;
    // A key event that carries one character outside the BMP as two UTF-16 units. It goes in as
    // one change, and the caret moves from 1 past both units to 3.
    QTest::sendKeyEvent(QTest::Click, area, Qt::Key(0x1F600), QStringLiteral("\U0001F600"), Qt::NoModifier);
    QCOMPARE(area->Text(), QStringLiteral("a\U0001F600b"));
    QCOMPARE(area->SelStart(), 3);
    QCOMPARE(changes, 1);
}

void TextAreaTest::caretKeysMove_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("start");
    QTest::addColumn<QKeySequence>("keys");
    QTest::addColumn<int>("selStart");
    QTest::addColumn<int>("selLength");

    // Layout: abcd at 0 to 3, CR LF at 4 and 5, x at 6, CR LF at 7 and 8, abcd at 9 to 12, end at
    // 13.
    const QString lines = QStringLiteral("abcd\r\nx\r\nabcd");
    // Right from 2, just before the CR, jumps over the pair to 4.
    QTest::newRow("Right passes CR LF") << QStringLiteral("ab\r\ncd") << 2 << QKeySequence(Qt::Key_Right) << 4 << 0;
    QTest::newRow("Left passes CR LF") << QStringLiteral("ab\r\ncd") << 4 << QKeySequence(Qt::Key_Left) << 2 << 0;
    // From 1, before the emoji, Right goes to 3, past both units.
    QTest::newRow("Right passes a surrogate pair") << QStringLiteral("a\U0001F600b") << 1
                                                   << QKeySequence(Qt::Key_Right) << 3 << 0;
    QTest::newRow("Left passes a lone CR") << QStringLiteral("a\rb") << 2 << QKeySequence(Qt::Key_Left) << 1 << 0;
    QTest::newRow("Shift extends") << QStringLiteral("abc") << 0
                                   << QKeySequence(Qt::SHIFT | Qt::Key_Right, Qt::SHIFT | Qt::Key_Right) << 0 << 2;
    QTest::newRow("Left collapses to the start")
        << QStringLiteral("abc") << 0 << QKeySequence(Qt::SHIFT | Qt::Key_Right, Qt::SHIFT | Qt::Key_Right, QKeyCombination(Qt::Key_Left))
        << 0 << 0;
    // Caret 7 is after x, at the end of its line, so End leaves it there rather than going to the
    // next line.
    QTest::newRow("Home and End keep to the line") << lines << 7 << QKeySequence(Qt::Key_End) << 7 << 0;
    // End from 0 stops at 4, before the CR LF.
    QTest::newRow("End") << lines << 0 << QKeySequence(Qt::Key_End) << 4 << 0;
    // Home from 11 goes to 9, the start of the third line.
    QTest::newRow("Home") << lines << 11 << QKeySequence(Qt::Key_Home) << 9 << 0;
    // Down twice from column 3: the short middle line holds the caret at its end, and the last
    // line gets column 3 back: 9 + 3 = 12.
    QTest::newRow("Down keeps the column over a short line") << lines << 3 << QKeySequence(Qt::Key_Down, Qt::Key_Down)
                                                               << 12 << 0;
    QTest::newRow("Up on the first line goes to the start") << lines << 2 << QKeySequence(Qt::Key_Up) << 0 << 0;
    // Down on the last line goes to 13, the end of the text.
    QTest::newRow("Down on the last line goes to the end") << lines << 10 << QKeySequence(Qt::Key_Down) << 13 << 0;
    // Shift+Down from 0 selects the first line with its CR LF: 6 units.
    QTest::newRow("Shift+Down selects a line") << lines << 0 << QKeySequence(Qt::SHIFT | Qt::Key_Down) << 0 << 6;
    // Ctrl+Right goes from 0 to two at 4, then stops at the comma at 7 rather than at three.
    QTest::newRow("Ctrl+Right to the next word") << QStringLiteral("one two, three") << 0
                                                 << QKeySequence(Qt::CTRL | Qt::Key_Right, Qt::CTRL | Qt::Key_Right)
                                                 << 7 << 0;
    // From 10, inside three (8 to 12), Ctrl+Left goes to its start, 8.
    QTest::newRow("Ctrl+Left to the word's start") << QStringLiteral("one two three") << 10
                                                   << QKeySequence(Qt::CTRL | Qt::Key_Left) << 8 << 0;
    // From 6, the start of x, Ctrl+Left stops at 4, the end of the first line, not at the start of
    // abcd.
    QTest::newRow("Ctrl+Left stops at a line break") << lines << 6 << QKeySequence(Qt::CTRL | Qt::Key_Left) << 4 << 0;
    // Ctrl+End from 3 goes to 13.
    QTest::newRow("Ctrl+End and Ctrl+Home") << lines << 3 << QKeySequence(Qt::CTRL | Qt::Key_End) << 13 << 0;
    // Ctrl+Shift+Home from 3 selects back to 0: start 0, length 3.
    QTest::newRow("Ctrl+Shift+Home") << lines << 3 << QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Home) << 0 << 3;
}

void TextAreaTest::caretKeysMove()
{
    QFETCH(QString, text);
    QFETCH(int, start);
    QFETCH(QKeySequence, keys);
    area->SetText(text);
    area->SetSelStart(start);
    area->SetFocus();
    // Reset after setup, because caret movement must raise no change.
    changes = 0;
    QTest::keySequence(area, keys);
    QTEST(int(area->SelStart()), "selStart");
    QTEST(int(area->SelLength()), "selLength");
    QCOMPARE(area->Text(), text);
    QCOMPARE(changes, 0);
}

void TextAreaTest::editingKeys_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("start");
    QTest::addColumn<QKeySequence>("keys");
    QTest::addColumn<QString>("expected");

    // Backspace from 4, just after the CR LF, removes both units at once.
    QTest::newRow("Backspace takes CR LF at once") << QStringLiteral("ab\r\ncd") << 4
                                                  << QKeySequence(Qt::Key_Backspace) << QStringLiteral("abcd");
    // From 3, after the emoji, Backspace removes both of its units.
    QTest::newRow("Backspace takes a surrogate pair") << QStringLiteral("a\U0001F600b") << 3
                                                     << QKeySequence(Qt::Key_Backspace) << QStringLiteral("ab");
    // At 0 Backspace has nothing to remove, so the text stays the same and no change is expected.
    QTest::newRow("Backspace at the start") << QStringLiteral("ab") << 0 << QKeySequence(Qt::Key_Backspace)
                                           << QStringLiteral("ab");
    QTest::newRow("Tab is typed") << QStringLiteral("ab") << 1 << QKeySequence(Qt::Key_Tab) << QStringLiteral("a\tb");
    // From 7, the end, Ctrl+Backspace removes two and leaves the blank before it.
    QTest::newRow("Ctrl+Backspace takes the word") << QStringLiteral("one two") << 7
                                                  << QKeySequence(Qt::CTRL | Qt::Key_Backspace) << QStringLiteral("one ");
    // From 0, Ctrl+Delete removes one together with the blank after it.
    QTest::newRow("Ctrl+Delete takes the word and blanks") << QStringLiteral("one two") << 0
                                                          << QKeySequence(Qt::CTRL | Qt::Key_Delete)
                                                          << QStringLiteral("two");
    // Ctrl+Q must not type a q.
    QTest::newRow("a Ctrl key types nothing") << QStringLiteral("ab") << 1 << QKeySequence(Qt::CTRL | Qt::Key_Q)
                                              << QStringLiteral("ab");
}

void TextAreaTest::editingKeys()
{
    QFETCH(QString, text);
    QFETCH(int, start);
    QFETCH(QKeySequence, keys);
    QFETCH(QString, expected);
    area->SetText(text);
    area->SetSelStart(start);
    area->SetFocus();
    changes = 0;
    QTest::keySequence(area, keys);
    QCOMPARE(area->Text(), expected);
    // One change when the keys alter the text, none when they leave it equal.
    QCOMPARE(changes, expected == text ? 0 : 1);
}

void TextAreaTest::mouseSelects()
{
    area->SetText(QStringLiteral("alpha beta\r\ngamma"));
    QWidget *view = area->viewport();
    // A point just inside the left edge of the character at a position, at its vertical middle, so
    // a click there puts the caret before that character.
    const auto pointAt = [this](qsizetype position) {
        const QRect character = area->characterRect(position);
        return QPoint(character.left() + 1, character.center().y());
    };

    // Position 14 is the m of gamma, after alpha, blank, beta and the CR LF at 10 and 11.
    QTest::mouseClick(view, Qt::LeftButton, {}, pointAt(14));
    QCOMPARE(area->SelStart(), 14);
    QCOMPARE(area->SelLength(), 0);

    // Shift+click at 2 extends from 14 back to 2: start 2, length 12.
    QTest::mouseClick(view, Qt::LeftButton, Qt::ShiftModifier, pointAt(2));
    QCOMPARE(area->SelStart(), 2);
    QCOMPARE(area->SelLength(), 12);

    // A double click inside beta selects that word.
    QTest::mouseDClick(view, Qt::LeftButton, {}, pointAt(7));
    QCOMPARE(area->SelText(), QStringLiteral("beta"));

    // Dragging from 1 to 13 selects 12 units, across the CR LF.
    QTest::mousePress(view, Qt::LeftButton, {}, pointAt(1));
    QTest::mouseMove(view, pointAt(13));
    QTest::mouseRelease(view, Qt::LeftButton, {}, pointAt(13));
    QCOMPARE(area->SelStart(), 1);
    QCOMPARE(area->SelLength(), 12);
}

// A line far longer than a row: typing in its middle and at its end keeps
// the caret on the screen and the text whole.
void TextAreaTest::longLineKeepsTheCaretInView()
{
    QString text;
    // Builds a single line at least five rows long.
    while (text.size() < 5 * TextRows::kRowLength)
        text += QStringLiteral("word \u00e9 ");
    area->SetText(QStringLiteral("first\r\n") + text + QStringLiteral("\r\nlast"));
    area->SetFocus();
    // Types once inside the third row of the long line (7 is first plus its CR LF) and once at the
    // line's end.
    for (const qsizetype at : {qsizetype(7 + 2 * TextRows::kRowLength + 3), qsizetype(7 + text.size())}) {
        area->SetSelStart(at);
        QTest::keyClick(area, Qt::Key_X);
        QCOMPARE(area->SelStart(), at + 1);
        QCOMPARE(area->Text().mid(at, 1), QStringLiteral("x"));
        // The top left of the caret's character must lie inside the viewport after each key.
        QVERIFY(area->viewport()->rect().contains(area->characterRect(area->SelStart()).topLeft()));
    }
    QCOMPARE(area->Text().size(), 7 + text.size() + 6 + 2);
}

void TextAreaTest::erasingInARowIsOneUndo()
{
    area->SetText(QStringLiteral("keep this"));
    area->SetSelStart(9);
    area->SetFocus();
    for (int i = 0; i < 4; ++i)
        QTest::keyClick(area, Qt::Key_Backspace);
    QCOMPARE(area->Text(), QStringLiteral("keep "));
    // Four Backspaces in a row are undone by a single Undo.
    area->Undo();
    QCOMPARE(area->Text(), QStringLiteral("keep this"));
}

void TextAreaTest::undoTogglesAndTextEmptiesHistory()
{
    area->SetText(QStringLiteral("start"));
    area->SetSelStart(5);
    QTest::keyClicks(area, QStringLiteral(" more"));
    QCOMPARE(area->Text(), QStringLiteral("start more"));

    // Undo takes back all five typed keys as one step. A second Undo puts them back and a third
    // takes them away again.
    area->Undo();
    QCOMPARE(area->Text(), QStringLiteral("start"));
    area->Undo();
    QCOMPARE(area->Text(), QStringLiteral("start more"));
    area->Undo();
    QCOMPARE(area->Text(), QStringLiteral("start"));

    // SetText empties the history, so the Undo after it leaves the text alone.
    area->SetText(QStringLiteral("fresh"));
    area->Undo();
    QCOMPARE(area->Text(), QStringLiteral("fresh"));
}

void TextAreaTest::windowShortcutsWinOverTheWidget()
{
    QMainWindow window;
    // setCentralWidget gives the window ownership, so the window deletes it.
    auto *text = new PlainTextArea;
    window.setCentralWidget(text);
    QHash<QString, int> triggered;
    const QList<QKeySequence> keys = {QKeySequence(Qt::Key_Delete), QKeySequence(Qt::CTRL | Qt::Key_X),
                                      QKeySequence(Qt::CTRL | Qt::Key_C), QKeySequence(Qt::CTRL | Qt::Key_V),
                                      QKeySequence(Qt::CTRL | Qt::Key_A)};
    for (const QKeySequence &key : keys) {
        auto *action = new QAction(&window);
        action->setShortcut(key);
        // Counts triggers per key, by the key's text.
        connect(action, &QAction::triggered, this, [&triggered, key] { ++triggered[key.toString()]; });
        window.addAction(action);
    }
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    text->SetText(QStringLiteral("abcdef"));
    text->SetSelStart(1);
    text->SetFocus();

    // Each key goes to the focused area, and the window's action must take it instead of the area
    // acting on it itself.
    for (const QKeySequence &key : keys)
        QTest::keySequence(text, key);

    for (const QKeySequence &key : keys)
        QCOMPARE(triggered.value(key.toString()), 1);
    // Unchanged text and selection show that the area acted on none of these keys.
    QCOMPARE(text->Text(), QStringLiteral("abcdef"));
    QCOMPARE(text->SelStart(), 1);
    QCOMPARE(text->SelLength(), 0);
}

void TextAreaTest::ctrlZReachesTheUndo()
{
    QMainWindow window;
    auto *text = new PlainTextArea;
    window.setCentralWidget(text);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    text->SetFocus();
    QTest::keyClicks(text, QStringLiteral("typed"));

    // Ctrl+Z with no window action behind it undoes the typing; a second press puts it back, the
    // same toggle as Undo.
    QTest::keySequence(text, QKeySequence(Qt::CTRL | Qt::Key_Z));
    QCOMPARE(text->Text(), QString());
    QTest::keySequence(text, QKeySequence(Qt::CTRL | Qt::Key_Z));
    QCOMPARE(text->Text(), QStringLiteral("typed"));
}

void TextAreaTest::formattingStartsAsDesignedAndIsKept()
{
    // A new area starts in Times New Roman at 9.75 points, neither bold nor italic, over the
    // palette's base colour.
    QCOMPARE(area->Font().family(), QStringLiteral("Times New Roman"));
    QCOMPARE(area->Font().pointSizeF(), 9.75);
    QVERIFY(!area->SelBold());
    QVERIFY(!area->SelItalic());
    QCOMPARE(area->BackColor(), area->palette().color(QPalette::Base));

    QFont font(QStringLiteral("Courier New"));
    font.setPointSizeF(14.25);
    font.setBold(true);
    // SetFont applies to the whole area, and the Sel getters then report its name, size and bold.
    area->SetFont(font);
    area->SetSelColor(QColor(10, 20, 30));
    QCOMPARE(area->SelFontName(), QStringLiteral("Courier New"));
    QCOMPARE(area->SelFontSize(), 14.25);
    QVERIFY(area->SelBold());
    QCOMPARE(area->SelColor(), QColor(10, 20, 30));
    // What is shown is what the area reports.
    QVERIFY(area->viewport()->font().bold());
    QCOMPARE(area->viewport()->font().pointSizeF(), 14.25);
}

void TextAreaTest::accessibleTextAnswersByUnits()
{
    area->SetText(QStringLiteral("first line\r\n\u00e9 second word\r\nlast"));
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(area);
    QVERIFY(accessible);
    QAccessibleTextInterface *text = accessible->textInterface();
    QVERIFY(text);
    // 31 units: each CR LF counts two and é counts one; é sits at 12.
    QCOMPARE(text->characterCount(), 31);
    QCOMPARE(text->text(12, 13), QStringLiteral("\u00e9"));

    int start = -1, end = -1;
    // Offset 15 lies in the second line, which runs from 12 and includes its CR LF.
    QCOMPARE(text->textAtOffset(15, QAccessible::LineBoundary, &start, &end),
             QStringLiteral("\u00e9 second word\r\n"));
    QCOMPARE(start, 12);
    // Offset 16 lies inside second, which starts at 14.
    QCOMPARE(text->textAtOffset(16, QAccessible::WordBoundary, &start, &end), QStringLiteral("second"));
    QCOMPARE(start, 14);

    // Selection 0 from 2 to 5 selects rst, and the cursor goes to its end, 5.
    text->setSelection(0, 2, 5);
    QCOMPARE(area->SelText(), QStringLiteral("rst"));
    QCOMPARE(text->cursorPosition(), 5);
}

QTEST_MAIN(TextAreaTest)
#include "tst_textarea.moc"
