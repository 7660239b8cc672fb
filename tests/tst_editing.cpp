/*
 * Qt Test cases for the editing commands, for the font and colour choosers, and for the Qt
 * clipboard and keystroke adapters, ending with the Undo, Redo and Del paths through a real frmSDI
 * window. Most cases run a command against a FakeEditor, whose parts record focus calls, dialogs,
 * message boxes and sent keys. A few run the same command on a real PlainTextArea wrapped in
 * QtTextArea. Text and selection are written in a marked notation: hold loads a document from it
 * and marked reads the area back, so each case compares two short strings. Every test builds its
 * own editor or window.
 */
#include "editing/EditingCommands.h"
#include "editing/FontAndColor.h"
#include "fakes/FakeEditor.h"
#include "platform/QtClipboard.h"
#include "platform/QtKeystrokeSender.h"
#include "platform/QtTextArea.h"
#include "textarea/PlainTextArea.h"
#include "window/frmSDI.h"

#include <QAction>
#include <QClipboard>
#include <QImage>
#include <QLineEdit>
#include <QMimeData>
#include <QStandardPaths>
#include <QtTest>

#include <memory>

namespace {

using Command = void (*)(EditorContext &);

// A widget that records the keys it is given, as "press Ctrl+Z".
class KeyRecorder : public QWidget
{
public:
    // Strong focus lets setFocus give this widget the keyboard, so queued key events are delivered
    // to it.
    explicit KeyRecorder(QWidget *parent) : QWidget(parent) { setFocusPolicy(Qt::StrongFocus); }

    // One entry per key event, in arrival order: "press " or "release " followed by the key
    // combination's text.
    QStringList keys;

protected:
    // Returning true marks press and release as handled, so neither reaches the parent window.
    // Every other event goes to the base class unchanged.
    bool event(QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
            const auto *key = static_cast<QKeyEvent *>(event);
            keys.append((event->type() == QEvent::KeyPress ? QStringLiteral("press ") : QStringLiteral("release "))
                        + QKeySequence(key->keyCombination()).toString());
            return true;
        }
        return QWidget::event(event);
    }
};

// A document, unmodified, holding a text with a selection: the selected
// part in brackets, the caret as "|", so "ab[cd]" selects "cd" and "a|b"
// puts the caret after "a".
void hold(FakeEditor &editor, const QString &marked)
{
    // The marked string holds either one '|' or one '[' ... ']' pair; the caret marker is looked
    // for first.
    TextArea &area = editor.context.txtNote;
    QString text = marked;
    qsizetype start = text.indexOf(u'|');
    qsizetype length = 0;
    if (start >= 0) {
        text.remove(start, 1);
    } else {
        // Worked example "ab[cd]": start is 2 and ']' is at 5, so length is 5 - 2 - 1 = 2.
        // Removing at 2 gives "abcd]", then removing at 2 + 2 = 4 drops the ']', leaving "abcd".
        start = text.indexOf(u'[');
        length = text.indexOf(u']') - start - 1;
        text.remove(start, 1).remove(start + length, 1);
    }
    // The text is set before the selection, so start and length index into the new text.
    area.SetText(text);
    area.SetSelStart(start);
    area.SetSelLength(length);
    // This is cleared last, so loading the text is not counted as an edit and each case sees only
    // what its command changed.
    editor.context.document.DocumentModified = false;
}

// The inverse of hold: for text "abcd", start 2, length 2, this gives "ab[cd]"; with length 0 at 1
// it gives "a|bcd".
QString marked(const TextArea &area)
{
    QString text = area.Text();
    const qsizetype start = area.SelStart();
    if (area.SelLength() == 0)
        return text.insert(start, u'|');
    // The ']' is inserted first, at the end of the selection, so start still points at the right
    // place for the '['.
    return text.insert(start + area.SelLength(), u']').insert(start, u'[');
}

} // namespace

