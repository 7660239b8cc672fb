/*
 * Drives a shown PlainTextArea through its public calls, keys, mouse, drag and drop, input method
 * events and its accessibility interfaces, then checks the text, selection, textChanged count,
 * undo, painting and scroll ranges that result. Qt Test runs init before each test function and
 * cleanup after it, so every test starts from a fresh 400 by 300 area whose textChanged signals
 * are counted into changes. Data-driven tests add rows in their _data slot and read them with
 * QFETCH or QTEST; AreaAction lambdas built by holding, pressing and doubleClicking let a row
 * carry setup or input. Memory tests cap the address space with ResourceLimit so that an edit runs
 * into std::bad_alloc.
 */
#include "textarea/IntBounds.h"
#include "textarea/PlainTextArea.h"
#include "textarea/TextAreaAccessible.h"
#include "textarea/TextAreaMimeData.h"
#include "DragAndDrop.h"
#include "ResourceLimit.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QInputMethod>
#include <QInputMethodEvent>
#include <QClipboard>
#include <QMainWindow>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QScreen>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStyleHints>
#include <QTest>
#include <QTextCharFormat>

#include <functional>
#include <stdexcept>

using ImAttributes = QList<QInputMethodEvent::Attribute>;
using AreaAction = std::function<void(PlainTextArea *area)>;
// Registers the std::function type with Qt's meta-type system, so addColumn and QFETCH can carry
// lambdas in data rows.
Q_DECLARE_METATYPE(AreaAction)

namespace {

// What the area told assistive tools, one line an event.
QStringList toldEvents;

// Turns each accessibility event into one line of toldEvents, so a test compares the whole
// sequence with a QStringList in one step; an event from any object that is not a PlainTextArea is
// still recorded, as a marker, and so breaks the comparison instead of going unseen.
void recordEvent(QAccessibleEvent *event)
{
    if (!qobject_cast<PlainTextArea *>(event->object())) {
        toldEvents << QStringLiteral("event of another object");
    } else if (event->type() == QAccessible::TextInserted) {
        // The type tested just above matches the class each static_cast names.
        const auto *insert = static_cast<QAccessibleTextInsertEvent *>(event);
        toldEvents << QStringLiteral("insert %1 %2").arg(insert->changePosition()).arg(insert->textInserted());
    } else if (event->type() == QAccessible::TextRemoved) {
        const auto *remove = static_cast<QAccessibleTextRemoveEvent *>(event);
        toldEvents << QStringLiteral("remove %1 %2").arg(remove->changePosition()).arg(remove->textRemoved());
    } else if (event->type() == QAccessible::TextUpdated) {
        const auto *update = static_cast<QAccessibleTextUpdateEvent *>(event);
        // Removed and inserted text are joined by '>': typing x over "bc" at 1 reads "update 1
        // bc>x".
        toldEvents << QStringLiteral("update %1 %2>%3")
                          .arg(update->changePosition())
                          .arg(update->textRemoved(), update->textInserted());
    } else if (event->type() == QAccessible::TextCaretMoved) {
        const auto *caret = static_cast<QAccessibleTextCursorEvent *>(event);
        toldEvents << QStringLiteral("caret %1").arg(caret->cursorPosition());
    } else if (event->type() == QAccessible::TextSelectionChanged) {
        const auto *selection = static_cast<QAccessibleTextSelectionEvent *>(event);
        toldEvents << QStringLiteral("select %1 %2").arg(selection->selectionStart()).arg(selection->selectionEnd());
    } else {
        // Any other kind is recorded by its numeric type, so an unexpected event still shows up as
        // a mismatch.
        toldEvents << QStringLiteral("event %1").arg(int(event->type()));
    }
}

// The area with a text and a selection, anchor first.
AreaAction holding(const QString &text, int anchor, int caret)
{
    // The lambda copies text, anchor and caret, since it runs later inside the test body, after
    // holding has returned.
    return [text, anchor, caret](PlainTextArea *area) {
        area->setText(text);
        area->select(anchor, caret);
    };
}

AreaAction pressing(QKeySequence keys)
{
    // QTest::keySequence sends every key combination of the sequence in turn to the area.
    return [keys](PlainTextArea *area) { QTest::keySequence(area, keys); };
}

// A double click on the left half of the character at `position`, then keys.
AreaAction doubleClicking(int position, QKeySequence keys = {})
{
    // An empty `keys` sends nothing after the double click, so the row tests the click alone.
    return [position, keys](PlainTextArea *area) {
        const QRect character = area->characterRect(position);
        // One pixel right of the character's left edge and at its vertical middle: the left half,
        // where a click puts the caret in front of it.
        QTest::mouseDClick(area->viewport(), Qt::LeftButton, {}, QPoint(character.left() + 1, character.center().y()));
        QTest::keySequence(area, keys);
    };
}

QAccessibleEditableTextInterface *editableText(PlainTextArea *area)
{
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(area);
    // Null when the area has no accessible interface; callers that dereference the result straight
    // away rely on one being there.
    return accessible ? accessible->editableTextInterface() : nullptr;
}

} // namespace

// The text area against the real widget.
class TextAreaTest : public QObject
{
    Q_OBJECT

private slots:
    // Run by Qt Test before and after every test function and every data row of it.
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

    void loadedTextIsTakenWhole();
    void runningOutOfMemoryChangesNothing();
    void runningOutOfMemoryKeepsThePrimarySelection();
    void longEditsTellTheirProgress_data();
    void longEditsTellTheirProgress();
    void editRepaintsWhatChanged_data();
    void editRepaintsWhatChanged();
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
    void wordsKeepCharactersWhole_data();
    void wordsKeepCharactersWhole();
    void backspaceAndDeleteTakeWholeCharacters_data();
    void backspaceAndDeleteTakeWholeCharacters();
    void overwriteReplacesWhatFollowsTheCaret_data();
    void overwriteReplacesWhatFollowsTheCaret();
    void insertTogglesOverwrite();
    void overwriteCaretIsABlock();
    void leftAndRightMoveVisually_data();
    void leftAndRightMoveVisually();
    void mouseSelects();
    void mouseSelectsByWordsAndLines_data();
    void mouseSelectsByWordsAndLines();
    void dropInsertsMovesOrCopies_data();
    void dropInsertsMovesOrCopies();
    void dropOfFilesIsNotText();
    void draggingOntoTheBottomRowScrolls();
    void middleClickPastesThePrimarySelection();
    void incomingTextKeepsCharactersWhole_data();
    void incomingTextKeepsCharactersWhole();
    void selectingSetsThePrimarySelection();
    void handedOutTextFollowsEdits_data();
    void handedOutTextFollowsEdits();
    void copyKeepsItsTextThroughChanges_data();
    void copyKeepsItsTextThroughChanges();
    void pasteOfOwnCopy_data();
    void pasteOfOwnCopy();
    void pasteOfOwnCopyTakesNoStringOfIt();
    void shiftWheelScrollsSideways();
    void longLineKeepsTheCaretInView();
    void caretAtSeams_data();
    void caretAtSeams();
    void clickPastARowsEndStaysInThatRow();
    void typingAtARowsEndStaysThere();
    void horizontalRangeHoldsTheWidestLine_data();
    void horizontalRangeHoldsTheWidestLine();
    void typingWidensTheRangeInSteps();
    void rangeFindsWideRowsShortInUnits_data();
    void rangeFindsWideRowsShortInUnits();

    void rowsShareOneBaseline_data();
    void rowsShareOneBaseline();
    void tallGlyphsStayInTheirRow();
    void selectionAndCaretFillTheBand();
    void controlCharactersShowAndStepAsOne_data();
    void controlCharactersShowAndStepAsOne();
    void controlCharactersMoveAsideForAComposition();
    void tabsStopEveryHalfInch_data();
    void tabsStopEveryHalfInch();

    void undoTogglesAndTextEmptiesHistory();
    void rowsAskedOfAHiddenAreaStayBounded();
    void rowsPastIntStandFarBelow();
    void layoutsFollowEditsInFront_data();
    void layoutsFollowEditsInFront();
    void erasingInARowIsOneUndo_data();
    void erasingInARowIsOneUndo();
    void undoKeepsTheWidthOfTheText();
    void windowShortcutsWinOverTheWidget();
    void ctrlZReachesTheUndo();

    void formattingStartsAsDesignedAndIsKept();
    void accessibleTextAnswersByUnits();
    void accessibleLinesAreRowsAndWordsAreFoundNearby();
    void accessibilityEventsFollowEveryChange_data();
    void accessibilityEventsFollowEveryChange();
    void accessibleEditsTakeTheEditPath_data();
    void accessibleEditsTakeTheEditPath();

    void inputMethodEventsEdit_data();
    void inputMethodEventsEdit();
    void compositionShowsTheInputMethodsMarks_data();
    void compositionShowsTheInputMethodsMarks();
    void compositionCaretIsWhereTheInputMethodPutsIt();
    void clickOrFocusChangeFinishesComposition_data();
    void clickOrFocusChangeFinishesComposition();
    void editsAndCaretMovesTellTheInputMethod();
    void inputMethodQueriesAnswer();
    void longLineQueriesAnswerAroundTheCaret();

private:
    // replacementStart counts from the caret, as QInputMethodEvent::setCommitString takes it; 0
    // and 0 replace nothing but the selection.
    void sendInputMethod(const QString &preedit, const ImAttributes &attributes, const QString &commit = QString(),
                         int replacementStart = 0, int replacementLength = 0);
    QVariant query(Qt::InputMethodQuery query, const QVariant &argument = QVariant()) const
    {
        // Asks the area directly rather than through QInputMethod, so the answer does not depend
        // on which widget has focus.
        return area->inputMethodQuery(query, argument);
    }
    // False when the window never becomes active, so callers wrap it in QVERIFY before anything
    // that needs real focus.
    bool focusArea();
    QPoint pointAt(qsizetype position) const;

    // textChanged signals since init; tests set it back to 0 after their setup, so only the step
    // under test is counted.
    int changes = 0;
    // Created in init, deleted in cleanup; the test that deletes the area itself sets this to null
    // so cleanup deletes nothing.
    PlainTextArea *area = nullptr;
};

void TextAreaTest::init()
{
    // Counted afresh for each test and each data row.
    changes = 0;
    area = new PlainTextArea;
    // Every textChanged adds one, including those from setText and undo.
    connect(area, &PlainTextArea::textChanged, this, [this] { ++changes; });
    // A fixed size, so scroll ranges, the visible rows and the pixel coordinates checked below are
    // the same on every run.
    area->resize(400, 300);
    area->show();
    // Tests that grab pixels or compare characterRect need the window on screen and painted first.
    QVERIFY(QTest::qWaitForWindowExposed(area));
}

void TextAreaTest::cleanup()
{
    // Set through a static call, the handler would outlive this test and record events of the next
    // one unless cleared here.
    TextAreaAccessible::setUpdateHandler(nullptr);
    // Keeps the recorded events of one row out of the next.
    toldEvents.clear();
    // Deleting null does nothing, which covers the test that has already deleted the area.
    delete area;
    area = nullptr;
}

void TextAreaTest::textKeepsEveryByteAndBreak_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("CR LF") << QStringLiteral("one\r\ntwo\r\n");
    QTest::newRow("lone LF and lone CR") << QStringLiteral("a\nb\rc\r\nd");
    // The explicit length 4 keeps both NUL units; a NUL is stored as an ordinary unit.
    QTest::newRow("NUL inside") << QString::fromUtf8("a\0b\0", 4);
    // A byte-order mark at the start is text like any other unit and must come back from text().
    QTest::newRow("leading byte-order mark") << QStringLiteral("\uFEFFtext");
    QTest::newRow("Latin-1 and beyond") << QStringLiteral("caf\u00e9 \u00a0 \u20ac \U0001F600");
    // An empty text gives textLength 0 and a caret at 0.
    QTest::newRow("empty") << QString();
}

void TextAreaTest::textKeepsEveryByteAndBreak()
{
    // Every row goes in and comes back unchanged: no break is converted, nothing is dropped.
    QFETCH(QString, text);
    area->setText(text);
    QCOMPARE(area->text(), text);
    // textLength counts UTF-16 units: the emoji row counts 2 for its single character.
    QCOMPARE(area->textLength(), text.size());
    // A new text always starts with the caret at 0.
    QCOMPARE(area->selectionStart(), 0);
    // The very end, one past the last unit, is a valid caret position.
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

    // Units: a0 b1 CR2 LF3 c4 d5 CR6 LF7 e8 f9, 10 in all.
    const QString lines = QStringLiteral("ab\r\ncd\r\nef");
    // From 1, 4 units cover b, CR, LF and c: a CR LF counts as two units, not one character.
    QTest::newRow("across CR LF") << lines << 1 << 4 << 1 << QStringLiteral("b\r\nc");
    // Start 8 is e, the first unit of the third line; counting shows no shift from the two CR LF
    // pairs before it.
    QTest::newRow("third line") << lines << 8 << 2 << 8 << QStringLiteral("ef");
    // Start 50 clamps to the end, 10, where nothing follows to select.
    QTest::newRow("past the end clamps") << lines << 50 << 3 << 10 << QString();
    // Start -4 clamps to 0, and one unit from there is "a".
    QTest::newRow("negative start clamps") << lines << -4 << 1 << 0 << QStringLiteral("a");
    // Units: é0, the emoji's high half 1 and low half 2, x3, CR4, LF5, €6.
    const QString wide = QStringLiteral("\u00e9\U0001F600x\r\n\u20ac");
    // 3 is x, just after the pair, so the pair counts as two units.
    QTest::newRow("after a surrogate pair") << wide << 3 << 1 << 3 << QStringLiteral("x");
    // 2 is the low half of the pair; the start steps back to 1 and two units take the whole emoji.
    QTest::newRow("inside a surrogate pair steps back") << wide << 2 << 2 << 1 << QStringLiteral("\U0001F600");
    // 6 is € after the CR LF, counting é and € as one unit each.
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
    // Setting the start collapses any selection, as the check of length 0 shows.
    area->setSelectionStart(start);
    QCOMPARE(area->selectionLength(), 0);
    area->setSelectionLength(length);
    // The start read back is after clamping or stepping back off a low half.
    QCOMPARE(area->selectionStart(), expectedStart);
    QCOMPARE(area->selectedText(), expectedSelText);
    // selectionLength agrees with the selected text's UTF-16 size, 2 for the lone emoji.
    QCOMPARE(area->selectionLength(), expectedSelText.size());
}

void TextAreaTest::selectionMayStartBetweenCrAndLf()
{
    // Units: a0 b1 CR2 LF3 c4 d5.
    area->setText(QStringLiteral("ab\r\ncd"));
    // 3 lies between CR and LF and is kept, not moved off the pair.
    area->setSelectionStart(3);
    QCOMPARE(area->selectionStart(), 3);
    // One unit from there is the LF alone.
    area->setSelectionLength(1);
    QCOMPARE(area->selectedText(), QStringLiteral("\n"));
    // Removing the LF leaves a lone CR, which the area keeps as written instead of turning into a
    // pair.
    area->replaceSelection(QString());
    QCOMPARE(area->text(), QStringLiteral("ab\rcd"));
    // The caret stays at 3, now just after the CR.
    QCOMPARE(area->selectionStart(), 3);
}

void TextAreaTest::selTextReplacesSelectionAndLeavesCaretAfter()
{
    area->setText(QStringLiteral("hello world"));
    // From 6, five units are "world".
    area->setSelectionStart(6);
    area->setSelectionLength(5);
    // é is one unit, so the caret lands after 6 + 5 = 11 units of inserted text.
    area->replaceSelection(QStringLiteral("th\u00e9re"));
    QCOMPARE(area->text(), QStringLiteral("hello th\u00e9re"));
    QCOMPARE(area->selectionStart(), 11);
    // The replacement is not left selected.
    QCOMPARE(area->selectionLength(), 0);

    // Setting the start alone collapses the selection, so the next replace inserts without
    // removing.
    area->setSelectionStart(0);
    area->replaceSelection(QStringLiteral(">"));
    QCOMPARE(area->text(), QStringLiteral(">hello th\u00e9re"));
    // One unit inserted at 0 puts the caret at 1.
    QCOMPARE(area->selectionStart(), 1);
}

void TextAreaTest::selTextTakesTheDocumentLineBreak_data()
{
    QTest::addColumn<QString>("document");
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QString>("expected");
    // The pasted text has a CR LF, a lone LF and a lone CR: three breaks of three kinds.
    const QString mixed = QStringLiteral("1\r\n2\n3\r4");
    // setText leaves the caret at 0, so the paste goes in front; every break becomes the CR LF the
    // document uses.
    QTest::newRow("CR LF document") << QStringLiteral("x\r\ny") << mixed << QStringLiteral("1\r\n2\r\n3\r\n4x\r\ny");
    // In an LF document all three become LF.
    QTest::newRow("LF document") << QStringLiteral("x\ny") << mixed << QStringLiteral("1\n2\n3\n4x\ny");
    // In a document of lone CRs all three become CR.
    QTest::newRow("CR document") << QStringLiteral("x\ry") << mixed << QStringLiteral("1\r2\r3\r4x\ry");
    // A document with both LF and CR LF gets CR LF here.
    QTest::newRow("mixed document") << QStringLiteral("x\ny\r\n") << mixed << QStringLiteral("1\r\n2\r\n3\r\n4x\ny\r\n");
    // An empty document has no break of its own and takes CR LF.
    QTest::newRow("new document") << QString() << mixed << QStringLiteral("1\r\n2\r\n3\r\n4");
    // Breaks already in the document's form pass unchanged, empty lines included.
    QTest::newRow("the document's breaks already") << QStringLiteral("x\ny") << QStringLiteral("\n1\n\n2\n")
                                                   << QStringLiteral("\n1\n\n2\nx\ny");
    // CR LF pasted into a CR LF document is not doubled into CR CR LF.
    QTest::newRow("CR LF text in a CR LF document") << QStringLiteral("x\r\ny") << QStringLiteral("1\r\n2\r\n")
                                                    << QStringLiteral("1\r\n2\r\nx\r\ny");
    // LF then CR are two breaks, not one pair, and the trailing CR is a third: 1, two breaks, 2,
    // one break.
    QTest::newRow("LF CR is two breaks, a CR at the end one") << QStringLiteral("x\r\ny") << QStringLiteral("1\n\r2\r")
                                                              << QStringLiteral("1\r\n\r\n2\r\nx\r\ny");
    // A CR, then a CR followed by LF: the first CR is a break of its own and CR LF makes the
    // second.
    QTest::newRow("CR CR LF is two breaks") << QStringLiteral("x\ny") << QStringLiteral("\r1\r\r\n2")
                                            << QStringLiteral("\n1\n\n2x\ny");
    // The CR is unit 7 and its LF unit 8, in different groups of eight, yet they still make one
    // break.
    QTest::newRow("CR LF across a group of eight units") << QStringLiteral("x\ny") << QStringLiteral("abcdefg\r\nhi\r")
                                                         << QStringLiteral("abcdefg\nhi\nx\ny");
    // Text without a break goes in unchanged.
    QTest::newRow("no break") << QStringLiteral("x\ry") << QStringLiteral("12") << QStringLiteral("12x\ry");
}

void TextAreaTest::selTextTakesTheDocumentLineBreak()
{
    QFETCH(QString, document);
    QFETCH(QString, pasted);
    QFETCH(QString, expected);
    area->setText(document);
    // The caret is at 0 after setText, so the paste goes in front of the document.
    area->replaceSelection(pasted);
    QCOMPARE(area->text(), expected);
}

