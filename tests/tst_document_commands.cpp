/*
 * Tests the editor's document commands (New, Open, a recent-file slot, Save, Save As and closing)
 * against a FakeEditor whose fakes record every dialog shown, every message box and its answer,
 * the files written, the caption, the recent-file settings and the menu. Each test builds a
 * FakeEditor and seeds its file store, settings, scripted dialog outcomes and message-box answers
 * before running a command on editor.context. Most tests put a document in place with hold; the
 * overwrite tests read a real file from the store, so the document records that file's stamp. The
 * results are then compared with what the fakes recorded. The data-driven tests take one row per
 * path through the save prompt or the overwrite question.
 */
#include "document/DocumentCommands.h"
#include "document/DocumentTitle.h"
#include "document/RecentFiles.h"
#include "document/TextFile.h"
#include "fakes/FakeEditor.h"

#include <QTest>

namespace {

// Paths the tests use: kOld is the held document's file, kSaved the name picked in save dialogs,
// kOpened the file picked in open dialogs, and kListed the file that recent slot 1 lists.
const QString kOld = QStringLiteral("/docs/old.txt");
const QString kSaved = QStringLiteral("/docs/saved.txt");
const QString kOpened = QStringLiteral("/docs/opened.txt");
const QString kListed = QStringLiteral("/docs/listed.txt");
const QString kOldText = QStringLiteral("old text");
// kOldText as the tests expect it on disk: every save checked here ends the text with "\r\n", as
// "typed" is expected to become "typed\r\n".
const QByteArray kOldTextWritten = "old text\r\n";

QString titleOf(const QString &path)
{
    // The expected caption: UntitledTitle for an empty path, otherwise TitlePrefix followed by the
    // path. Tests compare it with editor.caption.caption.
    return path.isEmpty() ? UntitledTitle : TitlePrefix + path;
}

// Plays the dialogs' outcomes in order: "cancel", "fail" (a failure that is
// not a cancel), or the path chosen.
void scriptDialogs(FakeCommonDialog &dialog, const QStringList &outcomes)
{
    // Each outcome queues one dialog behaviour, and the queue runs in order. A row with {cancel,
    // kSaved} therefore cancels the first save dialog and picks kSaved in the second.
    for (const QString &outcome : outcomes) {
        if (outcome == QLatin1String("cancel"))
            dialog.willCancel();
        else if (outcome == QLatin1String("fail"))
            dialog.willDo([](FakeCommonDialog &d) {
                // The failing dialog clears FileName before it throws. The Open row that uses
                // "fail" expects nothing to be opened and no warning box, just as with a cancel.
                d.FileName.clear();
                throw PlatformError{20477, QStringLiteral("The file name is not valid.")};
            });
        else
            dialog.willChooseFile(outcome);
    }
}

// The question before a save goes over another program's change.
QString overwriteQuestion(const QString &path)
{
    // The exact prompt, including the "\r\n" line break, since tests compare it with QCOMPARE.
    return QStringLiteral("The file '") + path
           + QStringLiteral("' has been changed by another program since it was opened or saved.\r\n"
                            "Do you want to overwrite it?");
}

// A document read from kOld and typed in, whose file another program has
// then written.
void holdChangedElsewhere(FakeEditor &editor)
{
    // The order matters. The store holds the text without a line ending. Reading it lets the
    // document record the file's state. Typing afterwards marks the document modified. Changing
    // the file last makes it differ from what was read.
    editor.files.files.insert(kOld, "old text");
    ReadTextFile(editor.context, kOld);
    editor.textArea.SetText(QStringLiteral("typed"));
    editor.files.change(kOld, "theirs");
}

// The styles are kept in the order the boxes were shown, so a test can check the whole sequence of
// prompts and warnings.
QList<int> stylesOf(const FakeMessageBox &box)
{
    QList<int> styles;
    for (const FakeMessageBox::Call &call : box.calls)
        styles.append(call.style);
    return styles;
}

} // namespace