class tst_editing : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void deleteForward_data();
    void deleteForward();
    void copyAndCut_data();
    void copyAndCut();
    void heldClipboardLosesNothing_data();
    void heldClipboardLosesNothing();
    void paste_data();
    void paste();
    void selectAll_data();
    void selectAll();
    void timeDate_data();
    void timeDate();
    void undoSendsTheKeyAndFocuses();

    void fontOrColourNotChosen_data();
    void fontOrColourNotChosen();
    void mixedSelectionAppliesNothing();
    void confirmedFontStylesTheWholeText();
    void colourDialogAfterAFontChoice();
    void fontAndColourLeaveTheRealAreaUnmodified();

    void qtKeystrokeSenderTypesIntoTheFocusOfLater();
    void qtClipboardTakesAndGivesPlainText();
    void qtClipboardWithoutTextGivesEmpty();

    void windowUndoAndRedo_data();
    void windowUndoAndRedo();
    void delTypedInTheTextAreaDeletesOnce();
};

void tst_editing::initTestCase()
{
    // Test mode sends QStandardPaths locations to test-only directories, so windows built here do
    // not read or write the user's real files.
    QStandardPaths::setTestModeEnabled(true);
}

void tst_editing::deleteForward_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");
    QTest::newRow("caret at the end") << "ab|" << "ab|";
    QTest::newRow("empty text") << "|" << "|";
    // CR LF counts as one step: a single delete removes both characters.
    QTest::newRow("before CR LF, the pair as one") << "ab|\r\ncd" << "ab|cd";
    QTest::newRow("before another character") << "a|bc" << "a|c";
    QTest::newRow("before LF") << "a|\nb" << "a|b";
    QTest::newRow("before a lone CR, the CR alone") << "a|\rb" << "a|b";
    QTest::newRow("before a CR at the end") << "a|\r" << "a|";
    QTest::newRow("before a character of two halves") << "a|\U0001F600b" << "a|b";
    // Four regional indicators make two flags, and only the first pair is removed.
    QTest::newRow("before a flag, all of it") << "a|\U0001F1E9\U0001F1EA\U0001F1EB\U0001F1F7"
                                             << "a|\U0001F1EB\U0001F1F7";
    QTest::newRow("before a joined family, all of it") << "a|\U0001F468\u200D\U0001F469\u200D\U0001F467\u200D\U0001F466b"
                                                      << "a|b";
    QTest::newRow("before a letter with combining marks, all of it") << "a|e\u0301\u0323b" << "a|b";
    // A selection is deleted exactly as it stands, even when it splits a CR LF pair.
    QTest::newRow("a selection starting with CR, exactly it") << "ab[\r]\ncd" << "ab|\ncd";
    QTest::newRow("a selection across a line break") << "a[b\r\nc]d" << "a|d";
}

// The fake and the real text area alike: the real one counts positions its
// own way, and a character of two halves must still go as one.
void tst_editing::deleteForward()
{
    QFETCH(QString, before);
    QFETCH(QString, after);

    // The fake and the real area share the fake's file store. onReal drives the same commands
    // through QtTextArea over a real widget.
    FakeEditor fake;
    PlainTextArea widget;
    QtTextArea real(widget);
    FakeEditor onReal(real, fake.files);
    for (FakeEditor *editor : {&fake, &onReal}) {
        TextArea &area = editor->context.txtNote;
        hold(*editor, before);

        DeleteForward(editor->context);

        QCOMPARE(marked(area), after);
        // The document counts as modified only when the text changed. For example, "ab|" with the
        // caret at the end leaves it false.
        QCOMPARE(editor->context.document.DocumentModified, before != after);
    }
    // Only the fake counts focus calls, and the count is 1 whatever the row, so the command
    // focuses the area even when nothing is deleted.
    QCOMPARE(fake.textArea.focusCount, 1);
}