void TextAreaTest::enterInsertsTheDocumentLineBreak_data()
{
    QTest::addColumn<QString>("document");
    QTest::addColumn<QString>("expected");
    // Return in an empty document types CR LF, the same default a paste uses.
    QTest::newRow("new document") << QString() << QStringLiteral("\r\n");
    // The caret is at 0, so the break goes in front of "a".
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

// A file loads in pieces apart from the area, which takes the text whole
// with one Change; a text like the one it has changes nothing.
void TextAreaTest::loadedTextIsTakenWhole()
{
    area->setText(QStringLiteral("old\r\ntext"));
    area->setSelectionStart(4);
    // The setText above counted one change; only the loads count from here.
    changes = 0;
    // Each call builds a fresh Loader holding the same two pieces.
    const auto load = [] {
        auto loader = std::make_unique<PlainTextArea::Loader>();
        // 9 units in all: "new\r" is 4 and "\ntext" 5.
        loader->reserve(9);
        // The CR ends one piece and its LF starts the next, one piece a QString and the other
        // Latin-1 bytes; the area still finds a CR LF.
        loader->append(QStringLiteral("new\r"));
        loader->append(QLatin1StringView("\ntext"));
        return loader;
    };

    QVERIFY(area->takeText(*load()));
    QCOMPARE(area->text(), QStringLiteral("new\r\ntext"));
    // The line break of the loaded text is CR LF, found across the pieces.
    QCOMPARE(area->lineBreak(), QStringLiteral("\r\n"));
    // The caret, at 4 before, goes back to 0 with the new text.
    QCOMPARE(area->selectionStart(), 0);
    QCOMPARE(changes, 1);
    // The same text loaded again is accepted and returns true, but raises no second change.
    QVERIFY(area->takeText(*load()));
    QCOMPARE(changes, 1);
}

// An edit that needs more memory than is left is not made: text, caret and
// undo stay as they were, no Change is raised, and a typed key that fails
// says so, as no caller is there to catch it.
void TextAreaTest::runningOutOfMemoryChangesNothing()
{
    // A text that fills 64 MB with the room a new text keeps for its first
    // edits, and a paste that fills that room: the next unit typed must grow
    // the storage by an eighth, more than is left.
    constexpr qsizetype kSize = (64 << 20) - 512 * 1024;
    area->setText(QString(kSize, u'a'));
    // The caret moves to the end, where the paste goes.
    area->setSelectionStart(area->textLength());
    area->replaceSelection(QString(512 * 1024, u'b'));
    // 67,108,864 units, the length every failed edit must leave.
    const qsizetype length = area->textLength();
    changes = 0;
    // Counts outOfMemory while the limit holds.
    QSignalSpy outOfMemory(area, &PlainTextArea::outOfMemory);

    {
        // 2 MiB is passed as room: less than the 8 MiB an eighth of the 64 MiB storage would need.
        ResourceLimit limit(RLIMIT_AS, ResourceLimit::addressSpaceWithRoom(2 << 20));
        // A key press fails inside the area's own event handling; the test does not expect it to
        // throw out of keyClick, and counts the signal instead.
        QTest::keyClick(area, Qt::Key_X);
        // Called directly, the same kind of failure throws std::bad_alloc to the caller.
        QVERIFY_THROWS_EXCEPTION(std::bad_alloc, area->replaceSelection(QStringLiteral("pasted\r\nlines")));
    }

    // One signal, from the key alone; the direct call threw and did not signal.
    QCOMPARE(outOfMemory.size(), 1);
    QCOMPARE(area->textLength(), length);
    // The caret stays at the end, where it was before the failed edits.
    QCOMPARE(area->selectionStart(), length);
    // Neither failed edit raised textChanged.
    QCOMPARE(changes, 0);
    // The last step in the history is still the paste of b's, so undo brings the text back to
    // kSize; the failed edits left no step.
    area->undo();
    QCOMPARE(area->textLength(), kSize);
    QTest::keyClick(area, Qt::Key_X);
    // With the limit gone, typing works again: the last a at kSize - 1 and the new x at kSize.
    QCOMPARE(area->textBetween(kSize - 1, kSize + 1), QStringLiteral("ax"));
}

// An edit that runs out of memory leaves the text handed out to other
// programs as it was too: the primary selection still gives what was
// selected, even after an edit in front of it that failed.
void TextAreaTest::runningOutOfMemoryKeepsThePrimarySelection()
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    if (!clipboard->supportsSelection())
        QSKIP("This platform has no primary selection.");
    // As above: the room the text keeps is full, and growing it takes more
    // than is left.
    constexpr qsizetype kSize = (64 << 20) - 512 * 1024;
    // kSize - 6 a's then " word ": the text is exactly kSize units, with "word" at kSize - 5.
    area->setText(QString(kSize - 6, u'a') + QStringLiteral(" word "));
    area->setSelectionStart(area->textLength());
    // Fills the room the text keeps, as in the test above.
    area->replaceSelection(QString(512 * 1024, u'b'));
    QVERIFY(focusArea());
    // kSize - 5 is the w of "word", just after the blank.
    area->setSelectionStart(kSize - 5);
    // Ctrl+Shift+Right selects the word and the blank after it.
    QTest::keyClick(area, Qt::Key_Right, Qt::ShiftModifier | Qt::ControlModifier);
    QCOMPARE(clipboard->text(QClipboard::Selection), QStringLiteral("word "));
    // Collapsing the selection to 0 does not clear the primary selection, and the failed paste
    // below lands in front of the handed-out stretch.
    area->setSelectionStart(0);

    {
        ResourceLimit limit(RLIMIT_AS, ResourceLimit::addressSpaceWithRoom(2 << 20));
        // Inside the limit the paste cannot grow the storage and throws.
        QVERIFY_THROWS_EXCEPTION(std::bad_alloc, area->replaceSelection(QStringLiteral("pasted")));
    }
    // Still "word ", though the failed edit would have shifted the stretch.
    QCOMPARE(clipboard->text(QClipboard::Selection), QStringLiteral("word "));
}

void TextAreaTest::longEditsTellTheirProgress_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<AreaAction>("edit");
    QTest::addColumn<QString>("expected");
    // Millions of lines, their breaks converted to the document's CR LF.
    const QString pasted = QStringLiteral("line 0\n").repeated(1'000'000);
    // The document's break here is CR LF, so every LF of the paste becomes CR LF: 8,000,000 units.
    const QString converted = QString(pasted).replace(u'\n', QStringLiteral("\r\n"));
    // setText leaves "before"; the paste replaces all of it, so only the converted text remains.
    QTest::newRow("a paste over the whole text") << QStringLiteral("before") << AreaAction([pasted](PlainTextArea *area) {
        area->select(0, area->textLength());
        area->replaceSelection(pasted);
    }) << converted;
    // Point (1, 1) is at the start of the text, so the drop goes in front of "before".
    QTest::newRow("a drop") << QStringLiteral("before") << AreaAction([pasted](PlainTextArea *area) {
        QMimeData data;
        data.setText(pasted);
        QVERIFY(DragAndDrop(area->viewport(), data, QPoint(1, 1), Qt::NoModifier));
    }) << converted + QStringLiteral("before");
    // The text is already the converted one; selecting all of it and reading selectedText is the
    // long copy.
    QTest::newRow("a copy") << converted << AreaAction([converted](PlainTextArea *area) {
        area->select(0, area->textLength());
        // QVERIFY rather than QCOMPARE, which would print 8 million units on a mismatch.
        QVERIFY(area->selectedText() == converted);
    }) << converted;
    // The area's own copy pasted at its end doubles the text.
    QTest::newRow("a paste of its own copy") << converted << AreaAction([](PlainTextArea *area) {
        area->select(0, area->textLength());
        // The data refers to the area's stretch, 0 to the whole length.
        const std::unique_ptr<QMimeData> data = area->selectionData();
        // Moving the caret to the end collapses the selection, so the paste inserts rather than
        // replaces.
        area->setSelectionStart(area->textLength());
        area->replaceSelection(*data);
    }) << converted + converted;
}

// A long paste, drop or copy tells how far it has come over all its steps:
// from 0, never back, up to the one total it began with. Till the last, the
// area still holds the text before it (it may repaint then), and an edit or
// a new text asked for meanwhile is refused, so the edit lands whole; the
// end is told once, after the last progress.
void TextAreaTest::longEditsTellTheirProgress()
{
    QFETCH(QString, text);
    QFETCH(AreaAction, edit);
    QFETCH(QString, expected);
    area->setText(text);
    // Each report's (done, total), in the order the signal gave them.
    std::vector<std::pair<qint64, qint64>> told;
    connect(area, &PlainTextArea::editProgress, this, [&](qint64 done, qint64 total) {
        told.emplace_back(done, total);
        // Before the last report the area must still show the text from before the edit.
        if (done < total) {
            QVERIFY(area->text() == text);
            // These three are tried during the edit; none may change the text, or the edit would
            // not land whole.
            area->replaceSelection(QStringLiteral("meanwhile"));
            area->setText(QStringLiteral("meanwhile"));
            PlainTextArea::Loader loader;
            loader.append(QStringView(u"meanwhile"));
            // takeText reports the refusal with false.
            QVERIFY(!area->takeText(loader));
        }
        // Events run inside each report, as they would in an application that repaints meanwhile.
        QApplication::processEvents();
    });
    // For each end signal, how many progress reports had arrived by then.
    std::vector<size_t> finished;
    // `told` is read at the moment the edit finishes, so the end can be placed among the reports.
    connect(area, &PlainTextArea::longEditFinished, this, [&] { finished.push_back(told.size()); });

    edit(area);
    // QVERIFY, not QCOMPARE, to keep millions of units out of the log on failure.
    QVERIFY(area->text() == expected);
    // One end signal, after every report.
    QCOMPARE(finished, std::vector<size_t>{told.size()});
    // At least a first, a middle and a last report.
    QVERIFY(told.size() >= 3);
    QCOMPARE(told.front().first, 0);
    // The last report has done equal to total.
    QCOMPARE(told.back().first, told.back().second);
    // Each later report keeps the first total and has more done than the one before.
    for (size_t i = 1; i < told.size(); ++i) {
        QCOMPARE(told[i].second, told.front().second);
        QVERIFY(told[i].first > told[i - 1].first);
    }
    // A short edit tells neither.
    text = QStringLiteral("short");
    area->setText(text);
    area->replaceSelection(QStringLiteral("a "));
    QCOMPARE(area->text(), QStringLiteral("a short"));
    // Still the single end from the long edit.
    QCOMPARE(finished.size(), size_t(1));
}

void TextAreaTest::editRepaintsWhatChanged_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("caret");
    QTest::addColumn<int>("selected");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("times");
    // Units: "first line" 0-9 and LF 10; "second" 11-16 and LF 17; "third line here" 18-32 and LF
    // 33; "last" 34-37.
    const QString lines = QStringLiteral("first line\nsecond\nthird line here\nlast");
    // 14 is inside "second", between c and o.
    QTest::newRow("a key in a short line") << lines << 14 << 0 << int(Qt::Key_X) << 1;
    // From 11, four units select "seco", all in one row.
    QTest::newRow("over a selection in the row") << lines << 11 << 4 << int(Qt::Key_X) << 1;
    // From 5, twelve units cover " line", the LF and "second", across two rows.
    QTest::newRow("over a selection across rows") << lines << 5 << 12 << int(Qt::Key_X) << 1;
    // 18 is the start of "third line here"; Backspace takes the LF at 17 and joins it to "second".
    QTest::newRow("Backspace joining lines") << lines << 18 << 0 << int(Qt::Key_Backspace) << 1;
    // Return at 14 splits "second" into two rows.
    QTest::newRow("Enter") << lines << 14 << 0 << int(Qt::Key_Return) << 1;
    // Typing into the first row of a long line fills it past its slack, and
    // its end moves on to the next row.
    const QString longLine = QStringLiteral("top\n") + QString(3 * TextRows::kRowLength, u'w') + QStringLiteral("\nend");
    // 14 is in the long line's first row; kRowSlack + 1 keys fill that row past its slack.
    QTest::newRow("keys that reflow a long line") << longLine << 14 << 0 << int(Qt::Key_X) << int(TextRows::kRowSlack) + 1;
    // A selection up to the start of a long line's second row, the view
    // not scrolled sideways: typing over it leaves the line one row, and the
    // rows behind it move up.
    const QString twoRows = QStringLiteral("top\n") + QString(TextRows::kRowLength + 100, u'w') + QStringLiteral("\nend");
    QTest::newRow("over a selection that leaves a long line one row")
        << twoRows << 14 << int(TextRows::kRowLength) - 10 << int(Qt::Key_X) << 1;
}

// After an edit, what the screen shows, repainted in part or in whole, is
// what a repaint of everything shows.
void TextAreaTest::editRepaintsWhatChanged()
{
    QFETCH(QString, text);
    QFETCH(int, caret);
    QFETCH(int, selected);
    QFETCH(int, key);
    QFETCH(int, times);
    // A caret that does not blink shows the same in both pictures.
    const int flashTime = QGuiApplication::styleHints()->cursorFlashTime();
    const auto restore = qScopeGuard([flashTime] { QGuiApplication::styleHints()->setCursorFlashTime(flashTime); });
    QGuiApplication::styleHints()->setCursorFlashTime(0);
    area->setText(text);
    area->setFocus();
    area->setSelectionStart(caret);
    area->setSelectionLength(selected);
    // Lets the first paint finish, so the grab below starts from a drawn area.
    QApplication::processEvents();
    // Grabs what the window actually shows on screen; QWidget::grab would paint everything afresh
    // and so could not show a missed repaint.
    const auto shown = [this] { return area->screen()->grabWindow(area->winId()).toImage(); };

    for (int time = 0; time < times; ++time) {
        // The picture is taken only after all the presses and their events.
        QTest::keyClick(area, Qt::Key(key), Qt::NoModifier);
        QApplication::processEvents();
    }
    const QImage painted = shown();
    // A synchronous repaint of the whole viewport.
    area->viewport()->repaint();
    // Any region the edit left unpainted shows up as a difference.
    QCOMPARE(painted, shown());
}

void TextAreaTest::changeRaisedOncePerContentChange()
{
    area->setText(QStringLiteral("abc"));
    // setText raises one change.
    QCOMPARE(changes, 1);

    QTest::keyClicks(area, QStringLiteral("xy"));
    // Two keys, two changes: each key is its own change.
    QCOMPARE(changes, 3);

    // Typing over a selection removes and inserts: one change.
    area->setSelectionStart(0);
    area->setSelectionLength(2);
    QTest::keyClick(area, Qt::Key_Q);
    // The selection of two units is replaced by q: a removal and an insertion, counted once.
    QCOMPARE(changes, 4);

    area->setSelectionStart(0);
    area->setSelectionLength(1);
    area->replaceSelection(QStringLiteral("replacement"));
    // A program-made replacement also counts once.
    QCOMPARE(changes, 5);

    QTest::keyClick(area, Qt::Key_Backspace);
    // One Backspace, one change.
    QCOMPARE(changes, 6);
    area->undo();
    // Undo changes the text back and is counted as a change too.
    QCOMPARE(changes, 7);
}

void TextAreaTest::changeNotRaisedWithoutContentChange()
{
    area->setText(QStringLiteral("same"));
    // Only what follows may raise a change, and none of it should.
    changes = 0;

    // The same text set again is no change.
    area->setText(QStringLiteral("same"));
    area->setSelectionStart(1);
    area->setSelectionLength(2);
    // "am" replaced by "am" is no change, yet the caret still moves after it, to 3.
    area->replaceSelection(QStringLiteral("am"));
    QCOMPARE(area->selectionStart(), 3);
    // An empty replacement of an empty selection changes nothing.
    area->replaceSelection(QString());
    QCOMPARE(area->text(), QStringLiteral("same"));

    QFont font(QStringLiteral("Courier"));
    font.setPointSizeF(12);
    // Font and colours change only how the text is shown.
    area->setTextFont(font);
    area->setTextColor(Qt::red);
    area->setBackgroundColor(Qt::yellow);
    area->setSelectionStart(0);
    area->setSelectionLength(2);
    // A caret move is not a content change.
    QTest::keyClick(area, Qt::Key_End);
    // Any signal posted for later has come by now.
    QCoreApplication::processEvents();
    QCOMPARE(changes, 0);
}

void TextAreaTest::composingIsNoChangeCommittingIs()
{
    area->setText(QStringLiteral("ab"));
    area->setSelectionStart(2);
    changes = 0;

    // Preedit text only: the area shows it, but the text has not changed.
    QInputMethodEvent composing(QStringLiteral("k"), {});
    QApplication::sendEvent(area, &composing);
    QInputMethodEvent composingMore(QStringLiteral("ka"), {});
    QApplication::sendEvent(area, &composingMore);
    QCOMPARE(changes, 0);

    QInputMethodEvent commit;
    // The commit is a real edit, one change.
    commit.setCommitString(QStringLiteral("\u304b"));
    QApplication::sendEvent(area, &commit);
    QCOMPARE(changes, 1);
    // The committed character goes at the caret, 2.
    QCOMPARE(area->text(), QStringLiteral("ab\u304b"));
}

void TextAreaTest::retypingTheSelectedCharacterIsNoChange()
{
    area->setText(QStringLiteral("ab"));
    area->setSelectionStart(0);
    area->setSelectionLength(1);
    changes = 0;
    // Typing a over the selected a leaves "ab" as it was: no change is raised.
    QTest::keyClick(area, Qt::Key_A);
    QCOMPARE(area->text(), QStringLiteral("ab"));
    QCOMPARE(changes, 0);
    // A different character does change the text.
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

    // Position 3 is between the CR and LF, so X splits the pair into a lone CR and a lone LF.
    QTest::newRow("insert between CR and LF") << QStringLiteral("ab\r\ncd\r\nef") << 3 << 0 << QStringLiteral("X")
                                              << QStringLiteral("ab\rX\ncd\r\nef");
    // Removing the X at 3 brings CR and LF together again, one break.
    QTest::newRow("remove what stands between CR and LF") << QStringLiteral("ab\rX\ncd\r\nef") << 3 << 1 << QString()
                                                          << QStringLiteral("ab\r\ncd\r\nef");
    // Removing the LF at 3 leaves a lone CR in its place.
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

    area->setText(text);
    area->setSelectionStart(start);
    area->setSelectionLength(length);
    area->replaceSelection(inserted);
    QCOMPARE(area->text(), expected);
    // The caret lands after the inserted units: 3 + 1 = 4 for the X, 3 + 0 for a removal.
    QCOMPARE(area->selectionStart(), start + inserted.size());

    // Every position after the edit still names the character it did.
    for (int position = 0; position < expected.size(); ++position) {
        area->setSelectionStart(position);
        area->setSelectionLength(1);
        QCOMPARE(area->selectionStart(), position);
        QCOMPARE(area->selectedText(), expected.mid(position, 1));
    }

    // One undo restores the text before the edit.
    area->undo();
    QCOMPARE(area->text(), text);
    area->setSelectionStart(text.size() - 1);
    area->setSelectionLength(1);
    // The last unit reads back right after the undo.
    QCOMPARE(area->selectedText(), text.right(1));
}