// New, Open, Save, Save As, closing, and the save prompt in front of them.
class DocumentCommandsTest : public QObject
{
    Q_OBJECT

private slots:
    // Each slot with a _data partner runs once per row of the table that partner builds.
    void promptPaths_data();
    void promptPaths();
    void saveWritesTitledDocumentWithoutDialog();
    void saveAsProposesName_data();
    void saveAsProposesName();
    void unwrittenSaveAsChangesNothing_data();
    void unwrittenSaveAsChangesNothing();
    void saveAsToNewNameRetitlesAndHeadsTheList();
    void saveAsksBeforeOverwritingAnotherProgramsChange_data();
    void saveAsksBeforeOverwritingAnotherProgramsChange();
    void saveAsAsksOnlyAboutTheDocumentsOwnFile_data();
    void saveAsAsksOnlyAboutTheDocumentsOwnFile();
    void declinedOverwriteKeepsTheText_data();
    void declinedOverwriteKeepsTheText();
};

void DocumentCommandsTest::promptPaths_data()
{
    // The column order must match the order of the << values in every newRow below.
    QTest::addColumn<QString>("command");      // New, Open, Recent (slot 1 lists kListed) or Close
    QTest::addColumn<QString>("path");         // the document's path, "" when untitled
    QTest::addColumn<bool>("modified");
    QTest::addColumn<int>("answer");           // to the save prompt, when it is asked
    QTest::addColumn<QStringList>("outcomes"); // of the dialogs shown, in order
    QTest::addColumn<bool>("writeFails");
    QTest::addColumn<QStringList>("dialogs");  // shown
    QTest::addColumn<QList<int>>("messages");  // styles of the boxes shown
    QTest::addColumn<QString>("written");      // where the old text was saved, or ""
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("titlePath");
    QTest::addColumn<bool>("modifiedAfter");
    QTest::addColumn<bool>("closes");          // closing only

    // Short local names keep each row on a few lines. An answer of 0 marks rows where no prompt is
    // expected.
    const int Yes = MessageBox::Yes, No = MessageBox::No, Cancel = MessageBox::Cancel;
    const QString save = QStringLiteral("ShowSave"), open = QStringLiteral("ShowOpen");
    const QString cancel = QStringLiteral("cancel");
    const QList<int> none;
    // Expected box sequences: the save prompt alone, or the prompt followed by one or two
    // OkWarning boxes for failed writes.
    const QList<int> asked{MessageBox::YesNoCancelQuestion};
    const QList<int> failedOnce{MessageBox::YesNoCancelQuestion, MessageBox::OkWarning};
    const QList<int> failedTwice{MessageBox::YesNoCancelQuestion, MessageBox::OkWarning, MessageBox::OkWarning};
    const QString newText, openedText = QStringLiteral("opened text"), listedText = QStringLiteral("listed text");

    // Replacing a text by an empty one is a change: the new document counts
    // as modified.
    QTest::newRow("New, not modified")
        << "New" << kOld << false << 0 << QStringList() << false
        << QStringList() << none << "" << newText << "" << true << true;
    // Cancel leaves everything as it was: the text, the title and the modified flag.
    QTest::newRow("New, Cancel")
        << "New" << kOld << true << Cancel << QStringList() << false
        << QStringList() << asked << "" << kOldText << kOld << true << true;
    QTest::newRow("New, No")
        << "New" << kOld << true << No << QStringList() << false
        << QStringList() << asked << "" << newText << "" << true << true;
    // Yes on a titled document writes kOld directly, with no dialog.
    QTest::newRow("New, Yes, titled, written")
        << "New" << kOld << true << Yes << QStringList() << false
        << QStringList() << asked << kOld << newText << "" << true << true;
    // Two warnings show that New tries the save a second time after the first write fails. Only
    // when both fail does it keep the old text and title.
    QTest::newRow("New, Yes, titled, write fails twice: text kept")
        << "New" << kOld << true << Yes << QStringList() << true
        << QStringList() << failedTwice << "" << kOldText << kOld << true << true;
    QTest::newRow("New, Yes, untitled, name chosen")
        << "New" << "" << true << Yes << QStringList{kSaved} << false
        << QStringList{save} << asked << kSaved << newText << "" << true << true;
    // The save dialog is shown twice, so a cancelled save is also tried once more before New gives
    // up.
    QTest::newRow("New, Yes, untitled, cancelled twice")
        << "New" << "" << true << Yes << QStringList{cancel, cancel} << false
        << QStringList{save, save} << asked << "" << kOldText << "" << true << true;
    QTest::newRow("New, Yes, untitled, cancelled, then chosen")
        << "New" << "" << true << Yes << QStringList{cancel, kSaved} << false
        << QStringList{save, save} << asked << kSaved << newText << "" << true << true;
    // The first save writes to kSaved and fails with one warning. The retried save dialog is then
    // cancelled, so the text is kept.
    QTest::newRow("New, Yes, untitled, write fails, then cancelled")
        << "New" << "" << true << Yes << QStringList{kSaved, cancel} << true
        << QStringList{save, save} << failedOnce << "" << kOldText << "" << true << true;

    // An unmodified document asks nothing. The open dialog reads kOpened, and the result is not
    // modified.
    QTest::newRow("Open, not modified")
        << "Open" << kOld << false << 0 << QStringList{kOpened} << false
        << QStringList{open} << none << "" << openedText << kOpened << false << true;
    QTest::newRow("Open, not modified, dialog cancelled")
        << "Open" << kOld << false << 0 << QStringList{cancel} << false
        << QStringList{open} << none << "" << kOldText << kOld << false << true;
    // A dialog that fails without a name counts as a cancel: no warning box, and the document is
    // untouched.
    QTest::newRow("Open, not modified, dialog fails without a name")
        << "Open" << kOld << false << 0 << QStringList{"fail"} << false
        << QStringList{open} << none << "" << kOldText << kOld << false << true;
    QTest::newRow("Open, Cancel")
        << "Open" << kOld << true << Cancel << QStringList() << false
        << QStringList() << asked << "" << kOldText << kOld << true << true;
    QTest::newRow("Open, No")
        << "Open" << kOld << true << No << QStringList{kOpened} << false
        << QStringList{open} << asked << "" << openedText << kOpened << false << true;
    QTest::newRow("Open, Yes, titled, written")
        << "Open" << kOld << true << Yes << QStringList{kOpened} << false
        << QStringList{open} << asked << kOld << openedText << kOpened << false << true;
    // When both saves fail, the open dialog is never shown.
    QTest::newRow("Open, Yes, titled, write fails twice: text kept")
        << "Open" << kOld << true << Yes << QStringList() << true
        << QStringList() << failedTwice << "" << kOldText << kOld << true << true;
    // After the untitled document is saved to kSaved, the open dialog follows and kOpened replaces
    // it.
    QTest::newRow("Open, Yes, untitled, name chosen")
        << "Open" << "" << true << Yes << QStringList{kSaved, kOpened} << false
        << QStringList{save, open} << asked << kSaved << openedText << kOpened << false << true;
    // After two cancelled save dialogs the open dialog is never reached.
    QTest::newRow("Open, Yes, untitled, cancelled twice")
        << "Open" << "" << true << Yes << QStringList{cancel, cancel} << false
        << QStringList{save, save} << asked << "" << kOldText << "" << true << true;

    // Recent needs no dialog, because slot 1 is set up in promptPaths to list kListed.
    QTest::newRow("Recent, not modified")
        << "Recent" << kOld << false << 0 << QStringList() << false
        << QStringList() << none << "" << listedText << kListed << false << true;
    QTest::newRow("Recent, Cancel")
        << "Recent" << kOld << true << Cancel << QStringList() << false
        << QStringList() << asked << "" << kOldText << kOld << true << true;
    QTest::newRow("Recent, No")
        << "Recent" << kOld << true << No << QStringList() << false
        << QStringList() << asked << "" << listedText << kListed << false << true;
    QTest::newRow("Recent, Yes, titled, written")
        << "Recent" << kOld << true << Yes << QStringList() << false
        << QStringList() << asked << kOld << listedText << kListed << false << true;
    // A failed write gives only one warning here. Unlike New and Open, the recent-file command
    // does not try the save a second time.
    QTest::newRow("Recent, Yes, titled, write fails: text kept")
        << "Recent" << kOld << true << Yes << QStringList() << true
        << QStringList() << failedOnce << "" << kOldText << kOld << true << true;
    // Only one save dialog is shown, and its cancel keeps the old text.
    QTest::newRow("Recent, Yes, untitled, cancelled: text kept")
        << "Recent" << "" << true << Yes << QStringList{cancel} << false
        << QStringList{save} << asked << "" << kOldText << "" << true << true;

    // Closing never replaces the text or title. Across the Close rows only the modified flag, the
    // writes and closes vary.
    QTest::newRow("Close, not modified")
        << "Close" << kOld << false << 0 << QStringList() << false
        << QStringList() << none << "" << kOldText << kOld << false << true;
    QTest::newRow("Close, Cancel: stays open")
        << "Close" << kOld << true << Cancel << QStringList() << false
        << QStringList() << asked << "" << kOldText << kOld << true << false;
    // No closes without saving, and the document stays modified.
    QTest::newRow("Close, No")
        << "Close" << kOld << true << No << QStringList() << false
        << QStringList() << asked << "" << kOldText << kOld << true << true;
    QTest::newRow("Close, Yes, titled, written")
        << "Close" << kOld << true << Yes << QStringList() << false
        << QStringList() << asked << kOld << kOldText << kOld << false << true;
    QTest::newRow("Close, Yes, titled, write fails: stays open")
        << "Close" << kOld << true << Yes << QStringList() << true
        << QStringList() << failedOnce << "" << kOldText << kOld << true << false;
    // Saving an untitled document under kSaved while closing retitles it to kSaved.
    QTest::newRow("Close, Yes, untitled, name chosen")
        << "Close" << "" << true << Yes << QStringList{kSaved} << false
        << QStringList{save} << asked << kSaved << kOldText << kSaved << false << true;
    QTest::newRow("Close, Yes, untitled, cancelled: stays open")
        << "Close" << "" << true << Yes << QStringList{cancel} << false
        << QStringList{save} << asked << "" << kOldText << "" << true << false;
}