void tst_editing::copyAndCut_data()
{
    QTest::addColumn<Command>("command");
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("clipboard");
    QTest::addColumn<QString>("after");
    QTest::newRow("Copy, nothing selected") << &CopyText << "ab|c" << "" << "ab|c";
    QTest::newRow("Cut, nothing selected") << &CutText << "ab|c" << "" << "ab|c";
    QTest::newRow("Copy a line break") << &CopyText << "a[b\r\nc]d" << "b\r\nc" << "a[b\r\nc]d";
    QTest::newRow("Cut a line break") << &CutText << "a[b\r\nc]d" << "b\r\nc" << "a|d";
}

void tst_editing::copyAndCut()
{
    QFETCH(Command, command);
    QFETCH(QString, before);
    QFETCH(QString, clipboard);
    QFETCH(QString, after);
    FakeEditor editor;
    hold(editor, before);
    // Old clipboard text is put in first. Rows with no selection expect "", which shows that Copy
    // or Cut with nothing selected empties the clipboard instead of keeping the old text.
    editor.clipboard.setText(QStringLiteral("from before"));

    command(editor.context);

    QCOMPARE(editor.clipboard.text(), clipboard);
    QCOMPARE(marked(editor.textArea), after);
    // Only Cut with a selection changes the text, so only it sets the modified flag.
    QCOMPARE(editor.context.document.DocumentModified, before != after);
    QVERIFY(editor.messageBox.calls.isEmpty());
}

void tst_editing::heldClipboardLosesNothing_data()
{
    QTest::addColumn<Command>("command");
    QTest::newRow("Copy") << &CopyText;
    QTest::newRow("Cut") << &CutText;
}

// The user is told, and the selection stays for another try.
void tst_editing::heldClipboardLosesNothing()
{
    QFETCH(Command, command);
    FakeEditor editor;
    hold(editor, QStringLiteral("a[bc]d"));
    editor.clipboard.setText(QStringLiteral("kept"));
    // Marks the fake clipboard as held by another program, so taking it fails.
    editor.clipboard.held = true;

    command(editor.context);

    QCOMPARE(marked(editor.textArea), QStringLiteral("a[bc]d"));
    QCOMPARE(editor.clipboard.text(), QStringLiteral("kept"));
    QVERIFY(!editor.context.document.DocumentModified);
    QCOMPARE(editor.messageBox.calls.size(), 1);
    QCOMPARE(editor.messageBox.calls.first().prompt, QStringLiteral("The clipboard is in use by another program."));
    // One OK warning, and the text, the selection, the clipboard and the modified flag stay as
    // they were.
    QCOMPARE(editor.messageBox.calls.first().style, int(MessageBox::OkWarning));
}

void tst_editing::paste_data()
{
    QTest::addColumn<QString>("clipboard");
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");
    // An empty clipboard still removes the selection.
    QTest::newRow("no text deletes the selection") << "" << "a[bc]d" << "a|d";
    QTest::newRow("inserted at the caret") << "xy" << "a|d" << "axy|d";
    // The caret lands after the pasted text, which keeps its CR LF as given.
    QTest::newRow("replaces the selection") << "x\r\ny" << "a[bc]d" << "ax\r\ny|d";
}

void tst_editing::paste()
{
    QFETCH(QString, clipboard);
    QFETCH(QString, before);
    QFETCH(QString, after);
    FakeEditor editor;
    hold(editor, before);
    editor.clipboard.setText(clipboard);

    PasteText(editor.context);

    QCOMPARE(marked(editor.textArea), after);
    QCOMPARE(editor.clipboard.text(), clipboard);
    // Every row changes the text, so the flag is set in each.
    QVERIFY(editor.context.document.DocumentModified);
}

void tst_editing::selectAll_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");
    QTest::newRow("empty text") << "|" << "|";
    QTest::newRow("caret inside") << "ab|\r\ncd" << "[ab\r\ncd]";
    QTest::newRow("part selected") << "a[b]c" << "[abc]";
}

void tst_editing::selectAll()
{
    QFETCH(QString, before);
    QFETCH(QString, after);
    FakeEditor editor;
    hold(editor, before);

    SelectAll(editor.context);

    QCOMPARE(marked(editor.textArea), after);
    // Selecting changes no text and sets no modified flag, and the area is not focused.
    QVERIFY(!editor.context.document.DocumentModified);
    QCOMPARE(editor.textArea.focusCount, 0);
}