void TextAreaTest::typingBeyondTheBasicPlaneInserts()
{
    area->setText(QStringLiteral("ab"));
    area->setSelectionStart(1);
    changes = 0;
    // A key event carrying a surrogate pair: the character goes in whole, two units.
    QTest::sendKeyEvent(QTest::Click, area, Qt::Key(0x1F600), QStringLiteral("\U0001F600"), Qt::NoModifier);
    QCOMPARE(area->text(), QStringLiteral("a\U0001F600b"));
    // The caret moves from 1 past both units, to 3.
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

    // Units: "abcd" 0-3, CR LF 4-5, x 6, CR LF 7-8, "abcd" 9-12; 13 in all.
    const QString lines = QStringLiteral("abcd\r\nx\r\nabcd");
    // From 2, just before the CR, one Right passes the whole pair to 4.
    QTest::newRow("Right passes CR LF") << QStringLiteral("ab\r\ncd") << 2 << QKeySequence(Qt::Key_Right) << 4 << 0;
    QTest::newRow("Left passes CR LF") << QStringLiteral("ab\r\ncd") << 4 << QKeySequence(Qt::Key_Left) << 2 << 0;
    // From 1, Right passes both halves of the emoji to 3.
    QTest::newRow("Right passes a surrogate pair") << QStringLiteral("a\U0001F600b") << 1
                                                   << QKeySequence(Qt::Key_Right) << 3 << 0;
    // A lone CR is one step: from 2 back to 1.
    QTest::newRow("Left passes a lone CR") << QStringLiteral("a\rb") << 2 << QKeySequence(Qt::Key_Left) << 1 << 0;
    // Two Shift+Right from 0 select two units, start 0, length 2.
    QTest::newRow("Shift extends") << QStringLiteral("abc") << 0
                                   << QKeySequence(Qt::SHIFT | Qt::Key_Right, Qt::SHIFT | Qt::Key_Right) << 0 << 2;
    // With a selection, Left collapses it to its start, 0, instead of moving one step.
    QTest::newRow("Left collapses to the start")
        << QStringLiteral("abc") << 0 << QKeySequence(Qt::SHIFT | Qt::Key_Right, Qt::SHIFT | Qt::Key_Right, QKeyCombination(Qt::Key_Left))
        << 0 << 0;
    // 7 is already the end of the line "x", before its CR, so End stays.
    QTest::newRow("Home and End keep to the line") << lines << 7 << QKeySequence(Qt::Key_End) << 7 << 0;
    // End of the first line is 4, before its CR.
    QTest::newRow("End") << lines << 0 << QKeySequence(Qt::Key_End) << 4 << 0;
    // From 11 in the last line, Home goes to its start, 9.
    QTest::newRow("Home") << lines << 11 << QKeySequence(Qt::Key_Home) << 9 << 0;
    // From column 3, the first Down reaches only the end of "x", 7; the second goes back to column
    // 3 of the last line, 9 + 3 = 12.
    QTest::newRow("Down keeps the column over a short line") << lines << 3 << QKeySequence(Qt::Key_Down, Qt::Key_Down)
                                                               << 12 << 0;
    // Up on the first line goes to 0.
    QTest::newRow("Up on the first line goes to the start") << lines << 2 << QKeySequence(Qt::Key_Up) << 0 << 0;
    // Down on the last line goes to the text's end, 13.
    QTest::newRow("Down on the last line goes to the end") << lines << 10 << QKeySequence(Qt::Key_Down) << 13 << 0;
    // Shift+Down from 0 selects to column 0 of the next line, 6 units including the CR LF.
    QTest::newRow("Shift+Down selects a line") << lines << 0 << QKeySequence(Qt::SHIFT | Qt::Key_Down) << 0 << 6;
    // Units: o0 n1 e2, blank 3, t4 w5 o6, comma 7; the first press stops at 4, the second at 7,
    // before the comma.
    QTest::newRow("Ctrl+Right to the next word") << QStringLiteral("one two, three") << 0
                                                 << QKeySequence(Qt::CTRL | Qt::Key_Right, Qt::CTRL | Qt::Key_Right)
                                                 << 7 << 0;
    // From 10, inside "three" at 8-12, Ctrl+Left goes to that word's start.
    QTest::newRow("Ctrl+Left to the word's start") << QStringLiteral("one two three") << 10
                                                   << QKeySequence(Qt::CTRL | Qt::Key_Left) << 8 << 0;
    // From 6, the x, Ctrl+Left stops at 4, the end of the line before, not at its word's start.
    QTest::newRow("Ctrl+Left stops at a line break") << lines << 6 << QKeySequence(Qt::CTRL | Qt::Key_Left) << 4 << 0;
    // Ctrl+End goes to 13 from anywhere.
    QTest::newRow("Ctrl+End and Ctrl+Home") << lines << 3 << QKeySequence(Qt::CTRL | Qt::Key_End) << 13 << 0;
    // Ctrl+Shift+Home from 3 selects 0 to 3.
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
    // QTEST compares with the column of the same name in the current row.
    QTEST(int(area->selectionStart()), "selStart");
    QTEST(int(area->selectionLength()), "selLength");
    QCOMPARE(area->text(), text);
    // Caret keys raise no change.
    QCOMPARE(changes, 0);
}

void TextAreaTest::editingKeys_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("start");
    QTest::addColumn<QKeySequence>("keys");
    QTest::addColumn<QString>("expected");

    // From 4, just after CR LF, Backspace takes both units.
    QTest::newRow("Backspace takes CR LF at once") << QStringLiteral("ab\r\ncd") << 4
                                                  << QKeySequence(Qt::Key_Backspace) << QStringLiteral("abcd");
    // From 3, just after the emoji, Backspace takes both halves.
    QTest::newRow("Backspace takes a surrogate pair") << QStringLiteral("a\U0001F600b") << 3
                                                     << QKeySequence(Qt::Key_Backspace) << QStringLiteral("ab");
    // Nothing is before 0, so Backspace does nothing.
    QTest::newRow("Backspace at the start") << QStringLiteral("ab") << 0 << QKeySequence(Qt::Key_Backspace)
                                           << QStringLiteral("ab");
    // Tab is typed as a character instead of moving the focus.
    QTest::newRow("Tab is typed") << QStringLiteral("ab") << 1 << QKeySequence(Qt::Key_Tab) << QStringLiteral("a\tb");
    // From 7, the end, the word "two" goes; its blank stays.
    QTest::newRow("Ctrl+Backspace takes the word") << QStringLiteral("one two") << 7
                                                  << QKeySequence(Qt::CTRL | Qt::Key_Backspace) << QStringLiteral("one ");
    // From 0, "one" and the blank after it go.
    QTest::newRow("Ctrl+Delete takes the word and blanks") << QStringLiteral("one two") << 0
                                                          << QKeySequence(Qt::CTRL | Qt::Key_Delete)
                                                          << QStringLiteral("two");
    // Ctrl with a letter types nothing into the text.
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
    // One change when the text changed, none when it stayed.
    QCOMPARE(changes, expected == text ? 0 : 1);
}

void TextAreaTest::wordsKeepCharactersWhole_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("start");
    QTest::addColumn<AreaAction>("how");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<int>("selStart");
    QTest::addColumn<int>("selLength");

    // A family of three joined by zero-width joiners: eight units from 3.
    const QString family = QStringLiteral("xx \U0001F468\u200D\U0001F469\u200D\U0001F467 yy");
    const QKeyCombination ctrlRight(Qt::CTRL | Qt::Key_Right);
    // A double click on the family's first unit selects all eight units.
    QTest::newRow("double click selects the whole family") << family << 0 << doubleClicking(3) << family << 3 << 8;
    QTest::newRow("double click and Delete leave no joiner")
        << family << 0 << doubleClicking(3, QKeySequence(Qt::Key_Delete)) << QStringLiteral("xx  yy") << 3 << 0;
    QTest::newRow("Ctrl+Left goes back over the family whole")
        << family << 12 << pressing(QKeySequence(Qt::CTRL | Qt::Key_Left)) << family << 3 << 0;
    QTest::newRow("Ctrl+Backspace takes the family whole")
        << family << 11 << pressing(QKeySequence(Qt::CTRL | Qt::Key_Backspace)) << QStringLiteral("xx  yy") << 3 << 0;
    QTest::newRow("Ctrl+Delete takes the family and the blank after it")
        << family << 3 << pressing(QKeySequence(Qt::CTRL | Qt::Key_Delete)) << QStringLiteral("xx yy") << 3 << 0;
    // a0 blank 1, heart 2 and its variation selector 3, blank 4, b5: Ctrl+Right from 2 goes to 5.
    const QString heart = QStringLiteral("a \u2764\uFE0F b");
    QTest::newRow("Ctrl+Right passes a heart with its variation selector")
        << heart << 2 << pressing(QKeySequence(ctrlRight)) << heart << 5 << 0;
    // a0 blank 1, # 2, selector 3, keycap mark 4, blank 5, b6.
    const QString keycap = QStringLiteral("a #\uFE0F\u20E3 b");
    QTest::newRow("Ctrl+Right passes a keycap") << keycap << 2 << pressing(QKeySequence(ctrlRight)) << keycap << 6 << 0;
    // a0 blank 1, hand 2, skin tone 3-4, blank 5, b6.
    const QString hand = QStringLiteral("a \u270C\U0001F3FD b");
    QTest::newRow("Ctrl+Right passes a hand with its skin tone")
        << hand << 2 << pressing(QKeySequence(ctrlRight)) << hand << 6 << 0;
    // a0 blank 1, two flags of four units each 2-9, comma 10, blank 11, b12: one press reaches 12.
    const QString flags = QStringLiteral("a \U0001F1E9\U0001F1EA\U0001F1EB\U0001F1F7, b");
    QTest::newRow("Ctrl+Right passes flags and the signs after them")
        << flags << 2 << pressing(QKeySequence(ctrlRight)) << flags << 12 << 0;
    // Units: one 0-2, blanks 3-5, two 6-8, dots 9-11, blank 12, can't 13-17.
    const QString signs = QStringLiteral("one   two... can't");
    // A click at 4 selects the run of blanks 3-5.
    QTest::newRow("double click on blanks selects them") << signs << 0 << doubleClicking(4) << signs << 3 << 3;
    // A click at 10 selects the three dots, 9-11.
    QTest::newRow("double click on punctuation selects the run") << signs << 0 << doubleClicking(10) << signs << 9 << 3;
    // A click at 14 selects all of can't, 13-17: the apostrophe stays inside the word.
    QTest::newRow("double click takes an apostrophe within a word") << signs << 0 << doubleClicking(14) << signs << 13
                                                                   << 5;
    // From 6, Ctrl+Right stops at 9, before the dots.
    QTest::newRow("Ctrl+Right stops before punctuation") << signs << 6 << pressing(QKeySequence(ctrlRight)) << signs << 9
                                                         << 0;
    // From 9, the dots and the blank are passed together, to 13.
    QTest::newRow("Ctrl+Right passes the run of punctuation and the blank")
        << signs << 9 << pressing(QKeySequence(ctrlRight)) << signs << 13 << 0;
    // c0 a1 f2 e3, combining acute 4: the word is five units with its mark.
    const QString accent = QStringLiteral("cafe\u0301 bar");
    QTest::newRow("double click takes a letter's marks with the word") << accent << 0 << doubleClicking(1) << accent
                                                                       << 0 << 5;
    // Three rows' worth of w then the family string: the family's first unit is at deep.size() -
    // 11.
    const QString deep = QString(3 * TextRows::kRowLength, u'w') + family;
    QTest::newRow("double click deep in a long line") << deep << int(deep.size() - 1) << doubleClicking(int(deep.size() - 11))
                                                      << deep << int(deep.size() - 11) << 8;
    QTest::newRow("Ctrl+Delete with a selection deletes it")
        << QStringLiteral("one two three") << 0
        << AreaAction([](PlainTextArea *area) {
               // Selects "two", 4 to 7.
               area->select(4, 7);
               // With a selection, Ctrl+Delete removes just it and not the next word too.
               QTest::keySequence(area, QKeySequence(Qt::CTRL | Qt::Key_Delete));
           })
        << QStringLiteral("one  three") << 4 << 0;
}

// Words go by the Unicode word rules and never part what a reader sees as
// one character: a double click, Ctrl with the arrows, Backspace and Delete.
void TextAreaTest::wordsKeepCharactersWhole()
{
    QFETCH(QString, text);
    QFETCH(int, start);
    QFETCH(AreaAction, how);
    QFETCH(QString, expected);
    area->setText(text);
    area->setSelectionStart(start);
    area->setFocus();
    // The row's action runs with the text set, the caret at `start` and the focus on the area.
    how(area);
    QCOMPARE(area->text(), expected);
    QTEST(int(area->selectionStart()), "selStart");
    QTEST(int(area->selectionLength()), "selLength");
}

void TextAreaTest::backspaceAndDeleteTakeWholeCharacters_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<int>("caret");

    const int backspace = Qt::Key_Backspace;
    const int del = Qt::Key_Delete;
    // Two flags in a row: a flag taken in halves would pair its other half
    // with the next flag's.
    const QString flags = QStringLiteral("a\U0001F1E9\U0001F1EA\U0001F1EB\U0001F1F7");
    // From 9, Backspace takes the second flag only, leaving the first five units; the caret goes
    // to 5.
    QTest::newRow("Backspace after a flag") << flags << 9 << backspace << flags.left(5) << 5;
    // From 1, Delete takes the first flag, 1-4.
    QTest::newRow("Delete before a flag") << flags << 1 << del << flags.left(1) + flags.mid(5) << 1;
    // x0, family 1-8, y9.
    const QString family = QStringLiteral("x\U0001F468\u200D\U0001F469\u200D\U0001F467y");
    // From 9, the whole family of eight units goes at once.
    QTest::newRow("Backspace after a joined family") << family << 9 << backspace << QStringLiteral("xy") << 1;
    QTest::newRow("Delete before a joined family") << family << 1 << del << QStringLiteral("xy") << 1;
    // x0, 1 at 1, selector 2, keycap mark 3, y4.
    const QString keycap = QStringLiteral("x1\uFE0F\u20E3y");
    QTest::newRow("Backspace after a keycap") << keycap << 4 << backspace << QStringLiteral("xy") << 1;
    QTest::newRow("Delete before a keycap") << keycap << 1 << del << QStringLiteral("xy") << 1;
    // x0, thumb 1-2, skin tone 3-4, y5.
    const QString thumb = QStringLiteral("x\U0001F44D\U0001F3FDy");
    QTest::newRow("Backspace after a skin tone") << thumb << 5 << backspace << QStringLiteral("xy") << 1;
    QTest::newRow("Delete before a skin tone") << thumb << 1 << del << QStringLiteral("xy") << 1;
    // An accent typed wrong goes alone, as in the desktop's other editors.
    const QString accents = QStringLiteral("xe\u0301\u0323y");
    // From 4, Backspace takes only the dot below at 3; the caret goes to 3.
    QTest::newRow("Backspace after combining marks, the last") << accents << 4 << backspace
                                                                << QStringLiteral("xe\u0301y") << 3;
    // From 1, Delete takes e with both its marks.
    QTest::newRow("Delete before combining marks, all") << accents << 1 << del << QStringLiteral("xy") << 1;
    // From 4, the CR LF goes at once.
    QTest::newRow("Backspace after CR LF") << QStringLiteral("ab\r\ncd") << 4 << backspace << QStringLiteral("abcd") << 2;
    // From 2, the CR LF goes at once.
    QTest::newRow("Delete before CR LF") << QStringLiteral("ab\r\ncd") << 2 << del << QStringLiteral("abcd") << 2;
    // From 3, between CR and LF, Delete takes only the LF.
    QTest::newRow("Delete between CR and LF, the LF") << QStringLiteral("ab\r\ncd") << 3 << del
                                                      << QStringLiteral("ab\rcd") << 3;
    // Nothing follows 2, so nothing changes.
    QTest::newRow("Delete at the end") << QStringLiteral("ab") << 2 << del << QStringLiteral("ab") << 2;
    QString longLine(3 * TextRows::kRowLength, u'w');
    // The same flag case placed three rows deep, every position moved by the long line's length.
    QTest::newRow("Backspace after a flag deep in a long line")
        << longLine + flags << int(longLine.size() + 9) << backspace << longLine + flags.left(5)
        << int(longLine.size() + 5);
}

void TextAreaTest::backspaceAndDeleteTakeWholeCharacters()
{
    QFETCH(QString, text);
    QFETCH(int, start);
    QFETCH(int, key);
    QFETCH(QString, expected);
    area->setText(text);
    area->setSelectionStart(start);
    area->setFocus();
    changes = 0;
    QTest::keyClick(area, Qt::Key(key));
    QCOMPARE(area->text(), expected);
    QTEST(int(area->selectionStart()), "caret");
    // One change when the text changed, none when it did not.
    QCOMPARE(changes, expected == text ? 0 : 1);
    area->undo();
    // One undo restores the text before the key.
    QCOMPARE(area->text(), text);
}

void TextAreaTest::overwriteReplacesWhatFollowsTheCaret_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("length");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<int>("caret");

    // From 1, X replaces b and Y replaces c; the caret ends at 3.
    QTest::newRow("characters") << QStringLiteral("abcd") << 1 << 0 << QStringLiteral("XY") << QStringLiteral("aXYd") << 3;
    // a typed over a changes nothing; Z then replaces b.
    QTest::newRow("a character typed over itself") << QStringLiteral("abc") << 0 << 0 << QStringLiteral("aZ")
                                                  << QStringLiteral("aZc") << 2;
    // X and Y replace b and then... the CR: X replaces b, and Y and Z go in before the CR LF,
    // which is never typed over.
    QTest::newRow("never a line break: inserted at the line's end")
        << QStringLiteral("ab\r\ncd") << 1 << 0 << QStringLiteral("XYZ") << QStringLiteral("aXYZ\r\ncd") << 4;
    // X replaces a; Y goes in before the lone CR.
    QTest::newRow("nor a lone CR") << QStringLiteral("a\rb") << 0 << 0 << QStringLiteral("XY")
                                   << QStringLiteral("XY\rb") << 2;
    // At the end nothing follows, so X is inserted.
    QTest::newRow("inserted at the text's end") << QStringLiteral("ab") << 2 << 0 << QStringLiteral("X")
                                                << QStringLiteral("abX") << 3;
    // a0, flag 1-4, e5 and its acute 6, b7: X replaces the whole flag and Y the e with its mark.
    QTest::newRow("whole characters") << QStringLiteral("a\U0001F1E9\U0001F1EAe\u0301b") << 1 << 0
                                      << QStringLiteral("XY") << QStringLiteral("aXYb") << 3;
    // With b and c selected, X replaces the selection alone and d stays.
    QTest::newRow("a selection replaced as usual") << QStringLiteral("abcd") << 1 << 2 << QStringLiteral("X")
                                                   << QStringLiteral("aXd") << 2;
    // X replaces b; the CR is typed as Return, which inserts the CR LF default of a text without
    // breaks and replaces nothing, so c stays.
    QTest::newRow("Enter inserts a break") << QStringLiteral("abc") << 1 << 0 << QStringLiteral("X\r")
                                           << QStringLiteral("aX\r\nc") << 4;
}

// Each key changes the text once at most, and one Undo puts back exactly
// what the typing replaced.
void TextAreaTest::overwriteReplacesWhatFollowsTheCaret()
{
    QFETCH(QString, text);
    QFETCH(int, start);
    QFETCH(int, length);
    QFETCH(QString, typed);
    QFETCH(QString, expected);
    area->setText(text);
    area->setSelectionStart(start);
    area->setSelectionLength(length);
    area->setFocus();
    // Insert switches to overwrite, confirmed by the next check.
    QTest::keyClick(area, Qt::Key_Insert);
    QVERIFY(area->overwriteMode());
    // Each character is one key press, checked on its own.
    for (const QChar character : typed) {
        const QString before = area->text();
        changes = 0;
        QTest::keyClicks(area, QString(character));
        // Each key raises a change only when it changed the text.
        QCOMPARE(changes, area->text() == before ? 0 : 1);
    }
    QCOMPARE(area->text(), expected);
    QTEST(int(area->selectionStart()), "caret");
    // A single undo restores the whole text from before the typing.
    area->undo();
    QCOMPARE(area->text(), text);
    // A second undo brings the typing back.
    area->undo();
    QCOMPARE(area->text(), expected);
}

void TextAreaTest::insertTogglesOverwrite()
{
    area->setText(QStringLiteral("abc"));
    area->setFocus();
    QVERIFY(!area->overwriteMode());
    // X goes in at 0 in insert mode: "Xabc", caret 1.
    QTest::keyClicks(area, QStringLiteral("X"));
    QTest::keyClick(area, Qt::Key_Insert);
    // In overwrite, Y replaces a: "XYbc", caret 2.
    QTest::keyClicks(area, QStringLiteral("Y"));
    // Insert again, back to insert mode.
    QTest::keyClick(area, Qt::Key_Insert);
    QVERIFY(!area->overwriteMode());
    // Z is inserted at 2: "XYZbc", caret 3.
    QTest::keyClicks(area, QStringLiteral("Z"));
    QCOMPARE(area->text(), QStringLiteral("XYZbc"));
    // Setting the mode directly works like the key.
    area->setOverwriteMode(true);
    QVERIFY(area->overwriteMode());
    // W replaces the b at 3.
    QTest::keyClicks(area, QStringLiteral("W"));
    QCOMPARE(area->text(), QStringLiteral("XYZWc"));
}