void DocumentCommandsTest::promptPaths()
{
    QFETCH(QString, command);
    QFETCH(QString, path);
    QFETCH(bool, modified);
    QFETCH(int, answer);
    QFETCH(QStringList, outcomes);
    QFETCH(bool, writeFails);

    FakeEditor editor;
    // The setting must exist before LoadRecentMenu reads it, so that slot 1 lists kListed for the
    // Recent rows.
    editor.ownSettings.SaveSetting(kSettingsApplication, kRecentFilesSection, RecentFileKey(1), kListed);
    LoadRecentMenu(editor.context);
    editor.files.files.insert(kOpened, "opened text");
    editor.files.files.insert(kListed, "listed text");
    // Both kOld and kSaved fail to write, so a save fails whichever of them it targets.
    if (writeFails) {
        for (const QString &target : {kOld, kSaved})
            editor.files.failures.insert(target, PlatformError{TextFiles::WriteFailed, QStringLiteral("Disk full")});
    }
    editor.hold(kOldText, path, modified);
    // Only one answer is scripted: the save prompt is the only question these rows can meet.
    editor.messageBox.answers = {answer};
    scriptDialogs(editor.dialog, outcomes);

    // Only QueryClose reports whether the document may close, so the other commands keep true.
    // Their rows expect true.
    bool closes = true;
    if (command == QLatin1String("New"))
        NewCommand(editor.context);
    else if (command == QLatin1String("Open"))
        OpenCommand(editor.context);
    else if (command == QLatin1String("Recent"))
        RecentFileCommand(editor.context, 1);
    else
        closes = QueryClose(editor.context);

    QTEST(editor.dialog.actions(), "dialogs");
    QTEST(stylesOf(editor.messageBox), "messages");
    // QList::value(0) gives a default-constructed Call when no box was shown, so the prompt is
    // checked only when the first box is the save prompt.
    const FakeMessageBox::Call &question = editor.messageBox.calls.value(0);
    if (question.style == MessageBox::YesNoCancelQuestion) {
        // The prompt names an untitled document "Untitled", without the ".txt" that Save As
        // proposes.
        const QString name = path.isEmpty() ? QStringLiteral("Untitled") : path;
        QCOMPARE(question.prompt, "The text in '" + name + "' has changed.\r\nDo you want to save the changes?");
        QCOMPARE(question.title, QStringLiteral("Save Dialog"));
    }
    QFETCH(QString, written);
    // hold does not put the document's file in the store. So kOld or kSaved is present exactly
    // when it is the row's written target, and failed or skipped writes leave both absent.
    for (const QString &target : {kOld, kSaved})
        QCOMPARE(editor.files.files.contains(target), target == written);
    if (!written.isEmpty())
        QCOMPARE(editor.files.files.value(written), kOldTextWritten);
    QTEST(editor.textArea.text, "text");
    QFETCH(QString, titlePath);
    QCOMPARE(editor.caption.caption, titleOf(titlePath));
    QTEST(editor.context.document.DocumentModified, "modifiedAfter");
    // Each command leaves SaveCancelled false, so a cancel does not carry over into the next
    // command.
    QVERIFY(!editor.context.document.SaveCancelled);
    QTEST(closes, "closes");
}

