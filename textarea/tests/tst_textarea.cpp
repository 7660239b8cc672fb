#include "textarea/PlainTextArea.h"
#include "ResourceLimit.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QMainWindow>
#include <QRandomGenerator>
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

    void rowsShareOneBaseline_data();
    void rowsShareOneBaseline();
    void tallGlyphsStayInTheirRow();
    void selectionAndCaretFillTheBand();
    void controlCharactersShowAndStepAsOne_data();
    void controlCharactersShowAndStepAsOne();
    void tabsStopEveryHalfInch_data();
    void tabsStopEveryHalfInch();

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
    QCOMPARE(first.y(), 0);
    qsizetype start = 0;
    for (int index = 0; index < rows.size(); ++index) {
        const QRect letter = area->characterRect(start);
        QCOMPARE(letter.y(), index * first.height());
        QCOMPARE(letter.height(), first.height());
        QVERIFY2(shown.copy(letter) == shown.copy(first), qPrintable(rows[index]));
        start += rows[index].size() + 1;
    }
}

// Marks stacked far above and below a letter are cut at the edges of its
// row rather than drawn over the empty rows around it.
void TextAreaTest::tallGlyphsStayInTheirRow()
{
    area->setTextFont(QFont(QStringLiteral("DejaVu Sans"), 12));
    area->setText(QStringLiteral("\nx") + QString(12, QChar(0x0301)) + QString(12, QChar(0x0316))
                  + QStringLiteral("\n"));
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
    QVERIFY(inkIn(1) > 0);
    QCOMPARE(inkIn(0), 0);
    QCOMPARE(inkIn(2), 0);
}

// The selection and the caret fill their row's band, and only that, however
// tall the fonts standing in for some of the row's characters.
void TextAreaTest::selectionAndCaretFillTheBand()
{
    area->setTextFont(QFont(QStringLiteral("DejaVu Sans Mono"), 11));
    area->setText(QStringLiteral("a \u6f22\u01fa\u1ea4\u0e20\n\nb"));
    QApplication::setActiveWindow(area);
    QVERIFY(QTest::qWaitForWindowActive(area));
    area->setFocus();
    QVERIFY(area->hasFocus());
    area->select(0, 6);
    const QImage shown = area->viewport()->grab().toImage();
    const int height = area->characterRect(0).height();
    const QRgb background = area->backgroundColor().rgb();

    const QRect blank = area->characterRect(1);
    const QRgb highlight = shown.pixel(blank.center());
    QVERIFY(highlight != background);
    QCOMPARE(shown.pixel(blank.center().x(), 0), highlight);
    QCOMPARE(shown.pixel(blank.center().x(), height - 1), highlight);
    QCOMPARE(shown.pixel(blank.center().x(), height), background);

    // The caret stands at a fraction of a pixel: one of the columns at it.
    const QRgb text = area->textColor().rgb();
    const int caret = area->characterRect(6).x();
    bool found = false;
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
    QVERIFY(cell.width() >= area->characterRect(0).width());
    QCOMPARE(area->characterRect(2).x(), cell.x() + cell.width());
    const QImage shown = area->viewport()->grab(cell).toImage();
    bool visible = false;
    for (int y = 0; y < shown.height() && !visible; ++y) {
        for (int x = 0; x < shown.width() && !visible; ++x)
            visible = shown.pixel(x, y) != area->backgroundColor().rgb();
    }
    QVERIFY2(visible, "the control character shows nothing");

    area->setFocus();
    for (int step = 1; step <= 3; ++step) {
        QTest::keyClick(area, Qt::Key_Right);
        QCOMPARE(area->selectionStart(), step);
    }
    QCOMPARE(area->text(), text);
    QCOMPARE(changes, 0);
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
    area->setText(QStringLiteral("a\tb\t\tc"));
    const qreal inch = area->viewport()->logicalDpiX();
    const int left = area->characterRect(0).x();
    QVERIFY(qAbs(area->characterRect(2).x() - left - inch / 2) <= 1);
    QVERIFY(qAbs(area->characterRect(5).x() - left - inch * 3 / 2) <= 1);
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