// The overwrite caret covers the character it would replace, and a space's
// width at a line's end, where the usual caret is a thin line.
void TextAreaTest::overwriteCaretIsABlock()
{
    // A caret that does not blink is there whenever the area is grabbed.
    QStyleHints *hints = QGuiApplication::styleHints();
    // The flash time is restored even when a check fails.
    const auto restoreFlash = qScopeGuard([hints, flash = hints->cursorFlashTime()] { hints->setCursorFlashTime(flash); });
    hints->setCursorFlashTime(0);
    area->setText(QStringLiteral("MMMM"));
    area->activateWindow();
    area->setFocus();
    QTRY_VERIFY(area->hasFocus());
    // The share of the character cell's pixels drawn exactly in the text colour.
    const auto inked = [this](qsizetype position) {
        const QRect cell = area->characterRect(position);
        // The viewport is grabbed afresh for each call, after the mode just set.
        const QImage image = area->viewport()->grab().toImage();
        int ink = 0;
        for (int y = cell.top(); y <= cell.bottom(); ++y) {
            for (int x = cell.left(); x <= cell.right(); ++x)
                ink += image.pixelColor(x, y) == area->textColor() ? 1 : 0;
        }
        // Divided by the cell's area, so 1 means the cell is fully inked.
        return qreal(ink) / (cell.width() * cell.height());
    };
    // 1 is between two M's; 4 is the end of the line, where no character follows.
    for (const qsizetype position : {qsizetype(1), qsizetype(4)}) {
        area->setSelectionStart(position);
        area->setOverwriteMode(false);
        const qreal thin = inked(position);
        area->setOverwriteMode(true);
        const qreal block = inked(position);
        // The thin caret inks under half the cell and the block over half, at both positions.
        QVERIFY2(thin < 0.5 && block > 0.5, qPrintable(QStringLiteral("at %1: %2 then %3").arg(position).arg(thin).arg(block)));
    }
}

void TextAreaTest::leftAndRightMoveVisually_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("shift");
    QTest::addColumn<QList<int>>("visits");

    const int left = Qt::Key_Left;
    const int right = Qt::Key_Right;
    // Hebrew reads from the right: position 0 of a Hebrew line is at its
    // right edge, whose Right leads back to the line before.
    QTest::newRow("Left through a Hebrew line, then on to the next")
        << QStringLiteral("\u05D0\u05D1\u05D2\r\nxy") << 0 << left << false << QList<int>{1, 2, 3, 5};
    QTest::newRow("Right through a Hebrew line, then back to the one before")
        << QStringLiteral("xy\r\n\u05D0\u05D1\u05D2") << 7 << right << false << QList<int>{6, 5, 4, 2};
    // ab, the run ABG shown as GBA, cd.
    const QString mixed = QStringLiteral("ab \u05D0\u05D1\u05D2 cd");
    QTest::newRow("Right across a Hebrew run in a Latin line")
        << mixed << 0 << right << false << QList<int>{1, 2, 5, 4, 3, 6, 7, 8, 9, 9};
    // The mirror of the row above; the last press at 0 stays.
    QTest::newRow("Left across it") << mixed << 9 << left << false << QList<int>{8, 7, 6, 3, 4, 5, 2, 1, 0, 0};
    QTest::newRow("Shift+Right selects leftwards in logical order")
        << QStringLiteral("\u05D0\u05D1\u05D2") << 3 << right << true << QList<int>{2, 1, 0};
    QTest::newRow("points and marks go with their letter")
        << QStringLiteral("\u05E9\u05B8\u05DC\u05D5\u05B9\u05DD") << 0 << left << false << QList<int>{2, 3, 5, 6};
    const int seam = int(TextRows::kRowLength);
    QTest::newRow("a Hebrew line across its seams")
        << QString(3 * seam, QChar(0x05D0)) << seam << right << false << QList<int>{seam - 1, seam - 2};
    QTest::newRow("a Hebrew line across its seams, leftwards")
        << QString(3 * seam, QChar(0x05D0)) << seam - 2 << left << false << QList<int>{seam - 1, seam, seam + 1};
}

void TextAreaTest::leftAndRightMoveVisually()
{
    QFETCH(QString, text);
    QFETCH(int, start);
    QFETCH(int, key);
    QFETCH(bool, shift);
    QFETCH(QList<int>, visits);
    area->setText(text);
    area->setSelectionStart(start);
    area->setFocus();
    for (const int expected : visits) {
        QTest::keyClick(area, Qt::Key(key), shift ? Qt::ShiftModifier : Qt::NoModifier);
        QCOMPARE(int(area->caretPosition()), expected);
        // With Shift the selection runs from the start position to where the caret is; without it
        // nothing is selected.
        QCOMPARE(int(area->selectionStart()), shift ? qMin(start, expected) : expected);
        QCOMPARE(int(area->selectionLength()), shift ? qAbs(start - expected) : 0);
    }
}

// A point on the left half of the character at `position`, where a click
// puts the caret in front of it.
QPoint TextAreaTest::pointAt(qsizetype position) const
{
    const QRect character = area->characterRect(position);
    return QPoint(character.left() + 1, character.center().y());
}

void TextAreaTest::mouseSelects()
{
    // alpha 0-4, blank 5, beta 6-9, CR LF 10-11, gamma 12-16.
    area->setText(QStringLiteral("alpha beta\r\ngamma"));
    QWidget *view = area->viewport();

    // A click at 14, in gamma, puts the caret there with nothing selected.
    QTest::mouseClick(view, Qt::LeftButton, {}, pointAt(14));
    QCOMPARE(area->selectionStart(), 14);
    QCOMPARE(area->selectionLength(), 0);

    // Shift+click at 2 selects from 2 to the caret at 14: 12 units.
    QTest::mouseClick(view, Qt::LeftButton, Qt::ShiftModifier, pointAt(2));
    QCOMPARE(area->selectionStart(), 2);
    QCOMPARE(area->selectionLength(), 12);

    // A double click at 7 selects the word around it.
    QTest::mouseDClick(view, Qt::LeftButton, {}, pointAt(7));
    QCOMPARE(area->selectedText(), QStringLiteral("beta"));

    // Press at 1, drag to 13, release: 12 units from 1.
    QTest::mousePress(view, Qt::LeftButton, {}, pointAt(1));
    QTest::mouseMove(view, pointAt(13));
    QTest::mouseRelease(view, Qt::LeftButton, {}, pointAt(13));
    QCOMPARE(area->selectionStart(), 1);
    QCOMPARE(area->selectionLength(), 12);

    // A click inside the selection that drags nothing places the caret.
    QTest::mousePress(view, Qt::LeftButton, {}, pointAt(4));
    // Pressing inside the selection keeps it while a drag might still begin.
    QCOMPARE(area->selectionLength(), 12);
    QTest::mouseRelease(view, Qt::LeftButton, {}, pointAt(4));
    // The release without a drag puts the caret at 4 and drops the selection.
    QCOMPARE(area->selectionStart(), 4);
    QCOMPARE(area->selectionLength(), 0);
}

void TextAreaTest::mouseSelectsByWordsAndLines_data()
{
    QTest::addColumn<int>("clicks");
    QTest::addColumn<int>("at");
    QTest::addColumn<int>("dragTo");
    QTest::addColumn<QString>("selected");
    QTest::addColumn<int>("caret");
    // alpha beta CR LF gamma delta CR LF epsilon: lines at 0, 12 and 25.
    QTest::newRow("triple click: the line and its break") << 3 << 7 << -1 << "alpha beta\r\n" << 12;
    // The last line has no break: "epsilon" 25-31, caret at 32.
    QTest::newRow("triple click on the last line") << 3 << 27 << -1 << "epsilon" << 32;
    // Words from "alpha" at 1 dragged into "gamma" at 14 extend to gamma's end, 17.
    QTest::newRow("by words, on into a word") << 2 << 1 << 14 << "alpha beta\r\ngamma" << 17;
    // Dragged to 6, beta's first unit, the selection stops at 6 and beta is not taken.
    QTest::newRow("by words, not before a word's first character") << 2 << 1 << 6 << "alpha " << 6;
    // From delta at 19 back into beta at 7: beta's start, 6, to delta's end, 23; the caret is at
    // the moving end, 6.
    QTest::newRow("by words, back: the first word stays") << 2 << 19 << 7 << "beta\r\ngamma delta" << 6;
    // Dragged within delta, only delta is selected; the caret is at its end, 23.
    QTest::newRow("by words, within the first word") << 2 << 19 << 20 << "delta" << 23;
    QTest::newRow("by lines, down") << 3 << 1 << 14 << "alpha beta\r\ngamma delta\r\n" << 25;
    QTest::newRow("by lines, up: the first line stays") << 3 << 27 << 14 << "gamma delta\r\nepsilon" << 12;
}

// A double click selects a word and a third click the line; dragging on
// from there selects by words or by lines, keeping the first one selected.
void TextAreaTest::mouseSelectsByWordsAndLines()
{
    QFETCH(int, clicks);
    QFETCH(int, at);
    QFETCH(int, dragTo);
    QFETCH(QString, selected);
    QFETCH(int, caret);
    area->setText(QStringLiteral("alpha beta\r\ngamma delta\r\nepsilon"));
    QWidget *view = area->viewport();

    // A double click at `at` gives the word selection.
    QTest::mouseDClick(view, Qt::LeftButton, {}, pointAt(at));
    if (clicks == 3)
        QTest::mousePress(view, Qt::LeftButton, {}, pointAt(at));
    // A dragTo of -1 moves and releases where the clicks were.
    const QPoint end = dragTo < 0 ? pointAt(at) : pointAt(dragTo);
    QTest::mouseMove(view, end);
    QTest::mouseRelease(view, Qt::LeftButton, {}, end);

    QCOMPARE(area->selectedText(), selected);
    // The caret is at the end the mouse moved, not necessarily the selection's end.
    QCOMPARE(area->caretPosition(), caret);
}

void TextAreaTest::dropInsertsMovesOrCopies_data()
{
    QTest::addColumn<QString>("text");
    // The area's own stretch dragged, or when from is -1 text from elsewhere.
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<QString>("dropped");
    QTest::addColumn<bool>("control");
    QTest::addColumn<int>("target");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QString>("selected");
    // alpha 0-4, beta 6-9, gamma 11-15, 16 units.
    const QString text = QStringLiteral("alpha beta gamma");
    QTest::newRow("from elsewhere, LF into CR LF") << "one\r\ntwo" << -1 << -1 << "a\nb" << false << 3
                                                   << "onea\r\nb\r\ntwo" << "a\r\nb";
    QTest::newRow("from elsewhere, CR LF into LF") << "one\ntwo" << -1 << -1 << "x\r\ny\rz" << false << 4
                                                   << "one\nx\ny\nztwo" << "x\ny\nz";
    QTest::newRow("moved forward") << text << 0 << 6 << QString() << false << 11
                                   << "beta alpha gamma" << "alpha ";
    QTest::newRow("moved back") << text << 11 << 16 << QString() << false << 0
                                << "gammaalpha beta " << "gamma";
    QTest::newRow("copied with Ctrl") << text << 0 << 5 << QString() << true << 16
                                      << "alpha beta gammaalpha" << "alpha";
    QTest::newRow("copied within, breaks as the document's") << "a\nb\r\nc" << 0 << 3 << QString() << true << 6
                                                             << "a\nb\r\nca\r\nb" << "a\r\nb";
    QTest::newRow("dropped on itself") << text << 0 << 5 << QString() << false << 3 << text << "alpha";
}

// Every drop is one change and one undo step: text from elsewhere goes in
// with the document's breaks, text dragged within the area moves, or with
// Ctrl is copied; what was dropped is left selected.
void TextAreaTest::dropInsertsMovesOrCopies()
{
    QFETCH(QString, text);
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(QString, dropped);
    QFETCH(bool, control);
    QFETCH(int, target);
    QFETCH(QString, expected);
    QFETCH(QString, selected);
    area->setText(text);
    changes = 0;
    std::unique_ptr<QMimeData> data;
    if (from < 0) {
        // Text from elsewhere: plain mime data.
        data = std::make_unique<QMimeData>();
        data->setText(dropped);
    } else {
        area->select(from, to);
        // The area's own stretch, from to to, referred to by the data.
        data = std::make_unique<TextAreaMimeData>(&area->model(), from, to);
    }

    // The whole drag must be accepted; Ctrl makes a drop within the area a copy.
    QVERIFY(DragAndDrop(area->viewport(), *data, pointAt(target), control ? Qt::ControlModifier : Qt::NoModifier));
    QCOMPARE(area->text(), expected);
    QCOMPARE(area->selectedText(), selected);
    // A drop counts as one change; one that changes nothing counts none.
    QCOMPARE(changes, expected == text ? 0 : 1);
    area->undo();
    // One undo takes the whole drop back, removal and insertion together.
    QCOMPARE(area->text(), text);
}

// Files dragged over the area are the window's to open, not text.
void TextAreaTest::dropOfFilesIsNotText()
{
    area->setText(QStringLiteral("text"));
    QMimeData data;
    // The data holds URLs as well as the text of the path.
    data.setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/file.txt"))});
    data.setText(QStringLiteral("/tmp/file.txt"));
    // DragAndDrop returns false: the area does not accept every event of a drag that brings files.
    QVERIFY(!DragAndDrop(area->viewport(), data, pointAt(2), Qt::NoModifier));
    // The path is not inserted as text.
    QCOMPARE(area->text(), QStringLiteral("text"));
}

// Text dragged onto the bottom row scrolls the view on, to be dropped
// further down.
void TextAreaTest::draggingOntoTheBottomRowScrolls()
{
    // 200 lines, far more than a 300 pixel high view shows.
    area->setText(QStringLiteral("line\r\n").repeated(200));
    QMimeData data;
    data.setText(QStringLiteral("dropped"));
    // Two pixels above the viewport's bottom edge, on the last row shown.
    const QPoint point(10, area->viewport()->height() - 2);
    // Only the enter event is sent; no move follows.
    QDragEnterEvent enter(point, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(area->viewport(), &enter);
    QVERIFY(enter.isAccepted());
    // Polled while events run: the view must go on scrolling with no further drag event.
    QTRY_COMPARE_GE(area->verticalScrollBar()->value(), 3);
    QDragLeaveEvent leave;
    // The leave event ends the drag over the area.
    QCoreApplication::sendEvent(area->viewport(), &leave);
}

// The middle button pastes the primary selection where it is clicked, with
// the document's breaks, as one change undone at once.
void TextAreaTest::middleClickPastesThePrimarySelection()
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    if (!clipboard->supportsSelection())
        QSKIP("This platform has no primary selection.");
    area->setText(QStringLiteral("one\r\ntwo"));
    changes = 0;
    // An LF text in the primary selection.
    clipboard->setText(QStringLiteral("a\nb"), QClipboard::Selection);
    // Clicking with the middle button at 6, between t and w.
    QTest::mouseClick(area->viewport(), Qt::MiddleButton, {}, pointAt(6));
    // Inserted at 6, with the LF turned into the document's CR LF.
    QCOMPARE(area->text(), QStringLiteral("one\r\nta\r\nbwo"));
    // The middle-click paste counts as one change.
    QCOMPARE(changes, 1);
    // One undo takes it back.
    area->undo();
    QCOMPARE(area->text(), QStringLiteral("one\r\ntwo"));
}

void TextAreaTest::incomingTextKeepsCharactersWhole_data()
{
    QTest::addColumn<QString>("way");
    QTest::addColumn<QString>("incoming");
    QTest::addColumn<QString>("expected");
    // An assistive tool inserting one character gives its length as
    // characters, which Qt takes for UTF-16 units: of an emoji, the area
    // gets the first half.
    QString astralFromATool = QStringLiteral("\U0001F600");
    // Only the high half of the emoji remains: one unit.
    astralFromATool.resize(1);
    const struct
    {
        QString name;
        QString incoming;
        QString expected;
    } cases[] = {
        {QStringLiteral("a high half without its pair"), QStringLiteral("x\xD83D"), QStringLiteral("axb")},
        {QStringLiteral("low and high halves without their pairs"), QStringLiteral("\xDE00x\xD83D\xD83Dy"),
         QStringLiteral("axyb")},
        {QStringLiteral("one astral character from a tool"), astralFromATool, QStringLiteral("ab")},
        {QStringLiteral("a whole pair"), QStringLiteral("\U0001F600"), QStringLiteral("a\U0001F600b")},
    };
    // Each case is repeated for each of the six ways text comes in.
    for (const QString &way : {QStringLiteral("paste"), QStringLiteral("drop"), QStringLiteral("middle click"),
                              QStringLiteral("assistive tool"), QStringLiteral("input method"), QStringLiteral("key")}) {
        for (const auto &row : cases)
            QTest::newRow(qPrintable(way + QStringLiteral(", ") + row.name)) << way << row.incoming << row.expected;
    }
}

// Text that comes in from outside never leaves half a surrogate pair in the
// text, which could not be saved: a half that comes without its other half
// is left out, whichever way it comes in.
void TextAreaTest::incomingTextKeepsCharactersWhole()
{
    QFETCH(QString, way);
    QFETCH(QString, incoming);
    area->setText(QStringLiteral("ab"));
    // Every way inserts at 1, between a and b.
    area->setSelectionStart(1);

    if (way == QLatin1String("paste")) {
        area->replaceSelection(incoming);
    } else if (way == QLatin1String("drop")) {
        QMimeData data;
        data.setText(incoming);
        // The drop goes at 1, where the caret is too.
        DragAndDrop(area->viewport(), data, pointAt(1), Qt::NoModifier);
    } else if (way == QLatin1String("middle click")) {
        QClipboard *clipboard = QGuiApplication::clipboard();
        if (!clipboard->supportsSelection())
            QSKIP("This platform has no primary selection.");
        clipboard->setText(incoming, QClipboard::Selection);
        QTest::mouseClick(area->viewport(), Qt::MiddleButton, {}, pointAt(1));
    } else if (way == QLatin1String("assistive tool")) {
        // The tool inserts at offset 1.
        editableText(area)->insertText(1, incoming);
    } else if (way == QLatin1String("input method")) {
        // A commit alone, no preedit.
        sendInputMethod(QString(), {}, incoming);
    } else {
        // A key event whose text is the incoming string; Qt::Key_unknown, since no single key
        // stands for it.
        QTest::sendKeyEvent(QTest::Click, area, Qt::Key_unknown, incoming, Qt::NoModifier);
    }
    // QTEST reads the expected text from the row.
    QTEST(area->text(), "expected");
}

// What the mouse or the keyboard selects becomes the primary selection, and
// stays the text that was selected when the area's text changes after.
void TextAreaTest::selectingSetsThePrimarySelection()
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    if (!clipboard->supportsSelection())
        QSKIP("This platform has no primary selection.");
    area->setText(QStringLiteral("alpha beta gamma"));
    // beta is 6-9, so a double click at 7 selects it.
    QTest::mouseDClick(area->viewport(), Qt::LeftButton, {}, pointAt(7));
    QTest::mouseRelease(area->viewport(), Qt::LeftButton, {}, pointAt(7));
    // The primary selection is read after the button is released.
    QCOMPARE(clipboard->text(QClipboard::Selection), QStringLiteral("beta"));

    area->setFocus();
    area->setSelectionStart(0);
    // From 0, Ctrl+Shift+Right selects "alpha " with its blank.
    QTest::keyClick(area, Qt::Key_Right, Qt::ShiftModifier | Qt::ControlModifier);
    QCOMPARE(clipboard->text(QClipboard::Selection), QStringLiteral("alpha "));
    // Typed behind it, the selection stays; typed over it, too.
    area->setSelectionStart(area->textLength());
    // z is typed at the end, after the handed-out stretch.
    QTest::keyClick(area, Qt::Key_Z);
    QCOMPARE(clipboard->text(QClipboard::Selection), QStringLiteral("alpha "));
    area->select(0, 6);
    // x replaces "alpha ", the stretch handed out.
    QTest::keyClick(area, Qt::Key_X);
    QCOMPARE(area->text(), QStringLiteral("xbeta gammaz"));
    // The primary selection still gives the text that was selected, though that text is gone from
    // the area.
    QCOMPARE(clipboard->text(QClipboard::Selection), QStringLiteral("alpha "));
}