void tst_editing::timeDate_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");
    const QLocale us(QLocale::English, QLocale::UnitedStates);
    const QLocale german(QLocale::German, QLocale::Germany);
    QTest::newRow("US, at the caret") << us << "a|b" << "a3/9/24 2:05:07 PM|b";
    QTest::newRow("US, replacing the selection") << us << "a[xyz]b" << "a3/9/24 2:05:07 PM|b";
    // German formats give "09.03.24 14:05:07" for 9 March 2024, 14:05:07, and the selection is
    // replaced just as with the US formats.
    QTest::newRow("German, replacing the selection") << german << "[xyz]" << "09.03.24 14:05:07|";
    // The time zone of the long time format stays out, wherever it stands.
    QTest::newRow("Chinese, zone first") << QLocale(QLocale::Chinese, QLocale::China) << "|" << "2024/3/9 14:05:07|";
}

void tst_editing::timeDate()
{
    QFETCH(QLocale, locale);
    QFETCH(QString, before);
    QFETCH(QString, after);
    FakeEditor editor;
    // A fixed clock and locale keep the inserted string the same on every run.
    editor.clock.now = QDateTime(QDate(2024, 3, 9), QTime(14, 5, 7));
    editor.clock.locale = locale;
    hold(editor, before);

    InsertTimeDate(editor.context);

    QCOMPARE(marked(editor.textArea), after);
    // Unlike DeleteForward and UndoEdit, inserting the date makes no focus call.
    QCOMPARE(editor.textArea.focusCount, 0);
}

void tst_editing::undoSendsTheKeyAndFocuses()
{
    FakeEditor editor;
    hold(editor, QStringLiteral("ab|"));

    UndoEdit(editor.context);

    // Undo is done by sending Ctrl+Z, not by calling the area's undo.
    QCOMPARE(editor.keystrokes.sent, QList<QKeyCombination>{Qt::CTRL | Qt::Key_Z});
    // The area is focused so that the key, when it is processed, lands there.
    QCOMPARE(editor.textArea.focusCount, 1);
    // The area's own undo does the work, later, when the key arrives.
    QCOMPARE(editor.textArea.undoCount, 0);
}

void tst_editing::fontOrColourNotChosen_data()
{
    QTest::addColumn<Command>("command");
    QTest::addColumn<int>("code");
    QTest::newRow("font, cancelled") << &ChooseFont << kDialogCancelled;
    // Any error code other than kDialogCancelled gives the same result as a cancel.
    QTest::newRow("font, dialog failed") << &ChooseFont << 28;
    QTest::newRow("background, cancelled") << &ChooseBackColor << kDialogCancelled;
    QTest::newRow("background, dialog failed") << &ChooseBackColor << 28;
}

void tst_editing::fontOrColourNotChosen()
{
    QFETCH(Command, command);
    QFETCH(int, code);
    FakeEditor editor;
    hold(editor, QStringLiteral("a[b]c"));
    const QFont font = editor.textArea.font;
    // A dialog that changed its values before it failed: none reaches the area.
    editor.dialog.willDo([code](FakeCommonDialog &dialog) {
        dialog.FontName = QStringLiteral("Courier New");
        dialog.Color = Qt::red;
        throw PlatformError{code, QString()};
    });

    command(editor.context);

    QCOMPARE(editor.dialog.calls.size(), 1);
    QCOMPARE(marked(editor.textArea), QStringLiteral("a[b]c"));
    QCOMPARE(editor.textArea.font, font);
    QCOMPARE(editor.textArea.color, QColor(Qt::black));
    QCOMPARE(editor.textArea.backColor, QColor(Qt::white));
    // The area is focused once even when nothing is applied, and neither a cancel nor a failure is
    // reported to the user.
    QCOMPARE(editor.textArea.focusCount, 1);
    QVERIFY(editor.messageBox.calls.isEmpty());
}