void DocumentCommandsTest::saveWritesTitledDocumentWithoutDialog()
{
    FakeEditor editor;
    editor.hold(kOldText, kOld, true);

    SaveCommand(editor.context);

    // A titled document saves directly: no dialog and no message box.
    QVERIFY(editor.dialog.calls.isEmpty());
    QVERIFY(editor.messageBox.calls.isEmpty());
    QCOMPARE(editor.files.files.value(kOld), kOldTextWritten);
    QVERIFY(!editor.context.document.DocumentModified);
    // The save gives focus back to the text area exactly once.
    QCOMPARE(editor.textArea.focusCount, 1);
}

void DocumentCommandsTest::saveAsProposesName_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("proposed");
    // An untitled document proposes "Untitled.txt". A titled one proposes its own path.
    QTest::newRow("untitled") << QString() << QStringLiteral("Untitled.txt");
    QTest::newRow("titled") << kOld << kOld;
}

void DocumentCommandsTest::saveAsProposesName()
{
    QFETCH(QString, path);
    FakeEditor editor;
    editor.hold(kOldText, path, true);
    // The dialog is cancelled, so the only effect is the call it records, including the FileName
    // it was given.
    editor.dialog.willCancel();

    SaveAsCommand(editor.context);

    QCOMPARE(editor.dialog.actions(), QStringList{QStringLiteral("ShowSave")});
    QTEST(editor.dialog.calls.first().FileName, "proposed");
}