void TextAreaTest::handedOutTextFollowsEdits_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("removed");
    QTest::addColumn<QString>("inserted");
    QTest::addColumn<bool>("copied");
    // The stretch handed out is "beta", 6 to 10 of "alpha beta gamma".
    QTest::newRow("typed in front") << 0 << 0 << QStringLiteral("x") << false;
    // Erasing 0-6 ends right at the stretch's start: it moves to 0-4 without being reached.
    QTest::newRow("erased in front, up to it") << 0 << 6 << QString() << false;
    // An insertion at 6, the stretch's start, goes in front of it.
    QTest::newRow("typed at its start") << 6 << 0 << QStringLiteral("x") << false;
    // An insertion at 10, the stretch's end, goes behind it.
    QTest::newRow("typed at its end") << 10 << 0 << QStringLiteral("x") << false;
    // Replacing gamma, 11-16, stays clear of the stretch.
    QTest::newRow("replaced behind it") << 11 << 5 << QStringLiteral("delta") << false;
    // 8 is inside 6-10.
    QTest::newRow("typed inside") << 8 << 0 << QStringLiteral("x") << true;
    // 4-8 overlaps the stretch's start.
    QTest::newRow("erased over its start") << 4 << 4 << QString() << true;
    // 9-12 overlaps the stretch's end.
    QTest::newRow("erased over its end") << 9 << 3 << QString() << true;
    // Replacing 6-10 takes the stretch whole.
    QTest::newRow("typed over it") << 6 << 4 << QStringLiteral("x") << true;
}

// Text handed out by reference (the primary selection) stays the text it
// was when the area's text changes: an edit that leaves its stretch alone
// moves the stretch once made and copies nothing; one that reaches it is
// told beforehand, for the data to take its own copy.
void TextAreaTest::handedOutTextFollowsEdits()
{
    QFETCH(int, from);
    QFETCH(int, removed);
    QFETCH(QString, inserted);
    QFETCH(bool, copied);
    area->setText(QStringLiteral("alpha beta gamma"));
    // The data refers to "beta", 6 to 10, without copying it.
    TextAreaMimeData data(&area->model(), 6, 10);
    // Only the edits in the rows marked true reach the stretch.
    QCOMPARE(data.isReachedBy(from, removed), copied);
    if (copied)
        data.detach();
    area->select(from, from + removed);
    area->replaceSelection(inserted);
    // Moves the stretch by the inserted count minus the removed count, when it still refers to the
    // text.
    data.followEdit(from, removed, inserted.size());
    QCOMPARE(data.text(), QStringLiteral("beta"));
}

void TextAreaTest::copyKeepsItsTextThroughChanges_data()
{
    QTest::addColumn<AreaAction>("change");
    QTest::addColumn<bool>("byReference");
    // "x " goes in at 0, in front of the stretch.
    QTest::newRow("an edit in front") << AreaAction([](PlainTextArea *area) {
        area->setSelectionStart(0);
        area->replaceSelection(QStringLiteral("x "));
    }) << true;
    // " delta" is appended behind it.
    QTest::newRow("an edit behind") << AreaAction([](PlainTextArea *area) {
        area->setSelectionStart(area->textLength());
        area->replaceSelection(QStringLiteral(" delta"));
    }) << true;
    // 8-9 is inside "beta".
    QTest::newRow("an edit that reaches it") << AreaAction([](PlainTextArea *area) {
        area->select(8, 9);
        area->replaceSelection(QStringLiteral("E"));
    }) << false;
    // A whole new text.
    QTest::newRow("a new text") << AreaAction([](PlainTextArea *area) { area->setText(QStringLiteral("other")); })
                                << false;
    // A text loaded through a Loader.
    QTest::newRow("a loaded text") << AreaAction([](PlainTextArea *area) {
        PlainTextArea::Loader loader;
        loader.append(QStringView(u"loaded"));
        QVERIFY(area->takeText(loader));
    }) << false;
    // The area is deleted, and the data outlives it.
    QTest::newRow("the area gone") << AreaAction([](PlainTextArea *area) { delete area; }) << false;
}

// The selection put on the clipboard refers to the text, unread, until a
// change reaches its stretch; whatever the change, it gives the text that
// was selected.
void TextAreaTest::copyKeepsItsTextThroughChanges()
{
    QFETCH(AreaAction, change);
    QFETCH(bool, byReference);
    area->setText(QStringLiteral("alpha beta gamma"));
    // "beta", 6 to 10.
    area->select(6, 10);
    const std::unique_ptr<QMimeData> data = area->selectionData();
    const auto *own = qobject_cast<const TextAreaMimeData *>(data.get());
    // Until a change reaches it, the data refers to the area's own model.
    QVERIFY(own && own->model() == &area->model());

    change(area);
    if (QTest::currentDataTag() == QLatin1String("the area gone"))
        area = nullptr;

    // Still referring to the model only in the rows marked true; otherwise it has let go and holds
    // its own copy.
    QCOMPARE(own->model() != nullptr, byReference);
    // Either way the data gives the text that was selected.
    QCOMPARE(data->text(), QStringLiteral("beta"));
}

void TextAreaTest::pasteOfOwnCopy_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("copyFrom");
    QTest::addColumn<int>("copyTo");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<QString>("expected");
    const QString text = QStringLiteral("alpha beta gamma");
    // alpha, 0-5, pasted at the end, 16.
    QTest::newRow("behind it") << text << 0 << 5 << 16 << 16 << "alpha beta gammaalpha";
    // gamma, 11-16, pasted at 0.
    QTest::newRow("in front of it") << text << 11 << 16 << 0 << 0 << "gammaalpha beta gamma";
    // alpha pasted at 2, inside itself: "al", "alpha", "pha beta gamma".
    QTest::newRow("inside it") << text << 0 << 5 << 2 << 2 << "alalphapha beta gamma";
    // beta, 6-10, pasted over 4-12, which holds it: "alph", "beta", "amma".
    QTest::newRow("over a stretch that holds it") << text << 6 << 10 << 4 << 12 << "alphbetaamma";
    // beta pasted over 8-16, which overlaps its end: "alpha be", "beta".
    QTest::newRow("over part of it") << text << 6 << 10 << 8 << 16 << "alpha bebeta";
    // beta pasted over its own stretch changes nothing.
    QTest::newRow("over itself, nothing changes") << text << 6 << 10 << 6 << 10 << text;
    // beta pasted over the other beta, 5-9: same text, no change.
    QTest::newRow("over the same text, nothing changes") << "beta beta" << 0 << 4 << 5 << 9 << "beta beta";
    // An empty copy, 3-3, pasted at 5 with nothing selected: no change.
    QTest::newRow("nothing over nothing") << text << 3 << 3 << 5 << 5 << text;
    // € 0, uro 1-3, blank 4, emoji 5-6: the whole text, seven units, pasted at 5.
    QTest::newRow("wide characters") << "\u20acuro \U0001F600" << 0 << 7 << 5 << 5 << "\u20acuro \u20acuro \U0001F600\U0001F600";
    // "a\nb\n" pasted at the end of an LF document stays LF.
    QTest::newRow("its breaks the document's") << "a\nb\nc" << 0 << 4 << 5 << 5 << "a\nb\nca\nb\n";
    // "a\nb" from a document with both LF and CR LF is pasted at 6 with CR LF.
    QTest::newRow("another break than the document's") << "a\nb\r\nc" << 0 << 3 << 6 << 6 << "a\nb\r\nca\r\nb";
}

// A paste of the area's own copy is one change and one undo step, as any
// paste; the copy still gives what was selected after it.
void TextAreaTest::pasteOfOwnCopy()
{
    QFETCH(QString, text);
    QFETCH(int, copyFrom);
    QFETCH(int, copyTo);
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(QString, expected);
    area->setText(text);
    area->select(copyFrom, copyTo);
    // The copy refers to copyFrom to copyTo of the area's text.
    const std::unique_ptr<QMimeData> data = area->selectionData();
    // The paste replaces from to to.
    area->select(from, to);
    changes = 0;

    // The paste of the area's own copy.
    area->replaceSelection(*data);

    QCOMPARE(area->text(), expected);
    // One change when the text changed, none otherwise.
    QCOMPARE(changes, expected == text ? 0 : 1);
    // After the paste, the copy still gives the selected text.
    QCOMPARE(data->text(), text.mid(copyFrom, copyTo - copyFrom));
    if (expected != text) {
        // The caret lands after the pasted text: in front of it, 0 + 21 - 16 + 0 = 5, the length
        // of gamma.
        QCOMPARE(area->selectionStart(), from + expected.size() - text.size() + to - from);
        area->undo();
        // One undo takes back the whole paste.
        QCOMPARE(area->text(), text);
    }
}

// A text of one byte a unit pastes its own copy at that width: a string of
// two bytes a unit of the whole would not fit in the memory left, the
// buffer grown by the copy does. With too little left, nothing changes.
void TextAreaTest::pasteOfOwnCopyTakesNoStringOfIt()
{
    // 33,554,432 units.
    constexpr qsizetype kSize = 32 << 20;
    // 999 a's and an LF: lines of 1000 units.
    const QString line = QString(999, u'a') + QLatin1Char('\n');
    // 33,554 lines: 33,554,000 units, all one byte each.
    area->setText(line.repeated(kSize / line.size()));
    const qsizetype size = area->textLength();
    area->select(0, size);
    // The whole text, by reference.
    const std::unique_ptr<QMimeData> data = area->selectionData();
    // Moves the caret to the end, collapsing the selection, so the paste appends.
    area->setSelectionStart(size);
    changes = 0;

    {
        // 2 MiB of room cannot hold a second copy of the text.
        ResourceLimit limit(RLIMIT_AS, ResourceLimit::addressSpaceWithRoom(2 << 20));
        QVERIFY_THROWS_EXCEPTION(std::bad_alloc, area->replaceSelection(*data));
    }
    // The failed paste leaves the text as it was.
    QCOMPARE(area->textLength(), size);
    QCOMPARE(changes, 0);
    // The copy still refers to the area's model after the failed paste.
    QCOMPARE(qobject_cast<const TextAreaMimeData *>(data.get())->model(), &area->model());

    {
        // Room for 1.5 times kSize: about 48 MiB, enough for the bytes once more but not for a
        // two-byte string of them.
        ResourceLimit limit(RLIMIT_AS, ResourceLimit::addressSpaceWithRoom(kSize * 3 / 2));
        area->replaceSelection(*data);
    }
    // The text is now twice as long.
    QCOMPARE(area->textLength(), 2 * size);
    QCOMPARE(changes, 1);
    // Around the seam: a at size - 2, LF at size - 1, then the copy's first a's.
    QCOMPARE(area->textBetween(size - 2, size + 2), QStringLiteral("a\naa"));
    // The last unit is an LF; the line holding it ends there, so the pasted half's breaks are
    // known to the area.
    QCOMPARE(area->lineEndOf(2 * size - 1), 2 * size - 1);
}