// Every seed fails and leaves the dialog's value from its last use; the
// dialog still opens, and its choice is not applied.
void tst_editing::mixedSelectionAppliesNothing()
{
    FakeEditor editor;
    hold(editor, QStringLiteral("a[b]c"));
    // A mixed selection makes seeding the dialog from the area fail.
    editor.textArea.selectionMixed = true;
    editor.dialog.FontName = QStringLiteral("Arial");
    editor.dialog.FontSize = 12;
    editor.dialog.FontBold = true;
    editor.dialog.Color = Qt::blue;
    // The choice queued here is made, yet none of it reaches the area.
    editor.dialog.willChooseFont(QStringLiteral("Courier New"), 14, false, true, Qt::red);
    const QFont font = editor.textArea.font;

    ChooseFont(editor.context);

    QCOMPARE(editor.dialog.actions(), QStringList{QStringLiteral("ShowFont")});
    const FakeCommonDialog::Call shown = editor.dialog.calls.first();
    // The same Flags value is seen when the seeding succeeds, so the flags do not depend on it.
    QCOMPARE(shown.Flags, 257);
    QCOMPARE(shown.FontName, QStringLiteral("Arial"));
    // The values shown are the dialog's leftovers set above, not anything read from the area.
    QCOMPARE(shown.FontSize, 12.0);
    QCOMPARE(shown.FontBold, true);
    QCOMPARE(shown.FontItalic, false);
    QCOMPARE(shown.Color, QColor(Qt::blue));
    QCOMPARE(editor.textArea.font, font);
    QCOMPARE(editor.textArea.color, QColor(Qt::black));
    QCOMPARE(marked(editor.textArea), QStringLiteral("a[b]c"));
    QCOMPARE(editor.textArea.focusCount, 1);
}

void tst_editing::confirmedFontStylesTheWholeText()
{
    FakeEditor editor;
    hold(editor, QStringLiteral("a[b]\r\nc"));
    QFont start(QStringLiteral("Times New Roman"));
    // A fractional point size such as 9.75 must come through the seeding intact.
    start.setPointSizeF(9.75);
    editor.textArea.font = start;
    editor.textArea.color = Qt::darkGray;
    editor.dialog.willChooseFont(QStringLiteral("Courier New"), 14, true, true, Qt::darkGreen);

    ChooseFont(editor.context);

    // Seeded from the selection.
    const FakeCommonDialog::Call shown = editor.dialog.calls.first();
    QCOMPARE(shown.Flags, 257);
    QCOMPARE(shown.FontName, QStringLiteral("Times New Roman"));
    QCOMPARE(shown.FontSize, 9.75);
    QCOMPARE(shown.Color, QColor(Qt::darkGray));

    const QFont font = editor.textArea.font;
    QCOMPARE(font.family(), QStringLiteral("Courier New"));
    QCOMPARE(font.pointSizeF(), 14.0);
    QVERIFY(font.bold());
    QVERIFY(font.italic());
    QVERIFY(!font.underline());
    QVERIFY(!font.strikeOut());
    QCOMPARE(editor.textArea.color, QColor(Qt::darkGreen));
    // The whole text is restyled, and the selection ends as a caret at the end of the text.
    QCOMPARE(marked(editor.textArea), QStringLiteral("ab\r\nc|"));
    QCOMPARE(editor.textArea.focusCount, 1);
    // Styling is not an edit of the document.
    QVERIFY(!editor.context.document.DocumentModified);
}