void DocumentCommandsTest::unwrittenSaveAsChangesNothing_data()
{
    QTest::addColumn<bool>("cancelled");
    QTest::newRow("dialog cancelled") << true;
    QTest::newRow("write fails") << false;
}

// Neither a cancelled Save As nor one whose write failed retitles the
// document or puts a name on the list that holds no file.
void DocumentCommandsTest::unwrittenSaveAsChangesNothing()
{
    QFETCH(bool, cancelled);
    FakeEditor editor;
    editor.hold(kOldText, kOld, true);
    if (cancelled) {
        editor.dialog.willCancel();
    } else {
        editor.dialog.willChooseFile(kSaved);
        editor.files.failures.insert(kSaved, PlatformError{TextFiles::WriteFailed, QStringLiteral("Disk full")});
    }

    SaveAsCommand(editor.context);

    // The store starts empty and stays empty: neither kSaved nor kOld is written.
    QVERIFY(editor.files.files.isEmpty());
    QCOMPARE(editor.messageBox.calls.size(), cancelled ? 0 : 1);
    QCOMPARE(editor.caption.caption, titleOf(kOld));
    QVERIFY(editor.context.document.DocumentModified);
    // Nothing is added to the recent-file settings or the menu.
    QVERIFY(editor.ownSettings.entries.isEmpty());
    QVERIFY(editor.recentMenu.shownEntries().isEmpty());
}

void DocumentCommandsTest::saveAsToNewNameRetitlesAndHeadsTheList()
{
    FakeEditor editor;
    // b is added, then a. The expected order kSaved, a, b shows that each new name goes to the
    // head of the list.
    for (const QString &listed : {QStringLiteral("/docs/b.txt"), QStringLiteral("/docs/a.txt")})
        AddRecentFile(editor.context, listed);
    editor.hold(kOldText, kOld, true);
    editor.dialog.willChooseFile(kSaved);

    SaveAsCommand(editor.context);

    QCOMPARE(editor.files.files.value(kSaved), kOldTextWritten);
    // Save As writes only the new name, never the old file.
    QVERIFY(!editor.files.files.contains(kOld));
    QCOMPARE(editor.caption.caption, titleOf(kSaved));
    QVERIFY(!editor.context.document.DocumentModified);
    const QStringList expected{kSaved, QStringLiteral("/docs/a.txt"), QStringLiteral("/docs/b.txt")};
    // The settings and the shown menu must list the same names in the same order.
    QCOMPARE(editor.ownSettings.values(kSettingsApplication, kRecentFilesSection), expected);
    QCOMPARE(editor.recentMenu.shownEntries(), expected);
}