// Shift turns the wheel sideways.
void TextAreaTest::shiftWheelScrollsSideways()
{
    // A line of 2000 w's then 100 breaks, so both scroll bars have a range.
    area->setText(QString(2000, u'w') + QStringLiteral("\r\n").repeated(100));
    QScrollBar *horizontal = area->horizontalScrollBar();
    QScrollBar *vertical = area->verticalScrollBar();
    // The sideways range follows the rows as they are shown.
    QTRY_VERIFY(horizontal->maximum() > 0 && vertical->maximum() > 0);
    const QPoint point = area->viewport()->rect().center();
    // An angle delta of -120 is one notch of a wheel turned down, sent with Shift held.
    QWheelEvent wheel(point, area->viewport()->mapToGlobal(point), QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::ShiftModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(area->viewport(), &wheel);
    // The view scrolled sideways.
    QCOMPARE_GT(horizontal->value(), 0);
    // and not down.
    QCOMPARE(vertical->value(), 0);
}

// A line far longer than a row: typing in its middle and at its end keeps
// the caret on the screen and the text whole.
void TextAreaTest::longLineKeepsTheCaretInView()
{
    QString text;
    // "word é " is 7 units; the loop stops once the line reaches five rows.
    while (text.size() < 5 * TextRows::kRowLength)
        text += QStringLiteral("word \u00e9 ");
    area->setText(QStringLiteral("first\r\n") + text + QStringLiteral("\r\nlast"));
    area->setFocus();
    // Inside the long line's third row, 3 units in, and then at the line's end.
    for (const qsizetype at : {qsizetype(7 + 2 * TextRows::kRowLength + 3), qsizetype(7 + text.size())}) {
        area->setSelectionStart(at);
        QTest::keyClick(area, Qt::Key_X);
        // The caret is one unit on, after the x.
        QCOMPARE(area->selectionStart(), at + 1);
        QCOMPARE(area->text().mid(at, 1), QStringLiteral("x"));
        // The caret's top-left corner is inside the viewport.
        QVERIFY(area->viewport()->rect().contains(area->characterRect(area->selectionStart()).topLeft()));
    }
    // "first\r\n" is 7, "\r\nlast" 6, plus the two x's.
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
    // Rows are counted on the screen, with 0 for the line "first".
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
    // From 17, End goes to 2052, the row's end, shown at the end of row 1.
    QTest::newRow("End goes to the row's end, shown there") << text << 17 << QKeySequence(end) << 2052 << 0 << 1;
    // A second End goes on to the line's end, 5007, in row 3.
    QTest::newRow("End again goes to the line's end") << text << 17 << QKeySequence(end, end) << 5007 << 0 << 3;
    // From 2060 in row 2, Home goes to 2052.
    QTest::newRow("Home goes to the row's start") << text << 2060 << QKeySequence(home) << 2052 << 0 << 2;
    // A second Home goes to the line's start, 7.
    QTest::newRow("Home again goes to the line's start") << text << 2060 << QKeySequence(home, home) << 7 << 0 << 1;
    // After End the caret at 2052 shows in row 1, so Home goes to row 1's start, 7.
    QTest::newRow("Home after End stays in the row") << text << 17 << QKeySequence(end, home) << 7 << 0 << 1;
    // The caret placed at 2052 belongs to the later row, so End goes to that row's end, 4097.
    QTest::newRow("End from a seam ends the later row") << text << 2052 << QKeySequence(end) << 4097 << 0 << 2;
    // Right from 2051 onto the seam shows the caret at the start of row 2.
    QTest::newRow("Right onto a seam shows in the later row") << text << 2051 << QKeySequence(Qt::Key_Right) << 2052
                                                              << 0 << 2;
    // 17 is column 10 of row 1, so Down goes to 2052 + 10.
    QTest::newRow("Down keeps the column") << text << 17 << QKeySequence(down) << 2062 << 0 << 2;
    // 2052 here is the start of row 2; Up goes to the start of row 1, 7.
    QTest::newRow("Up from a seam goes to the row before") << text << 2052 << QKeySequence(up) << 7 << 0 << 1;
    // From row 1's end, Down goes to row 2's end.
    QTest::newRow("Down from a row's end stays at rows' ends") << text << 17 << QKeySequence(end, down) << 4097 << 0
                                                               << 2;
    // 3552 is column 1500 of row 2; row 3 has only 910 units, so Down goes to its end, 5007.
    QTest::newRow("Down past a shorter row's end") << text << 3552 << QKeySequence(down) << 5007 << 0 << 3;
    // Up from there returns to column 1500, 3552.
    QTest::newRow("Up comes back to the column") << text << 3552 << QKeySequence(down, up) << 3552 << 0 << 2;
    // From 17 to the row's end at 2052: 2035 units.
    QTest::newRow("Shift+End selects to the row's end")
        << text << 17 << QKeySequence(Qt::SHIFT | Qt::Key_End) << 17 << 2035 << 1;
    // From 2060 back to 7: 2053 units.
    QTest::newRow("Shift+Home twice selects to the line's start")
        << text << 2060 << QKeySequence(Qt::SHIFT | Qt::Key_Home, Qt::SHIFT | Qt::Key_Home) << 7 << 2053 << 1;

    // kRowLength - 1 a's.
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
    // The row is the caret rectangle's top divided by the row height.
    QTEST(area->characterRect(area->caretPosition()).top() / rowHeight, "row");
    QCOMPARE(area->text(), text);
}

// A click past the end of a row puts the caret at that end, shown there
// rather than at the start of the next row. A wider last line leaves room
// to click past the long line's rows.
void TextAreaTest::clickPastARowsEndStaysInThatRow()
{
    // 2000 W's on the last line make the text wider than the long line's rows, so a point past
    // their ends is within the text.
    area->setText(longLineText() + QString(2000, u'W'));
    area->setSelectionStart(17);
    area->setFocus();
    QTest::keyClick(area, Qt::Key_End);
    // The end of row 1, where the caret stands after End.
    const QRect end = area->characterRect(2052);
    const int rowHeight = area->characterRect(0).height();
    // Rows 1 and 2 of the long line, whose ends are 2052 and 4097.
    for (const auto &[row, expected] : {std::pair(1, 2052), std::pair(2, 4097)}) {
        // 30 pixels right of row 1's end, at the middle of the row being clicked.
        const QPoint past(end.right() + 30, row * rowHeight + rowHeight / 2);
        QVERIFY(area->viewport()->rect().contains(past));
        QTest::mouseClick(area->viewport(), Qt::LeftButton, {}, past);
        QCOMPARE(area->selectionStart(), expected);
        // The caret shows in the row clicked, not at the start of the next.
        QCOMPARE(area->characterRect(expected).top() / rowHeight, row);
    }
}

// Text typed where the caret shows at the end of a row goes there, and
// the view stays, until the row is full enough to reflow.
void TextAreaTest::typingAtARowsEndStaysThere()
{
    constexpr qsizetype n = TextRows::kRowLength;
    // 100,000 units without a blank, so each row is cut at exactly n units.
    const QString digits(100'000, u'1');
    area->setText(digits);
    area->setFocus();
    // Ctrl+Home then End: the end of row 0, at n.
    QTest::keySequence(area, QKeySequence(Qt::CTRL | Qt::Key_Home, QKeyCombination(Qt::Key_End)));
    QCOMPARE(area->caretPosition(), n);
    const int rowHeight = area->characterRect(0).height();
    // The view is scrolled sideways to show that end.
    const int sideways = area->horizontalScrollBar()->value();
    QVERIFY(sideways > 0);

    QTest::keyClicks(area, QStringLiteral("ab"));
    // ab goes in at n, at the end of row 0.
    QCOMPARE(area->text(), digits.left(n) + QStringLiteral("ab") + digits.mid(n));
    QCOMPARE(area->caretPosition(), n + 2);
    const QRect caret = area->characterRect(n + 2);
    // The caret still shows in row 0.
    QCOMPARE(caret.top() / rowHeight, 0);
    QVERIFY(area->viewport()->rect().contains(caret.center()));
    // The view is not scrolled back.
    QVERIFY(area->horizontalScrollBar()->value() >= sideways);
    // The row after it starts where it did, with the digits.
    QTest::keyClick(area, Qt::Key_Down);
    // Down reaches row 1.
    QCOMPARE(area->characterRect(area->caretPosition()).top() / rowHeight, 1);
    QTest::keyClick(area, Qt::Key_Home);
    // Row 1 starts at n + 2: the two new units stayed in row 0.
    QCOMPARE(area->caretPosition(), n + 2);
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
    // 300 lines of "short".
    const QString shortLines = QStringLiteral("short\r\n").repeated(300);
    // 300 w's: wider than the 400 pixel area.
    const QString wide = QString(300, u'w') + QStringLiteral("\r\n");
    // The wide line is row 300, far below what the area shows.
    const QString text = shortLines + wide + shortLines;
    QScrollBar *sideways = area->horizontalScrollBar();
    if (how == QLatin1String("assigned")) {
        area->setText(text);
    } else if (how == QLatin1String("loaded")) {
        PlainTextArea::Loader loader;
        loader.append(text);
        QVERIFY(area->takeText(loader));
    } else {
        area->setText(shortLines + shortLines);
        // With no wide line there is no sideways range.
        QCOMPARE(sideways->maximum(), 0);
        // The caret goes to the start of the second block, where the wide line is pasted.
        area->setSelectionStart(shortLines.size());
        area->replaceSelection(wide);
    }
    QCOMPARE(area->text(), text);
    // The range is there at once, without any scrolling or waiting.
    QVERIFY(sideways->maximum() > 0);

    const int maximum = sideways->maximum();
    QFont larger = area->textFont();
    // Twice the point size.
    larger.setPointSizeF(larger.pointSizeF() * 2);
    area->setTextFont(larger);
    QVERIFY(sideways->maximum() > maximum);

    // Selects the wide line with its CR LF.
    area->select(shortLines.size(), shortLines.size() + wide.size());
    area->replaceSelection(QString());
    // QTRY, since the range may shrink only after events run.
    QTRY_COMPARE(sideways->maximum(), 0);
}

// Typing at the end of the widest line widens the sideways range now and
// then, not at every key, and always far enough to show the line's end.
void TextAreaTest::typingWidensTheRangeInSteps()
{
    // A line of 80 w's above a short line.
    area->setText(QString(80, u'w') + QStringLiteral("\r\nshort"));
    // The caret at 80, the end of the wide line.
    area->setSelectionStart(80);
    QScrollBar *sideways = area->horizontalScrollBar();
    QSignalSpy changed(sideways, &QScrollBar::rangeChanged);
    const QFontMetrics metrics(area->textFont());
    // 60 keys, each a w at the end of the wide line.
    for (int key = 1; key <= 60; ++key) {
        QTest::keyClick(area, Qt::Key_W);
        // The range plus the page step, the width the area offers, is at least the line's width so
        // far.
        QVERIFY(sideways->maximum() + sideways->pageStep() >= metrics.horizontalAdvance(QString(80 + key, u'w')));
    }
    // At most 12 range changes for 60 keys.
    QVERIFY2(changed.size() <= 12, qPrintable(QString::number(changed.size())));
}

void TextAreaTest::rangeFindsWideRowsShortInUnits_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("wide");
    // Whether the text is kept two bytes a unit (a character beyond Latin-1
    // above the wide row).
    QTest::addColumn<bool>("twoBytes");
    // 100 tabs: few units, but wide.
    const QString tabs(100, u'\t');
    QTest::newRow("tabs, assigned") << QStringLiteral("assigned") << tabs << false;
    QTest::newRow("tabs, loaded") << QStringLiteral("loaded") << tabs << false;
    QTest::newRow("tabs, pasted") << QStringLiteral("pasted") << tabs << false;
    // Typing above the wide row while it is being looked for.
    QTest::newRow("tabs, typed above it meanwhile") << QStringLiteral("typed") << tabs << false;
    // The same tabs in a text kept two bytes a unit.
    QTest::newRow("tabs, two bytes a unit") << QStringLiteral("assigned") << tabs << true;
    // Control characters shown as boxes.
    QTest::newRow("control characters") << QStringLiteral("assigned") << QString(60, u'\x01') << false;
    // U+0085 fits in one byte, but the line of U+0101 before it makes the whole text two bytes a
    // unit.
    QTest::newRow("Latin-1 controls, two bytes a unit") << QStringLiteral("assigned") << QString(60, u'\x85') << true;
}

// A row short in units but wide (tabs, control characters shown as boxes),
// among hundreds of longer lines of narrow letters, widens the sideways
// range to its own width without ever being shown: the rows are looked
// through while the area is idle.
void TextAreaTest::rangeFindsWideRowsShortInUnits()
{
    QFETCH(QString, how);
    QFETCH(QString, wide);
    QFETCH(bool, twoBytes);
    // 300 lines of 120 narrow i's: many units, narrow rows.
    const QString narrow = (QString(120, u'i') + QStringLiteral("\r\n")).repeated(300);
    const QString wideRow = wide + QStringLiteral("\r\n");
    // U+0101 is beyond Latin-1, so the text is kept two bytes a unit.
    const QString first = twoBytes ? QStringLiteral("\u0101\r\n") + narrow : narrow;
    const QString text = first + wideRow + narrow;
    // The range plus the page step: the full sideways width.
    const auto range = [](const PlainTextArea &shown) {
        return shown.horizontalScrollBar()->maximum() + shown.horizontalScrollBar()->pageStep();
    };
    // The width of the wide row alone, measured as the longest row, beside
    // a vertical scroll bar as the area's.
    PlainTextArea alone;
    // The area has hundreds of lines and so shows a vertical bar; this one, with a single line,
    // must show one too, to give the same viewport width.
    alone.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    alone.resize(area->size());
    alone.show();
    QVERIFY(QTest::qWaitForWindowExposed(&alone));
    alone.setText(wideRow);
    // The target width: the range made by the wide row on its own.
    const int wideWidth = range(alone);
    if (how == QLatin1String("loaded")) {
        PlainTextArea::Loader loader;
        loader.append(text);
        QVERIFY(area->takeText(loader));
    } else if (how == QLatin1String("pasted")) {
        area->setText(first);
        area->setSelectionStart(first.size());
        area->replaceSelection(wideRow + narrow);
    } else {
        area->setText(text);
    }
    // Right after the text is set the range is narrower: the wide row is not measured yet.
    QVERIFY(range(*area) < wideWidth);
    if (how == QLatin1String("typed")) {
        area->setFocus();
        // The caret is at 0, so this typing goes above the wide row.
        QTest::keyClicks(area, QStringLiteral("typed "));
        // Return moves the wide row down a line while it is looked for.
        QTest::keyClick(area, Qt::Key_Return);
    }
    // Polled while events run, so the idle look-through can reach the wide row.
    QTRY_COMPARE(range(*area), wideWidth);
}

void TextAreaTest::rowsShareOneBaseline_data()
{
    QTest::addColumn<QString>("family");
    // The fonts standing in for the scripts differ in height from these,
    // as far as the machine has them.
    QTest::newRow("serif") << QStringLiteral("Times New Roman");
    QTest::newRow("monospace") << QStringLiteral("DejaVu Sans Mono");
}

// Whatever fonts stand in for the characters of a row, every row is a band
// of the same height and the same baseline: the letter starting each row is
// drawn exactly as in the row of plain Latin.
void TextAreaTest::rowsShareOneBaseline()
{
    QFETCH(QString, family);
    area->setTextFont(QFont(family, 11));
    // Each row starts with "a " and then characters for which other fonts stand in.
    const QStringList rows = {
        QStringLiteral("a Latin"),
        QStringLiteral("a \u6f22\u5b57\u304b\u306a"),
        QStringLiteral("a \U0001F600\U0001F389"),
        QStringLiteral("a \u0645\u0631\u062d\u0628\u0627"),
        QStringLiteral("a \u0928\u092e\u0938\u094d\u0924\u0947"),
        QStringLiteral("a \u0e20\u0e32\u0e29\u0e32\u0e44\u0e17\u0e22"),
        QStringLiteral("a \u01fa\u1ea4\u0176"),
        QStringLiteral("a \u0007b"),
    };
    // The caret waits on a row of its own, away from the letters compared.
    area->setText(rows.join(u'\n') + QStringLiteral("\nend"));
    area->setSelectionStart(area->textLength());
    const QImage shown = area->viewport()->grab().toImage();
    const QRect first = area->characterRect(0);
    // The first row starts at the top edge.
    QCOMPARE(first.y(), 0);
    qsizetype start = 0;
    for (int index = 0; index < rows.size(); ++index) {
        const QRect letter = area->characterRect(start);
        // Each row starts exactly one row height below the one before.
        QCOMPARE(letter.y(), index * first.height());
        QCOMPARE(letter.height(), first.height());
        // The 'a' starting the row is drawn pixel for pixel as in the first row.
        QVERIFY2(shown.copy(letter) == shown.copy(first), qPrintable(rows[index]));
        // The row's units and its LF.
        start += rows[index].size() + 1;
    }
}

// Marks stacked far above and below a letter are cut at the edges of its
// row rather than drawn over the empty rows around it.
void TextAreaTest::tallGlyphsStayInTheirRow()
{
    area->setTextFont(QFont(QStringLiteral("DejaVu Sans"), 12));
    // Row 1 holds an x with 12 marks above and 12 below; rows 0 and 2 are empty.
    area->setText(QStringLiteral("\nx") + QString(12, QChar(0x0301)) + QString(12, QChar(0x0316))
                  + QStringLiteral("\n"));
    // Without focus no caret is drawn to add ink.
    area->clearFocus();
    const QImage shown = area->viewport()->grab().toImage();
    const int height = area->characterRect(0).height();
    const auto inkIn = [&](int row) {
        int ink = 0;
        for (int y = row * height; y < (row + 1) * height; ++y) {
            for (int x = 0; x < shown.width(); ++x)
                ink += qGray(shown.pixel(x, y)) < 128;
        }
        return ink;
    };
    // The x and its marks show in row 1.
    QVERIFY(inkIn(1) > 0);
    // No mark reaches the empty rows around it.
    QCOMPARE(inkIn(0), 0);
    QCOMPARE(inkIn(2), 0);
}

// The selection and the caret fill their row's band, and only that, however
// tall the fonts standing in for some of the row's characters.
void TextAreaTest::selectionAndCaretFillTheBand()
{
    area->setTextFont(QFont(QStringLiteral("DejaVu Sans Mono"), 11));
    // Row 0 is "a ", then characters of other fonts, then the LF at 6; then an empty row and b.
    area->setText(QStringLiteral("a \u6f22\u01fa\u1ea4\u0e20\n\nb"));
    QApplication::setActiveWindow(area);
    QVERIFY(QTest::qWaitForWindowActive(area));
    area->setFocus();
    QVERIFY(area->hasFocus());
    // Anchor 0 and caret 6, the end of row 0.
    area->select(0, 6);
    const QImage shown = area->viewport()->grab().toImage();
    const int height = area->characterRect(0).height();
    const QRgb background = area->backgroundColor().rgb();

    // The blank at 1 is selected, so its centre shows the highlight.
    const QRect blank = area->characterRect(1);
    const QRgb highlight = shown.pixel(blank.center());
    QVERIFY(highlight != background);
    // The highlight goes from the band's top pixel.
    QCOMPARE(shown.pixel(blank.center().x(), 0), highlight);
    // down to its bottom pixel.
    QCOMPARE(shown.pixel(blank.center().x(), height - 1), highlight);
    // The first pixel of row 1 is background: the highlight stops at the band's edge.
    QCOMPARE(shown.pixel(blank.center().x(), height), background);

    // The caret stands at a fraction of a pixel: one of the columns at it.
    const QRgb text = area->textColor().rgb();
    // The caret stands at 6, the end of the selection.
    const int caret = area->characterRect(6).x();
    bool found = false;
    // The column must be the text colour at the band's top and bottom and background just below
    // it.
    for (int x = caret - 1; x <= caret + 1 && !found; ++x)
        found = shown.pixel(x, 0) == text && shown.pixel(x, height - 1) == text && shown.pixel(x, height) == background;
    QVERIFY(found);
}

void TextAreaTest::controlCharactersShowAndStepAsOne_data()
{
    QTest::addColumn<QString>("control");
    QTest::newRow("BEL") << QStringLiteral("\u0007");
    QTest::newRow("ESC") << QStringLiteral("\u001b");
    QTest::newRow("NUL") << QString(QChar(0));
    QTest::newRow("DEL") << QStringLiteral("\u007f");
    QTest::newRow("C1 NEL") << QStringLiteral("\u0085");
    QTest::newRow("C1 CSI") << QStringLiteral("\u009b");
    QTest::newRow("line separator") << QStringLiteral("\u2028");
}

// A control character shows as something as wide as a letter at least,
// and the caret passes it in one step; the text stays as it is.
void TextAreaTest::controlCharactersShowAndStepAsOne()
{
    QFETCH(QString, control);
    const QString text = QStringLiteral("a") + control + QStringLiteral("b");
    area->setText(text);
    changes = 0;
    const QRect cell = area->characterRect(1);
    // The control character's cell is at least as wide as the a.
    QVERIFY(cell.width() >= area->characterRect(0).width());
    // b starts where the control's cell ends, with no overlap.
    QCOMPARE(area->characterRect(2).x(), cell.x() + cell.width());
    // Only the control's cell is grabbed.
    const QImage shown = area->viewport()->grab(cell).toImage();
    bool visible = false;
    for (int y = 0; y < shown.height() && !visible; ++y) {
        for (int x = 0; x < shown.width() && !visible; ++x)
            visible = shown.pixel(x, y) != area->backgroundColor().rgb();
    }
    // Some pixel in the cell differs from the background.
    QVERIFY2(visible, "the control character shows nothing");

    area->setFocus();
    // Three Rights reach 1, 2 and 3: the control is passed in one step.
    for (int step = 1; step <= 3; ++step) {
        QTest::keyClick(area, Qt::Key_Right);
        QCOMPARE(area->selectionStart(), step);
    }
    QCOMPARE(area->text(), text);
    // Showing and passing the control leaves the text alone.
    QCOMPARE(changes, 0);
}

// A composition before a control character pushes its box along with the
// text after it.
void TextAreaTest::controlCharactersMoveAsideForAComposition()
{
    // The caret at 1, before the BEL at 1.
    area->setText(QStringLiteral("a\u0007b"));
    area->setSelectionStart(1);
    // The width of the BEL's box before the composition.
    const int width = area->characterRect(1).width();
    // The composition hides its caret, which would stand at the box.
    QInputMethodEvent composing(QStringLiteral("xyz"), {{QInputMethodEvent::Cursor, 3, 0}});
    QApplication::sendEvent(area, &composing);
    // Where b shows with the composition in place.
    const int after = area->characterRect(2).x();
    // b stands at least one box width past a's start.
    QVERIFY(after >= area->characterRect(0).x() + width);
    // The stretch one box wide just before b, inset a pixel on each side.
    const QImage shown = area->viewport()->grab(QRect(after - width + 1, 0, width - 2, area->characterRect(2).height())).toImage();
    bool visible = false;
    for (int y = 0; y < shown.height() && !visible; ++y) {
        for (int x = 0; x < shown.width() && !visible; ++x)
            visible = shown.pixel(x, y) != area->backgroundColor().rgb();
    }
    // Something is drawn there, so the box moved along with b.
    QVERIFY2(visible, "the control character's box stayed behind");
}

void TextAreaTest::tabsStopEveryHalfInch_data()
{
    QTest::addColumn<QFont>("font");
    QTest::newRow("proportional, small") << QFont(QStringLiteral("DejaVu Sans"), 9);
    QTest::newRow("proportional, large") << QFont(QStringLiteral("DejaVu Sans"), 20);
    QTest::newRow("monospace, small") << QFont(QStringLiteral("DejaVu Sans Mono"), 8);
    QTest::newRow("monospace, large") << QFont(QStringLiteral("DejaVu Sans Mono"), 16);
}

// Tab stops stand every half inch from the text's left edge, whatever the
// font and its size.
void TextAreaTest::tabsStopEveryHalfInch()
{
    QFETCH(QFont, font);
    area->setTextFont(font);
    // b at 2 follows the first tab; c at 5 follows two more tabs.
    area->setText(QStringLiteral("a\tb\t\tc"));
    // Logical dots per inch: the pixels in an inch.
    const qreal inch = area->viewport()->logicalDpiX();
    const int left = area->characterRect(0).x();
    // b starts half an inch in, within a pixel.
    QVERIFY(qAbs(area->characterRect(2).x() - left - inch / 2) <= 1);
    // c starts an inch and a half in: b is narrower than half an inch, so the two tabs after it
    // stop at one inch and at one and a half.
    QVERIFY(qAbs(area->characterRect(5).x() - left - inch * 3 / 2) <= 1);
}

// An input method or an assistive tool asking where each row of a hidden
// area shows, with nothing painted meanwhile, leaves no more rows laid out
// than a painted area keeps: with little memory to spare, every row of a
// long text can be asked for.
void TextAreaTest::rowsAskedOfAHiddenAreaStayBounded()
{
    QStringList lines;
    // 40,000 lines of about 40 units.
    for (int line = 0; line < 40'000; ++line)
        lines << QStringLiteral("line %1 of a text that nobody looks at").arg(line);
    area->setText(lines.join(u'\n'));
    // Hidden, so nothing is painted in between.
    area->hide();
    const int height = area->characterRect(0).height();
    // 32 MiB of room, held till the test's end.
    ResourceLimit limit(RLIMIT_AS, ResourceLimit::addressSpaceWithRoom(32 << 20));
    qsizetype position = 0;
    for (int line = 0; line < lines.size(); ++line) {
        // Each line is one row, so its top is its index times the row height.
        QCOMPARE(area->characterRect(position).y(), line * height);
        // Steps to the next line's start.
        position = area->nextLineStartOf(position);
    }
}

// Rows farther down than int counts pixels stand far below the area, never
// wrapped round above it; a tall font brings them within a small text.
void TextAreaTest::rowsPastIntStandFarBelow()
{
    QFont font = area->textFont();
    // A 4000 pixel tall font.
    font.setPixelSize(4000);
    area->setTextFont(font);
    const int height = area->characterRect(0).height();
    QVERIFY(height >= 4000);
    // About INT_MAX / height + 10 rows: with a height of 4000, 536,880 rows, the last of them more
    // than INT_MAX pixels down.
    const qsizetype rows = qsizetype(INT_MAX) / height + 10;
    // One LF per row.
    area->setText(QString(rows, u'\n'));
    // Rows near the top still stand at their exact positions.
    QCOMPARE(area->characterRect(area->lineStartOf(3)).y(), 3 * height);
    const QRect far = area->characterRect(area->textLength());
    // The last position, past int's range, is placed at kFarthestCoordinate.
    QCOMPARE(far.y(), kFarthestCoordinate);
    // It keeps the row's height.
    QCOMPARE(far.height(), height);
    // The rectangle is not wrapped round: its bottom is below its top.
    QVERIFY(far.bottom() > far.top());
}

void TextAreaTest::layoutsFollowEditsInFront_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<QString>("inserted");
    QTest::addColumn<int>("rows");
    // Lines 0 to 9 are "0 end" to "9 end", then lines of more and more x.
    QTest::newRow("lines added") << 0 << 0 << QStringLiteral("new\nlines\n") << 2;
    QTest::newRow("lines taken away") << 6 << 18 << QString() << -2;
    // 5-6 removes the LF after "0 end", joining it to the next line.
    QTest::newRow("a line joined") << 5 << 6 << QString() << -1;
    QTest::newRow("a line split") << 2 << 2 << QStringLiteral("\n") << 1;
    // An x at 0 adds no row.
    QTest::newRow("a character typed") << 0 << 0 << QStringLiteral("x") << 0;
}

// The rows behind an edit keep their layouts where the edit moved them:
// they show as before, only as many rows further down as the edit added.
void TextAreaTest::layoutsFollowEditsInFront()
{
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(QString, inserted);
    QFETCH(int, rows);
    QStringList lines;
    for (int line = 0; line < 10; ++line)
        lines << QStringLiteral("%1 end").arg(line);
    for (int line = 0; line < 10; ++line)
        lines << QStringLiteral("\tx").repeated(line) + QStringLiteral("end");
    area->setText(lines.join(u'\n'));
    // The first "\tx" is in the line after the plain "end" line; from that line's start on, the
    // rectangles are recorded.
    const int from10 = int(area->lineStartOf(area->find(QStringLiteral("\tx"), 0, FindDirection::Down, Qt::CaseSensitive)));
    QList<QRect> before;
    // Every position from there to the end, the end included.
    for (qsizetype position = from10; position <= area->textLength(); ++position)
        before << area->characterRect(position);
    // Painted once, so the layouts are made before the edit.
    area->repaint();

    area->select(from, to);
    area->replaceSelection(inserted);
    // Back to the top, so positions are compared from the same scroll.
    area->verticalScrollBar()->setValue(0);
    area->repaint();
    // Units added, or removed when negative.
    const int moved = int(inserted.size()) - (to - from);
    const int height = before.first().height();
    for (qsizetype position = from10; position <= area->textLength() - moved; ++position)
        QCOMPARE(area->characterRect(position + moved), before.at(position - from10).translated(0, rows * height));
}

void TextAreaTest::erasingInARowIsOneUndo_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("caret");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("presses");
    QTest::addColumn<QString>("erased");
    // From 9, four Backspaces take "this".
    QTest::newRow("Backspaces") << QStringLiteral("keep this") << 9 << int(Qt::Key_Backspace) << 4
                                << QStringLiteral("keep ");
    // The units erased are kept a byte each while they fit in one, and all
    // two bytes from the first that does not, in front or behind.
    QTest::newRow("Backspaces over letters, then a wide character")
        << QStringLiteral("a\u20ac this") << 7 << int(Qt::Key_Backspace) << 6 << QStringLiteral("a");
    QTest::newRow("Backspaces over a wide character between letters")
        << QStringLiteral("ab\u20accd") << 5 << int(Qt::Key_Backspace) << 4 << QStringLiteral("a");
    QTest::newRow("Deletes over letters, then a wide character")
        << QStringLiteral("this \u20acz") << 0 << int(Qt::Key_Delete) << 6 << QStringLiteral("z");
    QTest::newRow("Deletes over Latin-1, then a surrogate pair")
        << QStringLiteral("\u00e9\U0001F600x") << 0 << int(Qt::Key_Delete) << 2 << QStringLiteral("x");
}