void tst_editing::colourDialogAfterAFontChoice()
{
    FakeEditor editor;
    hold(editor, QStringLiteral("ab|"));
    editor.textArea.backColor = Qt::yellow;
    editor.dialog.willChooseFont(QStringLiteral("Courier New"), 14, false, false, Qt::black);
    editor.dialog.willChooseColor(Qt::cyan);

    ChooseFont(editor.context);
    ChooseBackColor(editor.context);

    QCOMPARE(editor.dialog.actions(), (QStringList{QStringLiteral("ShowFont"), QStringLiteral("ShowColor")}));
    // The colour dialog is given the same Flags as the font dialog, and the dialog keeps them
    // afterwards.
    QCOMPARE(editor.dialog.calls.at(1).Flags, 257);
    // The colour dialog opens on the area's current background colour.
    QCOMPARE(editor.dialog.calls.at(1).Color, QColor(Qt::yellow));
    QCOMPARE(editor.textArea.backColor, QColor(Qt::cyan));
    QCOMPARE(editor.dialog.Flags, 257);
    // Each of the two commands focuses the area once.
    QCOMPARE(editor.textArea.focusCount, 2);
    QVERIFY(!editor.context.document.DocumentModified);
}

// Restyling the real area raises no change notification.
void tst_editing::fontAndColourLeaveTheRealAreaUnmodified()
{
    PlainTextArea widget;
    QtTextArea area(widget);
    FakeTextFiles files;
    FakeEditor editor(area, files);
    hold(editor, QStringLiteral("a[b]\r\nc"));
    editor.dialog.willChooseFont(QStringLiteral("Courier New"), 14, true, false, Qt::darkGreen);
    editor.dialog.willChooseColor(Qt::cyan);

    ChooseFont(editor.context);
    ChooseBackColor(editor.context);

    // On the real area the font and colour both apply, the caret goes to the end, and the modified
    // flag stays clear.
    QCOMPARE(area.Font().family(), QStringLiteral("Courier New"));
    QCOMPARE(area.SelColor(), QColor(Qt::darkGreen));
    QCOMPARE(area.BackColor(), QColor(Qt::cyan));
    QCOMPARE(marked(area), QStringLiteral("ab\r\nc|"));
    QVERIFY(!editor.context.document.DocumentModified);
}

// The key goes to the widget focused when it is processed, not to the one
// focused when it was sent.
void tst_editing::qtKeystrokeSenderTypesIntoTheFocusOfLater()
{
    QWidget window;
    auto *first = new KeyRecorder(&window);
    auto *second = new KeyRecorder(&window);
    window.show();
    // Focus can only be moved reliably once the window is active.
    QVERIFY(QTest::qWaitForWindowActive(&window));
    first->setFocus();
    QtKeystrokeSender sender;

    // Send queues the key instead of delivering it at once, as the empty list right after shows.
    sender.Send(Qt::CTRL | Qt::Key_Z);
    QVERIFY(first->keys.isEmpty());
    second->setFocus();
    // The queued press and release are delivered now, to the widget that holds focus at this
    // moment.
    QCoreApplication::processEvents();

    QVERIFY(first->keys.isEmpty());
    QCOMPARE(second->keys, (QStringList{QStringLiteral("press Ctrl+Z"), QStringLiteral("release Ctrl+Z")}));
}

// The offscreen platform's clipboard belongs to this process alone.
void tst_editing::qtClipboardTakesAndGivesPlainText()
{
    // Elsewhere the clipboard is shared with the rest of the desktop, so the case is skipped.
    if (QGuiApplication::platformName() != QLatin1String("offscreen"))
        QSKIP("needs the private clipboard of the offscreen platform");
    // HTML and an image are put on the clipboard first, so the test can show that SetData removes
    // them. setMimeData takes ownership of earlier.
    auto *earlier = new QMimeData;
    earlier->setHtml(QStringLiteral("<b>earlier</b>"));
    earlier->setImageData(QImage(2, 2, QImage::Format_RGB32));
    QGuiApplication::clipboard()->setMimeData(earlier);
    QtClipboard clipboard;
    // Each call builds a new QMimeData whose ownership passes to SetData.
    const auto withText = [](const QString &text) {
        auto data = std::make_unique<QMimeData>();
        data->setText(text);
        return data;
    };

    clipboard.SetData(withText(QStringLiteral("a\r\nb")));

    QCOMPARE(clipboard.GetData()->text(), QStringLiteral("a\r\nb"));
    // Nothing of the earlier copy is left for another program to paste.
    const QMimeData *now = QGuiApplication::clipboard()->mimeData();
    // SetData replaces the whole content, not just the text format.
    QVERIFY(!now->hasHtml());
    QVERIFY(!now->hasImage());

    // Empty text still leaves a text format on the clipboard.
    clipboard.SetData(withText(QString()));
    QCOMPARE(clipboard.GetData()->text(), QString());
    QVERIFY(QGuiApplication::clipboard()->mimeData()->hasText());

    // Text another program put there since is what is pasted.
    QGuiApplication::clipboard()->setText(QStringLiteral("theirs"));
    // GetData reads the system clipboard each time, so a later outside copy is what it returns.
    QCOMPARE(clipboard.GetData()->text(), QStringLiteral("theirs"));
}