void DocumentCommandsTest::saveAsksBeforeOverwritingAnotherProgramsChange_data()
{
    QTest::addColumn<bool>("savedBefore"); // once after it was read
    QTest::addColumn<QString>("change");   // what another program then did to the file
    QTest::addColumn<int>("answer");       // to the question, when it is asked
    QTest::addColumn<bool>("asked");
    QTest::addColumn<bool>("written");

    const int Yes = MessageBox::Yes, No = MessageBox::No;
    QTest::newRow("unchanged since read") << false << "none" << 0 << false << true;
    // The editor's own save updates the state it compares against, so its own write is not taken
    // as another program's change.
    QTest::newRow("unchanged since the editor's own save") << true << "none" << 0 << false << true;
    QTest::newRow("changed, Yes: overwritten") << false << "changed" << Yes << true << true;
    QTest::newRow("changed, No: nothing written") << false << "changed" << No << true << false;
    QTest::newRow("changed after the editor's own save, No") << true << "changed" << No << true << false;
    // Only the inode stamp changes, and the contents stay the same. The question is still asked,
    // so a different file in the same place counts as a change.
    QTest::newRow("another file put in its place, No") << false << "replaced" << No << true << false;
    // A file deleted by another program is not treated as a change: it is written again without a
    // question.
    QTest::newRow("deleted: written again") << false << "deleted" << 0 << false << true;
}

void DocumentCommandsTest::saveAsksBeforeOverwritingAnotherProgramsChange()
{
    QFETCH(bool, savedBefore);
    QFETCH(QString, change);
    QFETCH(int, answer);
    FakeEditor editor;
    // The text has no line ending, unlike what the editor writes.
    editor.files.files.insert(kOld, "old text");
    ReadTextFile(editor.context, kOld);
    if (savedBefore) {
        editor.textArea.SetText(QStringLiteral("saved"));
        SaveCommand(editor.context);
    }
    editor.textArea.SetText(QStringLiteral("typed"));
    if (change == QLatin1String("changed"))
        editor.files.change(kOld, "theirs");
    else if (change == QLatin1String("replaced"))
        ++editor.files.stamps[kOld].inode;
    else if (change == QLatin1String("deleted"))
        editor.files.files.remove(kOld);
    // This is taken after the change, so a No must leave the file exactly as the other program
    // left it. After a deletion it is empty.
    const QByteArray before = editor.files.files.value(kOld);
    editor.messageBox.answers = {answer};

    SaveCommand(editor.context);

    QFETCH(bool, asked);
    QFETCH(bool, written);
    QCOMPARE(editor.messageBox.calls.size(), asked ? 1 : 0);
    if (asked) {
        QCOMPARE(editor.messageBox.calls[0].prompt, overwriteQuestion(kOld));
        QCOMPARE(editor.messageBox.calls[0].style, int(MessageBox::YesNoQuestion));
        // The overwrite question carries the application's name as its title, not "Save Dialog".
        QCOMPARE(editor.messageBox.calls[0].title, QStringLiteral("Fernmoss"));
    }
    QCOMPARE(editor.files.files.value(kOld), written ? QByteArray("typed\r\n") : before);
    // The modified flag is cleared only when the file is actually written.
    QCOMPARE(editor.context.document.DocumentModified, !written);
    // Whether or not the file is written, the caption stays on kOld.
    QCOMPARE(editor.caption.caption, titleOf(kOld));
}

void DocumentCommandsTest::saveAsAsksOnlyAboutTheDocumentsOwnFile_data()
{
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<bool>("asked");
    QTest::newRow("another file") << kSaved << false;
    QTest::newRow("the document's own file") << kOld << true;
}