void TextAreaTest::erasingInARowIsOneUndo()
{
    QFETCH(QString, text);
    QFETCH(int, caret);
    QFETCH(int, key);
    QFETCH(int, presses);
    QFETCH(QString, erased);
    area->setText(text);
    area->setSelectionStart(caret);
    area->setFocus();
    for (int i = 0; i < presses; ++i)
        QTest::keyClick(area, Qt::Key(key));
    QCOMPARE(area->text(), erased);
    area->undo();
    // One undo puts back all the erasing.
    QCOMPARE(area->text(), text);
    area->undo();
    // A second undo erases it again.
    QCOMPARE(area->text(), erased);
}

// What an edit takes from a text stored a byte a unit is kept a byte a unit
// for its undo, and the undo puts it back without widening the text: with
// room for the text once more but not twice, deleting all of it and
// undoing that both fit. (The text has no line breaks, whose index an undo
// builds anew.)
void TextAreaTest::undoKeepsTheWidthOfTheText()
{
    // 67,108,864.
    constexpr qsizetype kSize = 64 << 20;
    // "café word " is 10 units, é within Latin-1: 6,710,886 repeats, 67,108,860 units at one byte
    // each.
    const QString text = QStringLiteral("caf\u00e9 word ").repeated(kSize / 10);
    area->setText(text);
    // The whole text is selected.
    area->select(0, area->textLength());
    {
        // Room of 1.5 times the text's length: 100,663,290.
        ResourceLimit limit(RLIMIT_AS, ResourceLimit::addressSpaceWithRoom(text.size() * 3 / 2));
        // Deleting all of it keeps what was taken for the undo.
        area->replaceSelection(QString());
        // Nothing left.
        QCOMPARE(area->textLength(), 0);
        // The undo is made within the same limit.
        area->undo();
    }
    // The whole text is back.
    QCOMPARE(area->text(), text);
}

void TextAreaTest::undoTogglesAndTextEmptiesHistory()
{
    area->setText(QStringLiteral("start"));
    area->setSelectionStart(5);
    // Typed at the end, after "start".
    QTest::keyClicks(area, QStringLiteral(" more"));
    QCOMPARE(area->text(), QStringLiteral("start more"));

    // One undo takes back all five typed characters.
    area->undo();
    QCOMPARE(area->text(), QStringLiteral("start"));
    // A second undo brings them back.
    area->undo();
    QCOMPARE(area->text(), QStringLiteral("start more"));
    // A third takes them away again.
    area->undo();
    QCOMPARE(area->text(), QStringLiteral("start"));

    // A new text empties the history, so the undo after it changes nothing.
    area->setText(QStringLiteral("fresh"));
    area->undo();
    QCOMPARE(area->text(), QStringLiteral("fresh"));
}

void TextAreaTest::windowShortcutsWinOverTheWidget()
{
    QMainWindow window;
    // Owned by the window once set as its central widget.
    auto *text = new PlainTextArea;
    window.setCentralWidget(text);
    QHash<QString, int> triggered;
    // Delete, Cut, Copy, Paste and Select All, each as a shortcut of the window.
    const QList<QKeySequence> keys = {QKeySequence(Qt::Key_Delete), QKeySequence(Qt::CTRL | Qt::Key_X),
                                      QKeySequence(Qt::CTRL | Qt::Key_C), QKeySequence(Qt::CTRL | Qt::Key_V),
                                      QKeySequence(Qt::CTRL | Qt::Key_A)};
    for (const QKeySequence &key : keys) {
        auto *action = new QAction(&window);
        action->setShortcut(key);
        // Counts the triggers of each key.
        connect(action, &QAction::triggered, this, [&triggered, key] { ++triggered[key.toString()]; });
        window.addAction(action);
    }
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    text->setText(QStringLiteral("abcdef"));
    text->setSelectionStart(1);
    text->setFocus();

    // Each key is sent to the area, which has the focus.
    for (const QKeySequence &key : keys)
        QTest::keySequence(text, key);

    for (const QKeySequence &key : keys)
        QCOMPARE(triggered.value(key.toString()), 1);
    // The area did not act on any of the keys: the text and caret stay, and Ctrl+A selected
    // nothing.
    QCOMPARE(text->text(), QStringLiteral("abcdef"));
    QCOMPARE(text->selectionStart(), 1);
    QCOMPARE(text->selectionLength(), 0);
}

void TextAreaTest::ctrlZReachesTheUndo()
{
    QMainWindow window;
    // Here the window has no action, so the keys are the area's.
    auto *text = new PlainTextArea;
    window.setCentralWidget(text);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    text->setFocus();
    // Five letters typed in one run.
    QTest::keyClicks(text, QStringLiteral("typed"));

    // Ctrl+Z takes back the whole run.
    QTest::keySequence(text, QKeySequence(Qt::CTRL | Qt::Key_Z));
    QCOMPARE(text->text(), QString());
    // A second Ctrl+Z brings it back.
    QTest::keySequence(text, QKeySequence(Qt::CTRL | Qt::Key_Z));
    QCOMPARE(text->text(), QStringLiteral("typed"));
}

void TextAreaTest::formattingStartsAsDesignedAndIsKept()
{
    // The default font is Times New Roman 9.75 point, neither bold nor italic.
    QCOMPARE(area->textFont().family(), QStringLiteral("Times New Roman"));
    QCOMPARE(area->textFont().pointSizeF(), 9.75);
    QVERIFY(!area->textFont().bold());
    QVERIFY(!area->textFont().italic());
    // The default background is the palette's Base colour.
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
    // é is one unit, 12 to 13.
    QCOMPARE(text->text(12, 13), QStringLiteral("\u00e9"));

    int start = -1, end = -1;
    // Offset 15 is in the second line, which is given with its break; it starts at 12.
    QCOMPARE(text->textAtOffset(15, QAccessible::LineBoundary, &start, &end),
             QStringLiteral("\u00e9 second word\r\n"));
    QCOMPARE(start, 12);
    // Offset 16 is inside "second", 14-19.
    QCOMPARE(text->textAtOffset(16, QAccessible::WordBoundary, &start, &end), QStringLiteral("second"));
    QCOMPARE(start, 14);

    // Selection number 0, from 2 to 5.
    text->setSelection(0, 2, 5);
    QCOMPARE(area->selectedText(), QStringLiteral("rst"));
    // The cursor is at the selection's end, 5.
    QCOMPARE(text->cursorPosition(), 5);
}

void TextAreaTest::sendInputMethod(const QString &preedit, const ImAttributes &attributes, const QString &commit,
                                   int replacementStart, int replacementLength)
{
    QInputMethodEvent event(preedit, attributes);
    // The commit goes with the preedit in one event.
    event.setCommitString(commit, replacementStart, replacementLength);
    QApplication::sendEvent(area, &event);
}

bool TextAreaTest::focusArea()
{
    // A window that is not active does not give the area real focus.
    area->activateWindow();
    if (!QTest::qWaitForWindowActive(area))
        return false;
    area->setFocus();
    return area->hasFocus();
}

// What an input method commits is one edit: in place of the selection and
// of the span it names around the caret, counted as if the selection were
// gone; one undo takes it back. Its Selection attribute counts from the
// line's start.
void TextAreaTest::inputMethodEventsEdit_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("anchor");
    QTest::addColumn<int>("caret");
    QTest::addColumn<QString>("commit");
    QTest::addColumn<int>("replacementStart");
    QTest::addColumn<int>("replacementLength");
    QTest::addColumn<ImAttributes>("attributes");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<int>("caretAfter");
    QTest::addColumn<int>("selectedAfter");

    // a0 b1 c2 d3 e4 f5.
    const QString six = QStringLiteral("abcdef");
    // "one" 0-2, CR LF 3-4, then "two three" from 5.
    const QString lines = QStringLiteral("one\r\ntwo three");
    // Preedit alone, no commit: nothing changes.
    QTest::newRow("composing alone") << six << 2 << 2 << QString() << 0 << 0 << ImAttributes() << six << 2 << 0;
    // The selection 1-4, "bcd", is replaced; the caret goes after the new character, to 2.
    QTest::newRow("commit replaces the selection") << six << 1 << 4 << QStringLiteral("\u304b") << 0 << 0
                                                   << ImAttributes() << QStringLiteral("a\u304bef") << 2 << 0;
    // From the caret at 4, -2 and 2 take "cd"; X goes in at 2, caret 3.
    QTest::newRow("negative start replaces before the caret") << six << 4 << 4 << QStringLiteral("X") << -2 << 2
                                                              << ImAttributes() << QStringLiteral("abXef") << 3 << 0;
    // -1 and 1 take d, caret at 3.
    QTest::newRow("empty commit erases the span") << six << 4 << 4 << QString() << -1 << 1 << ImAttributes()
                                                  << QStringLiteral("abcef") << 3 << 0;
    // -3 and 1 take b at 1; c and d stay, and the caret stays after d, at 4.
    QTest::newRow("span short of the caret keeps what follows it") << six << 4 << 4 << QStringLiteral("X") << -3 << 1
                                                                   << ImAttributes() << QStringLiteral("aXcdef") << 4
                                                                   << 0;
    // +1 and 1 take d at 3; X goes in there and the caret stays at 2.
    QTest::newRow("span past the caret leaves the caret") << six << 2 << 2 << QStringLiteral("X") << 1 << 1
                                                          << ImAttributes() << QStringLiteral("abcXef") << 2 << 0;
    // The selection 2-4 goes first, then -1 and 1 from the caret at 2 take b: "aXef".
    QTest::newRow("span counts as if the selection were gone") << six << 2 << 4 << QStringLiteral("X") << -1 << 1
                                                               << ImAttributes() << QStringLiteral("aXef") << 2 << 0;
    QTest::newRow("a span that parts a pair takes the whole pair")
        << QStringLiteral("a\U0001F600b") << 3 << 3 << QString() << -1 << 1 << ImAttributes() << QStringLiteral("ab")
        << 1 << 0;
    QTest::newRow("line breaks become the document's") << QStringLiteral("a\nb") << 1 << 1 << QStringLiteral("1\r\n2")
                                                       << 0 << 0 << ImAttributes() << QStringLiteral("a1\n2\nb") << 4
                                                       << 0;
    QTest::newRow("Selection counts from the line's start")
        << lines << 5 << 5 << QString() << 0 << 0 << ImAttributes{{QInputMethodEvent::Selection, 4, 5}} << lines << 14
        << 5;
    QTest::newRow("Selection with the caret before the anchor")
        << lines << 5 << 5 << QString() << 0 << 0 << ImAttributes{{QInputMethodEvent::Selection, 8, -4}} << lines << 9
        << 4;
    QTest::newRow("Selection after a commit")
        << lines << 8 << 8 << QStringLiteral("s") << 0 << 0 << ImAttributes{{QInputMethodEvent::Selection, 0, 0}}
        << QStringLiteral("one\r\ntwos three") << 5 << 0;
}

void TextAreaTest::inputMethodEventsEdit()
{
    QFETCH(QString, text);
    QFETCH(int, anchor);
    QFETCH(int, caret);
    QFETCH(QString, commit);
    QFETCH(int, replacementStart);
    QFETCH(int, replacementLength);
    QFETCH(ImAttributes, attributes);
    QFETCH(QString, expected);
    area->setText(text);
    area->select(anchor, caret);
    changes = 0;

    // Every row sends the preedit "ka" with its commit.
    sendInputMethod(QStringLiteral("ka"), attributes, commit, replacementStart, replacementLength);
    QCOMPARE(area->text(), expected);
    QTEST(int(area->caretPosition()), "caretAfter");
    QTEST(int(area->selectionLength()), "selectedAfter");
    // One change when the commit changed the text.
    QCOMPARE(changes, expected == text ? 0 : 1);
    // The composition that came with it is no part of the text.
    sendInputMethod(QStringLiteral("kak"), {});
    QCOMPARE(area->text(), expected);
    QCOMPARE(changes, expected == text ? 0 : 1);

    area->undo();
    // One undo takes back the commit.
    QCOMPARE(area->text(), text);
}

// The composition shows as the input method marks it: its formats (an
// underline, colours) and its caret, shown or hidden. The composition here
// is blanks in an empty text, so any dark or red pixel is one of its marks.
void TextAreaTest::compositionShowsTheInputMethodsMarks_data()
{
    QTest::addColumn<ImAttributes>("attributes");
    QTest::addColumn<bool>("dark");
    QTest::addColumn<bool>("red");

    // A Cursor attribute of length 0 hides the caret; placed at 3, the composition's end.
    const QInputMethodEvent::Attribute hidden(QInputMethodEvent::Cursor, 3, 0);
    QTextCharFormat underline;
    underline.setUnderlineStyle(QTextCharFormat::SingleUnderline);
    QTextCharFormat redUnderline = underline;
    redUnderline.setUnderlineColor(QColor(255, 0, 0));
    QTextCharFormat redBackground;
    redBackground.setBackground(QColor(255, 0, 0));
    // The format covers all three units of the composition.
    const auto format = [](const QTextCharFormat &format) {
        return QInputMethodEvent::Attribute(QInputMethodEvent::TextFormat, 0, 3, format);
    };

    QTest::newRow("caret hidden") << ImAttributes{hidden} << false << false;
    // A Cursor length of 1 shows the caret, at 1.
    QTest::newRow("caret shown inside") << ImAttributes{{QInputMethodEvent::Cursor, 1, 1}} << true << false;
    // With no Cursor attribute the caret shows.
    QTest::newRow("caret shown by default") << ImAttributes() << true << false;
    // A plain underline is dark.
    QTest::newRow("underline") << ImAttributes{hidden, format(underline)} << true << false;
    // An underline in red: red and nothing dark, with the caret hidden.
    QTest::newRow("underline colour") << ImAttributes{hidden, format(redUnderline)} << false << true;
    // A red background: red and nothing dark.
    QTest::newRow("background") << ImAttributes{hidden, format(redBackground)} << false << true;
}

void TextAreaTest::compositionShowsTheInputMethodsMarks()
{
    QFETCH(ImAttributes, attributes);
    QVERIFY(focusArea());
    // A caret that does not blink, so what is drawn does not depend on time.
    QStyleHints *hints = QGuiApplication::styleHints();
    const int flashTime = hints->cursorFlashTime();
    hints->setCursorFlashTime(0);
    const auto restore = qScopeGuard([&] { hints->setCursorFlashTime(flashTime); });

    // Three blanks as preedit, so no glyph adds ink.
    sendInputMethod(QStringLiteral("   "), attributes);
    const QImage shown = area->viewport()->grab().toImage();
    bool dark = false;
    bool red = false;
    for (int y = 0; y < shown.height(); ++y) {
        for (int x = 0; x < shown.width(); ++x) {
            const QColor pixel = shown.pixelColor(x, y);
            // Dark: every channel below 96.
            dark = dark || qMax(qMax(pixel.red(), pixel.green()), pixel.blue()) < 96;
            // Red: a high red channel with green and blue low.
            red = red || (pixel.red() > 160 && pixel.green() < 96 && pixel.blue() < 96);
        }
    }
    QTEST(dark, "dark");
    QTEST(red, "red");
    // The composition is not text.
    QCOMPARE(area->text(), QString());
    // And it raises no change.
    QCOMPARE(changes, 0);
}

// The caret, and the candidate window with it, stands where the input method
// puts it in the composition; the text after the caret shows after the
// composition; the caret the text keeps is before it.
void TextAreaTest::compositionCaretIsWhereTheInputMethodPutsIt()
{
    area->setText(QStringLiteral("ab"));
    area->setSelectionStart(1);
    // The caret rectangle with no composition, at 1.
    const QRect before = query(Qt::ImCursorRectangle).toRect();
    QList<int> xs;
    for (int position = 0; position <= 3; ++position) {
        // The caret placed at each position in "xyz", 0 to 3.
        sendInputMethod(QStringLiteral("xyz"), {{QInputMethodEvent::Cursor, position, 1}});
        xs.append(query(Qt::ImCursorRectangle).toRect().x());
        // The caret the text keeps stays at 1.
        QCOMPARE(query(Qt::ImCursorPosition).toInt(), 1);
        // The text the input method sees does not include the composition.
        QCOMPARE(query(Qt::ImSurroundingText).toString(), QStringLiteral("ab"));
    }
    // At position 0 of the composition the caret is where it was before it.
    QCOMPARE(xs.first(), before.x());
    for (int i = 1; i < xs.size(); ++i)
        QVERIFY2(xs[i] > xs[i - 1], qPrintable(QStringLiteral("caret x %1 then %2").arg(xs[i - 1]).arg(xs[i])));
    // The xs are in widget coordinates and characterRect in viewport ones, hence the viewport's x;
    // b shows after the composition's caret.
    QVERIFY(area->characterRect(2).x() > xs.last() - area->viewport()->x());

    // A hidden caret at 2 still gives its rectangle at 2.
    sendInputMethod(QStringLiteral("xyz"), {{QInputMethodEvent::Cursor, 2, 0}});
    QCOMPARE(query(Qt::ImCursorRectangle).toRect().x(), xs[2]);
    // An empty event ends the composition; the caret rectangle is the one from before.
    sendInputMethod(QString(), {});
    QCOMPARE(query(Qt::ImCursorRectangle).toRect(), before);
}

// A click or a move of the focus while composing finishes the composition
// before anything else: the input method is asked to commit it, and when it
// does not (none does here), it is dropped, so nothing stale stays on the
// screen and the next commit lands where the caret is shown.
void TextAreaTest::clickOrFocusChangeFinishesComposition_data()
{
    QTest::addColumn<bool>("click");
    QTest::addColumn<int>("caretAfter");
    // A click at 8 moves the caret there.
    QTest::newRow("click") << true << 8;
    // Moving the focus away leaves the caret at 2.
    QTest::newRow("focus moves away") << false << 2;
}