void tst_editing::qtClipboardWithoutTextGivesEmpty()
{
    if (QGuiApplication::platformName() != QLatin1String("offscreen"))
        QSKIP("needs the private clipboard of the offscreen platform");
    auto *picture = new QMimeData;
    picture->setImageData(QImage(2, 2, QImage::Format_RGB32));
    QGuiApplication::clipboard()->setMimeData(picture);

    // A clipboard with only an image gives empty text, not an error.
    QCOMPARE(QtClipboard().GetData()->text(), QString());
}

void tst_editing::windowUndoAndRedo_data()
{
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QString>("after");
    QTest::newRow("Undo") << QStringList{"mnuUndo"} << "abc";
    // The rows show that Undo and Redo each toggle the last edit, as a one-level undo does.
    QTest::newRow("Undo twice restores") << QStringList{"mnuUndo", "mnuUndo"} << "abcd";
    QTest::newRow("Redo right after Undo, a second Undo") << QStringList{"mnuUndo", "mnuRedo"} << "abcd";
    QTest::newRow("Redo with nothing undone undoes the last edit") << QStringList{"mnuRedo"} << "abc";
}

// The whole road: the entry, the queued keystroke, the area's own undo.
void tst_editing::windowUndoAndRedo()
{
    QFETCH(QStringList, entries);
    QFETCH(QString, after);
    frmSDI window;
    auto *txtNote = window.findChild<PlainTextArea *>(QStringLiteral("txtNote"));
    // Focus is moved to this line edit before the entries are triggered, so the test can show the
    // entry refocuses txtNote and the key never reaches the decoy.
    auto *decoy = new QLineEdit(window.centralWidget());
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    txtNote->setText(QStringLiteral("abc"));
    // The caret goes to the end, and the typed 'd' makes "abcd" a single undoable edit.
    txtNote->setSelectionStart(3);
    txtNote->setFocus();
    QTest::keyClick(txtNote, Qt::Key_D);
    decoy->setFocus();

    for (const QString &name : entries) {
        const QString before = txtNote->text();
        window.findChild<QAction *>(name)->trigger();
        // The text is unchanged right after the trigger because the Ctrl+Z is only queued.
        // processEvents then delivers it.
        QCOMPARE(txtNote->text(), before);
        QCoreApplication::processEvents();
    }

    QCOMPARE(txtNote->text(), after);
    QCOMPARE(QApplication::focusWidget(), txtNote);
    QVERIFY(decoy->text().isEmpty());
}

void tst_editing::delTypedInTheTextAreaDeletesOnce()
{
    frmSDI window;
    auto *txtNote = window.findChild<PlainTextArea *>(QStringLiteral("txtNote"));
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    txtNote->setText(QStringLiteral("ab\r\ncd"));
    txtNote->setSelectionStart(1);
    txtNote->setFocus();

    // The first Delete removes 'b'. The second removes the CR LF pair as one step, so the key is
    // handled once and not twice.
    QTest::keyClick(txtNote, Qt::Key_Delete);
    QCOMPARE(txtNote->text(), QStringLiteral("a\r\ncd"));
    QTest::keyClick(txtNote, Qt::Key_Delete);
    QCOMPARE(txtNote->text(), QStringLiteral("acd"));
}

QTEST_MAIN(tst_editing)
#include "tst_editing.moc"