// Save As onto the file the document was read from is a save of that file;
// to any other name it asks nothing, and that file is the document's own
// from then on.
void DocumentCommandsTest::saveAsAsksOnlyAboutTheDocumentsOwnFile()
{
    QFETCH(QString, chosen);
    QFETCH(bool, asked);
    FakeEditor editor;
    holdChangedElsewhere(editor);
    editor.dialog.willChooseFile(chosen);
    // No answers the overwrite question when it is asked.
    editor.messageBox.answers = {MessageBox::No};

    SaveAsCommand(editor.context);

    QCOMPARE(stylesOf(editor.messageBox), asked ? QList<int>{MessageBox::YesNoQuestion} : QList<int>());
    // When the document's own file is chosen and No is answered, the other program's "theirs"
    // stays on disk.
    QCOMPARE(editor.files.files.value(chosen), asked ? QByteArray("theirs") : QByteArray("typed\r\n"));
    QCOMPARE(editor.caption.caption, titleOf(asked ? kOld : chosen));
    QCOMPARE(editor.context.document.DocumentModified, asked);
    // A recent-file entry is written only when Save As wrote the file, that is, in the row where
    // no question is asked.
    QCOMPARE(editor.ownSettings.entries.isEmpty(), asked);
    if (asked)
        return;
    // A later Save goes to the chosen file without a question, because that file's state is the
    // one the editor just wrote.
    editor.textArea.SetText(QStringLiteral("typed again"));
    SaveCommand(editor.context);
    QVERIFY(editor.messageBox.calls.isEmpty());
    QCOMPARE(editor.files.files.value(chosen), QByteArray("typed again\r\n"));
}

void DocumentCommandsTest::declinedOverwriteKeepsTheText_data()
{
    QTest::addColumn<QString>("command");     // New, Open or Close
    QTest::addColumn<QList<int>>("answers");  // to the save prompt, then to each overwrite question
    QTest::addColumn<QStringList>("dialogs"); // shown
    QTest::addColumn<bool>("written");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("titlePath");
    QTest::addColumn<bool>("closes");

    const int Yes = MessageBox::Yes, No = MessageBox::No;
    const QString typed = QStringLiteral("typed");
    const QStringList open{QStringLiteral("ShowOpen")};
    // No to the question leaves the document modified, as a failed write
    // does: New and Open save once more, and go on only when that writes.
    QTest::newRow("New: No, No: text kept")
        << "New" << QList<int>{Yes, No, No} << QStringList() << false << typed << kOld << true;
    // Yes on the second try writes "typed" to kOld. New then clears the document to empty and
    // untitled.
    QTest::newRow("New: No, then Yes: written, then cleared")
        << "New" << QList<int>{Yes, No, Yes} << QStringList() << true << QString() << QString() << true;
    // Both saves declined, so Open stops before its dialog.
    QTest::newRow("Open: No, No: text kept, no dialog")
        << "Open" << QList<int>{Yes, No, No} << QStringList() << false << typed << kOld << true;
    QTest::newRow("Open: No, then Yes: written, then opened")
        << "Open" << QList<int>{Yes, No, Yes} << open << true << QStringLiteral("opened text") << kOpened << true;
    // Close asks the overwrite question once. A No keeps it open with the typed text.
    QTest::newRow("Close: No: stays open")
        << "Close" << QList<int>{Yes, No} << QStringList() << false << typed << kOld << false;
}

void DocumentCommandsTest::declinedOverwriteKeepsTheText()
{
    QFETCH(QString, command);
    QFETCH(QList<int>, answers);
    FakeEditor editor;
    holdChangedElsewhere(editor);
    // kOpened is in the store for the Open rows.
    editor.files.files.insert(kOpened, "opened text");
    editor.messageBox.answers = answers;
    editor.dialog.willChooseFile(kOpened);

    bool closes = true;
    if (command == QLatin1String("New"))
        NewCommand(editor.context);
    else if (command == QLatin1String("Open"))
        OpenCommand(editor.context);
    else
        closes = QueryClose(editor.context);

    // The expected sequence is built from the answers: the save prompt first, then one
    // YesNoQuestion for each further answer.
    QList<int> styles{MessageBox::YesNoCancelQuestion};
    for (qsizetype i = 1; i < answers.size(); ++i)
        styles.append(MessageBox::YesNoQuestion);
    QCOMPARE(stylesOf(editor.messageBox), styles);
    QTEST(editor.dialog.actions(), "dialogs");
    QFETCH(bool, written);
    // Unless a save went through, kOld still holds the other program's "theirs".
    QCOMPARE(editor.files.files.value(kOld), written ? QByteArray("typed\r\n") : QByteArray("theirs"));
    QTEST(editor.textArea.text, "text");
    QFETCH(QString, titlePath);
    QCOMPARE(editor.caption.caption, titleOf(titlePath));
    QTEST(closes, "closes");
}

QTEST_GUILESS_MAIN(DocumentCommandsTest)
#include "tst_document_commands.moc"