void TextAreaTest::clickOrFocusChangeFinishesComposition()
{
    QFETCH(bool, click);
    QFETCH(int, caretAfter);
    area->setText(QStringLiteral("alpha beta"));
    area->setSelectionStart(2);
    QVERIFY(focusArea());
    // Where the character at 3 shows with no composition.
    const QRect after = area->characterRect(3);
    // The left part of the character at 8, halfway down.
    const QPoint clicked = area->characterRect(8).topLeft() + QPoint(1, area->characterRect(8).height() / 2);
    changes = 0;

    sendInputMethod(QStringLiteral("ka"), {});
    // The composition pushes the character at 3 to the right.
    QVERIFY(area->characterRect(3).x() > after.x());
    if (click)
        QTest::mouseClick(area->viewport(), Qt::LeftButton, {}, clicked);
    else
        area->clearFocus();
    // Afterwards the character at 3 is back where it was: the composition is gone.
    QCOMPARE(area->characterRect(3), after);
    // The dropped composition never entered the text.
    QCOMPARE(area->text(), QStringLiteral("alpha beta"));
    QCOMPARE(int(area->caretPosition()), caretAfter);
    // Finishing the composition raised no change.
    QCOMPARE(changes, 0);

    // A commit on its own lands at the caret.
    sendInputMethod(QString(), {}, QStringLiteral("X"));
    // The X goes in at caretAfter.
    QCOMPARE(area->text(), QString(QStringLiteral("alpha beta")).insert(caretAfter, u'X'));
    // The commit counts once.
    QCOMPARE(changes, 1);
}

// The input method hears of every edit and caret move, so its candidate
// window and what it knows of the text never lag behind.
void TextAreaTest::editsAndCaretMovesTellTheInputMethod()
{
    area->setText(QStringLiteral("one two"));
    area->setSelectionStart(7);
    QVERIFY(focusArea());
    // Counts the times the input method is told the caret rectangle changed.
    QSignalSpy told(QGuiApplication::inputMethod(), &QInputMethod::cursorRectangleChanged);
    const QList<std::pair<const char *, std::function<void()>>> steps = {
        {"typing", [this] { QTest::keyClick(area, Qt::Key_S); }},
        {"Backspace", [this] { QTest::keyClick(area, Qt::Key_Backspace); }},
        {"caret key", [this] { QTest::keyClick(area, Qt::Key_Left); }},
        {"composing", [this] { sendInputMethod(QStringLiteral("ka"), {}); }},
        {"commit", [this] { sendInputMethod(QString(), {}, QStringLiteral("X")); }},
        {"replacing the selection", [this] { area->replaceSelection(QStringLiteral("Y")); }},
        {"undo", [this] { area->undo(); }},
        {"new text", [this] { area->setText(QStringLiteral("new")); }},
    };
    for (const auto &[name, step] : steps) {
        // Each step is checked on its own.
        told.clear();
        step();
        // The step's name is printed if the input method heard nothing.
        QVERIFY2(!told.isEmpty(), name);
    }
}

// Every query Qt's own text widgets answer, on a short line: positions count
// from the line's start, the absolute one from the text's start, and a
// point asks what stands there.
void TextAreaTest::inputMethodQueriesAnswer()
{
    // Line "two three" starts at 5.
    area->setText(QStringLiteral("one\r\ntwo three"));
    // Anchor 13, caret 9: "thre" selected, with the caret at the front.
    area->select(13, 9);
    // The viewport's offset inside the area, for rectangles in the area's coordinates.
    const QPoint offset = area->viewport()->pos();

    QCOMPARE(query(Qt::ImEnabled), QVariant(true));
    QCOMPARE(query(Qt::ImReadOnly), QVariant(false));
    QVERIFY(query(Qt::ImHints).toInt() & Qt::ImhMultiLine);
    QCOMPARE(query(Qt::ImFont).value<QFont>(), area->textFont());
    QVERIFY(!query(Qt::ImMaximumTextLength).isValid());
    // The surrounding text is the caret's line only, without its break.
    QCOMPARE(query(Qt::ImSurroundingText).toString(), QStringLiteral("two three"));
    // 9 is 4 into the line.
    QCOMPARE(query(Qt::ImCursorPosition).toInt(), 4);
    // 13 is 8 into the line.
    QCOMPARE(query(Qt::ImAnchorPosition).toInt(), 8);
    QCOMPARE(query(Qt::ImCurrentSelection).toString(), QStringLiteral("thre"));
    // The absolute position counts from the text's start.
    QCOMPARE(query(Qt::ImAbsolutePosition).toInt(), 9);
    // Without an argument, all the text before the caret, from the text's start.
    QCOMPARE(query(Qt::ImTextBeforeCursor).toString(), QStringLiteral("one\r\ntwo "));
    QCOMPARE(query(Qt::ImTextAfterCursor).toString(), QStringLiteral("three"));
    // With 2, the two units before the caret.
    QCOMPARE(query(Qt::ImTextBeforeCursor, 2).toString(), QStringLiteral("o "));
    // With 2, the two units after it.
    QCOMPARE(query(Qt::ImTextAfterCursor, 2).toString(), QStringLiteral("th"));
    // The caret rectangle is the character rectangle moved by the viewport's offset.
    QCOMPARE(query(Qt::ImCursorRectangle).toRect().topLeft(), area->characterRect(9).topLeft() + offset);
    QCOMPARE(query(Qt::ImAnchorRectangle).toRect().topLeft(), area->characterRect(13).topLeft() + offset);
    const QRect clip = query(Qt::ImInputItemClipRectangle).toRect();
    QVERIFY(!clip.isEmpty());
    QVERIFY(area->rect().contains(clip));
    // The clip rectangle holds the caret.
    QVERIFY(clip.contains(query(Qt::ImCursorRectangle).toRect()));

    // The character at 11, the r of "three".
    const QRect character = area->characterRect(11);
    // A point on its left half, in the area's coordinates.
    const QPointF point = character.translated(offset).topLeft() + QPointF(1, character.height() / 2);
    // 11 is 6 into its line.
    QCOMPARE(query(Qt::ImCursorPosition, point).toInt(), 6);
    QCOMPARE(query(Qt::ImAbsolutePosition, point).toInt(), 11);
    // Input methods reach the form with an argument through the focus object.
    QVERIFY(focusArea());
    // The same query answered through the focus object.
    QCOMPARE(QGuiApplication::inputMethod()->queryFocusObject(Qt::ImCursorPosition, point).toInt(), 6);
}

// On a line of 20,000 units the input method sees a bounded stretch around
// the caret, cut between characters, and every position it is given counts
// from that stretch's start. The line mixes surrogate pairs and combining
// marks so that a cut anywhere else would show.
void TextAreaTest::longLineQueriesAnswerAroundTheCaret()
{
    QString line = QStringLiteral("ab");
    // Each piece is an emoji of two units, e, a combining acute and a blank: 5 units.
    while (line.size() < 20000)
        line += QStringLiteral("\U0001F600e\u0301 ");
    const QString text = QStringLiteral("first\r\n") + line + QStringLiteral("\r\nlast");
    area->setText(text);
    // A cut at a low half or a mark would part a character.
    const auto cutInside = [](const QString &text, qsizetype at) {
        return at > 0 && at < text.size() && (text.at(at).isLowSurrogate() || text.at(at).isMark());
    };

    // Near the start, in the middle, and near the end of the line.
    for (const int inLine : {5, 10000, 12500, 15000, 19990}) {
        // 7 is the long line's start.
        area->setSelectionStart(7 + inLine);
        const qsizetype caret = area->caretPosition();
        const QString surrounding = query(Qt::ImSurroundingText).toString();
        const int position = query(Qt::ImCursorPosition).toInt();
        // The stretch starts at the caret less the caret's position in it.
        const qsizetype start = caret - position;
        // The stretch is the text from that start.
        QCOMPARE(surrounding, text.mid(start, surrounding.size()));
        // Less than half the line: bounded.
        QVERIFY(surrounding.size() < line.size() / 2);
        // At least 1000 units before the caret, or all the line there is before it.
        QVERIFY(position >= qMin(inLine, 1000));
        // At least 1000 after, or the rest of the line.
        QVERIFY(surrounding.size() - position >= qMin(line.size() - inLine, 1000));
        QVERIFY(!cutInside(text, start));
        QVERIFY(!cutInside(text, start + surrounding.size()));
        // The absolute position is still counted from the text's start.
        QCOMPARE(query(Qt::ImAbsolutePosition).toInt(), caret);

        // Five units back from the caret, with the caret at the end.
        area->select(caret - 5, caret);
        // The anchor counts from the stretch's start too.
        QCOMPARE(query(Qt::ImAnchorPosition).toInt(), position - 5);
        QCOMPARE(query(Qt::ImCurrentSelection).toString(), surrounding.mid(position - 5, 5));

        // Text before the caret without an argument.
        const QString before = query(Qt::ImTextBeforeCursor).toString();
        // At least 1024 units, or all of the text before the caret.
        QVERIFY(before.size() >= qMin(inLine + 7, 1024));
        // It ends at the caret.
        QCOMPARE(before, text.mid(caret - before.size(), before.size()));
        QVERIFY(!cutInside(text, caret - before.size()));
    }
}

void TextAreaTest::accessibleLinesAreRowsAndWordsAreFoundNearby()
{
    // A line of three rows and a bit, of words of five letters and a space:
    // each row ends after the last blank that fits.
    constexpr int kRow = int(TextRows::kRowLength);
    // The row length rounded down to a multiple of 5: with "word " repeated, each row ends after
    // its last blank there.
    constexpr int kSeam = kRow - kRow % 5;
    // Three rows and at least 10 units more.
    QString longLine;
    while (longLine.size() < 3 * kRow + 10)
        longLine += QStringLiteral("word ");
    area->setText(QStringLiteral("short\r\n") + longLine + QStringLiteral("\r\nend"));
    // After "short" and CR LF.
    const int lineStart = 7;
    const int lineEnd = lineStart + int(longLine.size());
    QAccessibleTextInterface *text = QAccessible::queryAccessibleInterface(area)->textInterface();

    int start = -1, end = -1;
    // An offset in the second row of the long line.
    text->textAtOffset(lineStart + kSeam + 5, QAccessible::LineBoundary, &start, &end);
    // That row is from one seam to the next.
    QCOMPARE(start, lineStart + kSeam);
    QCOMPARE(end, lineStart + 2 * kSeam);
    // The last row holds the line's break; the row before a seam ends there.
    text->textAtOffset(lineEnd - 1, QAccessible::LineBoundary, &start, &end);
    QCOMPARE(start, lineStart + 3 * kSeam);
    // It runs on to the line's end and takes its CR LF, 2 units.
    QCOMPARE(end, lineEnd + 2);
    // The line before the seam is the first row.
    text->textBeforeOffset(lineStart + kSeam, QAccessible::LineBoundary, &start, &end);
    QCOMPARE(start, lineStart);
    QCOMPARE(end, lineStart + kSeam);
    // Past the long line's end: "end", from after its CR LF.
    text->textAfterOffset(lineEnd, QAccessible::LineBoundary, &start, &end);
    QCOMPARE(start, lineEnd + 2);
    QCOMPARE(end, lineEnd + 5);
    // A paragraph is the whole line, with its break.
    text->textAtOffset(lineStart + 3, QAccessible::ParagraphBoundary, &start, &end);
    QCOMPARE(start, lineStart);
    QCOMPARE(end, lineEnd + 2);

    // Deep in the long line a word is the word, and the neighbours fit.
    const int wordStart = lineStart + 5 * (2 * kRow / 5 + 1);
    const int inWord = wordStart + 1;
    // The word is found in a line of three rows and more.
    QCOMPARE(text->textAtOffset(inWord, QAccessible::WordBoundary, &start, &end), QStringLiteral("word"));
    QCOMPARE(start, wordStart);
    // After the word is the blank.
    QCOMPARE(text->textAfterOffset(inWord, QAccessible::WordBoundary, &start, &end), QStringLiteral(" "));
    // The unit at inWord.
    QCOMPARE(text->textAtOffset(inWord, QAccessible::CharBoundary, &start, &end), QStringLiteral("o"));

    // A line with no boundary for megabytes answers with a piece near the offset.
    area->setText(QString(4 << 20, u'x'));
    // An offset in its middle.
    const QString piece = text->textAtOffset(2 << 20, QAccessible::SentenceBoundary, &start, &end);
    // The piece holds the offset.
    QVERIFY(start <= (2 << 20) && end > (2 << 20));
    // At most two rows long.
    QVERIFY(piece.size() <= 2 * kRow);
}

void TextAreaTest::accessibilityEventsFollowEveryChange_data()
{
    QTest::addColumn<AreaAction>("setup");
    QTest::addColumn<AreaAction>("action");
    QTest::addColumn<QStringList>("events");

    const QString text = QStringLiteral("abcd");
    // Typing at 1: the insertion, then the caret; no selection event, as nothing was selected.
    QTest::newRow("typing") << holding(text, 1, 1) << pressing(QKeySequence(Qt::Key_X))
                            << QStringList{"insert 1 x", "caret 2"};
    // Backspace at 2 takes b at 1.
    QTest::newRow("Backspace") << holding(text, 2, 2) << pressing(QKeySequence(Qt::Key_Backspace))
                               << QStringList{"remove 1 b", "caret 1"};
    // Shift+Right from 1: the caret then the selection 1-2.
    QTest::newRow("Shift+Right selects") << holding(text, 1, 1) << pressing(QKeySequence(Qt::SHIFT | Qt::Key_Right))
                                         << QStringList{"caret 2", "select 1 2"};
    QTest::newRow("Shift+Left selects backwards")
        << holding(text, 3, 2) << pressing(QKeySequence(Qt::SHIFT | Qt::Key_Left))
        << QStringList{"caret 1", "select 3 1"};
    // The caret goes from 3 to the selection's start, 1, and the selection becomes empty there.
    QTest::newRow("Left collapses to the start") << holding(text, 1, 3) << pressing(QKeySequence(Qt::Key_Left))
                                                 << QStringList{"caret 1", "select 1 1"};
    // The caret is already at 3, so only the selection event comes.
    QTest::newRow("Right collapses where the caret is")
        << holding(text, 1, 3) << pressing(QKeySequence(Qt::Key_Right)) << QStringList{"select 3 3"};
    // At the end Right moves nothing, so nothing is told.
    QTest::newRow("Right at the end moves nothing") << holding(text, 4, 4) << pressing(QKeySequence(Qt::Key_Right))
                                                    << QStringList();
    QTest::newRow("typing over a selection")
        << holding(text, 3, 1) << pressing(QKeySequence(Qt::Key_X))
        << QStringList{"update 1 bc>x", "caret 2", "select 2 2"};
    QTest::newRow("retyping the selected character")
        << holding(text, 1, 2) << pressing(QKeySequence(Qt::Key_B)) << QStringList{"select 2 2"};
    QTest::newRow("undo") << AreaAction([](PlainTextArea *area) {
        holding(QStringLiteral("abcd"), 1, 3)(area);
        QTest::keyClick(area, Qt::Key_X);
    }) << AreaAction(&PlainTextArea::undo) << QStringList{"update 1 x>bc", "caret 3"};
    QTest::newRow("setText") << holding(text, 1, 3)
                             << AreaAction([](PlainTextArea *area) { area->setText(QStringLiteral("new")); })
                             << QStringList{"update 0 abcd>new", "caret 0", "select 0 0"};
    QTest::newRow("setText on an empty area")
        << holding(QString(), 0, 0) << AreaAction([](PlainTextArea *area) { area->setText(QStringLiteral("new")); })
        << QStringList{"insert 0 new", "caret 0"};
    QTest::newRow("setText to nothing")
        << holding(text, 4, 4) << AreaAction([](PlainTextArea *area) { area->setText(QString()); })
        << QStringList{"remove 0 abcd", "caret 0"};
    QTest::newRow("replaceSelection") << holding(text, 0, 2) << AreaAction([](PlainTextArea *area) {
        // "ab" replaced by Z, then the caret and the selection at 1.
        area->replaceSelection(QStringLiteral("Z"));
    }) << QStringList{"update 0 ab>Z", "caret 1", "select 1 1"};
    QTest::newRow("a tool's selection") << holding(text, 0, 0) << AreaAction([](PlainTextArea *area) {
        // A tool's selection from 3 to 1 is told like one made by keys.
        QAccessible::queryAccessibleInterface(area)->textInterface()->setSelection(0, 3, 1);
    }) << QStringList{"caret 1", "select 3 1"};
    QTest::newRow("a tool's insertion") << holding(text, 0, 0) << AreaAction([](PlainTextArea *area) {
        // An insertion at 2 puts the caret after it, at 5.
        editableText(area)->insertText(2, QStringLiteral("ins"));
    }) << QStringList{"insert 2 ins", "caret 5"};
}

void TextAreaTest::accessibilityEventsFollowEveryChange()
{
    QFETCH(AreaAction, setup);
    QFETCH(AreaAction, action);
    setup(area);
    // Set after the setup, so only the action's events are recorded.
    TextAreaAccessible::setUpdateHandler(recordEvent);
    action(area);
    QTEST(toldEvents, "events");
}

void TextAreaTest::accessibleEditsTakeTheEditPath_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<AreaAction>("edit");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<int>("caret");

    const QString words = QStringLiteral("one two");
    const auto inserting = [](int offset, const QString &text) {
        return AreaAction([offset, text](PlainTextArea *area) { editableText(area)->insertText(offset, text); });
    };
    const auto deleting = [](int start, int end) {
        return AreaAction([start, end](PlainTextArea *area) { editableText(area)->deleteText(start, end); });
    };
    // A comma at 3, caret after it at 4.
    QTest::newRow("insertText") << words << inserting(3, QStringLiteral(",")) << QStringLiteral("one, two") << 4;
    QTest::newRow("insertText takes the document's break")
        << QStringLiteral("a\r\nb") << inserting(1, QStringLiteral("x\ny")) << QStringLiteral("ax\r\ny\r\nb") << 5;
    // 99 is past the end, 7: appended there.
    QTest::newRow("insertText beyond the end appends") << words << inserting(99, QStringLiteral("!"))
                                                       << QStringLiteral("one two!") << 8;
    // 3 to 7 removes " two".
    QTest::newRow("deleteText") << words << deleting(3, 7) << QStringLiteral("one") << 3;
    // A span given backwards is the same span.
    QTest::newRow("deleteText of a span backwards") << words << deleting(7, 3) << QStringLiteral("one") << 3;
    // An end of -1 means the text's end.
    QTest::newRow("deleteText to the end (-1)") << words << deleting(3, -1) << QStringLiteral("one") << 3;
    QTest::newRow("deleteText never splits a surrogate pair")
        << QStringLiteral("a\U0001F600b") << deleting(2, 4) << QStringLiteral("a") << 1;
    QTest::newRow("replaceText") << words << AreaAction([](PlainTextArea *area) {
        // "one" replaced by "two", caret after it at 3.
        editableText(area)->replaceText(0, 3, QStringLiteral("two"));
    }) << QStringLiteral("two two") << 3;
}

void TextAreaTest::accessibleEditsTakeTheEditPath()
{
    QFETCH(QString, text);
    QFETCH(AreaAction, edit);
    area->setText(text);
    // The edits below need the editable interface.
    QVERIFY(editableText(area));
    changes = 0;

    edit(area);
    QTEST(area->text(), "expected");
    QTEST(int(area->caretPosition()), "caret");
    // A tool's edit raises one change, like a typed one.
    QCOMPARE(changes, 1);

    area->undo();
    // And one undo takes it back.
    QCOMPARE(area->text(), text);
    // The undo is a change too.
    QCOMPARE(changes, 2);
}

// Runs every private slot of TextAreaTest under a QApplication.
QTEST_MAIN(TextAreaTest)
#include "tst_textarea.moc"
