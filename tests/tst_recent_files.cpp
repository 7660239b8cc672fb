/*
 * Tests the recent-file list in two layers. AddRecentFile, PushRecentFile, LoadRecentMenu,
 * StartDocument and the Open, Save and recent-file commands run against a FakeEditor and its
 * in-memory settings. Its recentMenu shows six slots, and its file table and dialog stand in for
 * disk and user. QtSettingsStore is then tested against a real INI file. init points QSettings'
 * user INI path at a fresh folder for each test, so every store built in a test shares that one
 * file, as two editor copies or two processes would. storedList reads the section back as the
 * store lists it.
 */
#include "document/DocumentCommands.h"
#include "document/DocumentTitle.h"
#include "document/RecentFiles.h"
#include "document/Startup.h"
#include "fakes/FakeEditor.h"
#include "platform/FileName.h"
#include "platform/QtSettingsStore.h"

#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

// Builds "/docs/<name>". Such paths exist only in a fake's file table, never on disk.
QString doc(const char *name)
{
    return QStringLiteral("/docs/") + QLatin1String(name);
}

// Values only, keys dropped, in the order GetAllSettings returns them.
QStringList storedList(const SettingsStore &store)
{
    QStringList values;
    for (const SettingEntry &entry : store.GetAllSettings(kSettingsApplication, kRecentFilesSection))
        values.append(entry.value);
    return values;
}

// Opens path with the Open command, the file being there.
void openWithCommand(FakeEditor &editor, const QString &path)
{
    // The file must be in the fake table before Open runs, or the open fails. Its text is derived
    // from the path.
    editor.files.files.insert(path, "text of " + path.toUtf8());
    // The next file prompt answers with this path, which is how the Open command learns what to
    // open.
    editor.dialog.willChooseFile(path);
    OpenCommand(editor.context);
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // A failed check here returns from this helper only; the test carries on but is already marked
    // failed.
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

} // namespace

// The recent-file list: its logic over fakes, and the real settings store in
// a folder of its own.
class RecentFilesTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void emptyStoreShowsNothingUntilFirstOpen();
    void fiveOpensKeepFourNewestFirst();
    void addingListedPathKeepsList_data();
    void addingListedPathKeepsList();
    void pushMovesEntriesDownSkippingEmptyOnes();
    void startupFillsMenuButDoesNotAddTheFile();
    void saveOfUntitledDocumentAddsNothing();
    void recentFileCommandLeavesListInPlace_data();
    void recentFileCommandLeavesListInPlace();

    void storeKeepsValuesExactly_data();
    void storeKeepsValuesExactly();
    void storeListsKeysInCreationOrderPastNine();
    void handWrittenSixEntriesFillTheFiveSlots();
    void twoEditorCopiesShareTheStore();
    void twoProcessesSavingAtOnceLoseNothing();

private:
    // A new folder for each test, deleted when the next one replaces it or the test object goes.
    std::unique_ptr<QTemporaryDir> settingsFolder;
};

void RecentFilesTest::initTestCase()
{
    // Anything that still looks for the standard folders finds test ones.
    QStandardPaths::setTestModeEnabled(true);
}

void RecentFilesTest::init()
{
    settingsFolder = std::make_unique<QTemporaryDir>();
    QVERIFY(settingsFolder->isValid());
    // Every QtSettingsStore made after this keeps its INI file here, as the existence check in
    // storeKeepsValuesExactly shows.
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settingsFolder->path());
}

void RecentFilesTest::emptyStoreShowsNothingUntilFirstOpen()
{
    FakeEditor editor;
    LoadRecentMenu(editor.context);
    // Six slots, and none visible while the store is empty.
    QCOMPARE(editor.recentMenu.visible, (std::array<bool, 6>{}));

    openWithCommand(editor, doc("a.txt"));

    // The first entry makes slot 0 and slot 1 visible together; slot 1 carries the path as its
    // caption.
    QCOMPARE(editor.recentMenu.visible, (std::array<bool, 6>{true, true, false, false, false, false}));
    QCOMPARE(editor.recentMenu.captions.at(1), doc("a.txt"));
}

void RecentFilesTest::fiveOpensKeepFourNewestFirst()
{
    FakeEditor editor;
    for (const char *name : {"a.txt", "b.txt", "c.txt", "d.txt", "e.txt"})
        openWithCommand(editor, doc(name));

    // Five opens, and only four are kept, newest first: a.txt, the oldest, drops out.
    const QStringList expected{doc("e.txt"), doc("d.txt"), doc("c.txt"), doc("b.txt")};
    QCOMPARE(storedList(editor.ownSettings), expected);
    QCOMPARE(editor.recentMenu.shownEntries(), expected);
    QCOMPARE(editor.caption.caption, TitlePrefix + doc("e.txt"));
}

void RecentFilesTest::addingListedPathKeepsList_data()
{
    QTest::addColumn<QStringList>("added");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QStringList>("expected");
    // Adding a path already listed leaves the list as it was: a.txt stays last instead of moving
    // to the top.
    QTest::newRow("listed path keeps its place")
        << QStringList{doc("a.txt"), doc("b.txt"), doc("c.txt")} << doc("a.txt")
        << QStringList{doc("c.txt"), doc("b.txt"), doc("a.txt")};
    // Paths are compared case-sensitively, so A.txt is added in front.
    QTest::newRow("path differing in case is a new entry")
        << QStringList{doc("a.txt")} << doc("A.txt") << QStringList{doc("A.txt"), doc("a.txt")};
    // The menu is compared, not the store: a hidden slot still carries its
    // designed caption.
    QTest::newRow("designed caption of a hidden slot counts as listed")
        << QStringList{doc("a.txt")} << QStringLiteral("RecentFile3") << QStringList{doc("a.txt")};
}

void RecentFilesTest::addingListedPathKeepsList()
{
    QFETCH(QStringList, added);
    QFETCH(QString, path);
    FakeEditor editor;
    for (const QString &earlier : added)
        AddRecentFile(editor.context, earlier);

    AddRecentFile(editor.context, path);

    // QTEST compares with the row's "expected" column by name.
    QTEST(storedList(editor.ownSettings), "expected");
    QTEST(editor.recentMenu.shownEntries(), "expected");
}

void RecentFilesTest::pushMovesEntriesDownSkippingEmptyOnes()
{
    FakeEditor editor;
    SettingsStore &store = editor.ownSettings;
    store.SaveSetting(kSettingsApplication, kRecentFilesSection, RecentFileKey(1), doc("a.txt"));
    store.SaveSetting(kSettingsApplication, kRecentFilesSection, RecentFileKey(2), QString());
    store.SaveSetting(kSettingsApplication, kRecentFilesSection, RecentFileKey(3), doc("c.txt"));

    // Before the push, keys 1 to 3 hold a, empty and c. After it, key 1 holds x, key 2 holds a,
    // key 3 keeps c and key 4 gets c from key 3.
    PushRecentFile(editor.context, doc("x.txt"));

    // The empty entry is not moved down, so the one below it keeps its value.
    QCOMPARE(storedList(store), (QStringList{doc("x.txt"), doc("a.txt"), doc("c.txt"), doc("c.txt")}));
}

void RecentFilesTest::startupFillsMenuButDoesNotAddTheFile()
{
    FakeEditor editor;
    editor.ownSettings.SaveSetting(kSettingsApplication, kRecentFilesSection, RecentFileKey(1), doc("a.txt"));
    editor.files.files.insert(doc("b.txt"), "b");

    // Opening a document at startup sets the caption and fills the menu from the store, but must
    // not add b.txt.
    StartDocument(editor.context, doc("b.txt"));

    QCOMPARE(editor.caption.caption, TitlePrefix + doc("b.txt"));
    QCOMPARE(storedList(editor.ownSettings), QStringList{doc("a.txt")});
    QCOMPARE(editor.recentMenu.shownEntries(), QStringList{doc("a.txt")});
    // Slot 0 is shown because the store already holds an entry.
    QVERIFY(editor.recentMenu.visible.at(0));
}

void RecentFilesTest::saveOfUntitledDocumentAddsNothing()
{
    FakeEditor editor;
    // The held document has no path, so Save asks the dialog for a name.
    editor.hold(QStringLiteral("words"), QString(), true);
    editor.dialog.willChooseFile(doc("named.txt"));

    SaveCommand(editor.context);

    QCOMPARE(editor.caption.caption, TitlePrefix + doc("named.txt"));
    // Saving under a new name updates the caption but stores nothing.
    QVERIFY(editor.ownSettings.entries.isEmpty());
    QVERIFY(editor.recentMenu.shownEntries().isEmpty());
}

void RecentFilesTest::recentFileCommandLeavesListInPlace_data()
{
    QTest::addColumn<bool>("fileThere");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QStringList>("messages");
    QTest::newRow("file there: read") << true << QStringLiteral("b") << TitlePrefix + doc("b.txt") << QStringList();
    // When the file is gone, the text stays as it was, the title becomes UntitledTitle and exactly
    // one message names the path.
    QTest::newRow("file gone: told, entry stays")
        << false << QStringLiteral("kept") << UntitledTitle << QStringList{"Can't open file: " + doc("b.txt")};
}

void RecentFilesTest::recentFileCommandLeavesListInPlace()
{
    QFETCH(bool, fileThere);
    FakeEditor editor;
    // b.txt is added first and a.txt second, so a.txt is entry 1 and b.txt is entry 2, the one the
    // command opens.
    AddRecentFile(editor.context, doc("b.txt"));
    AddRecentFile(editor.context, doc("a.txt"));
    if (fileThere)
        editor.files.files.insert(doc("b.txt"), "b");
    editor.hold(QStringLiteral("kept"), QString(), false);

    RecentFileCommand(editor.context, 2);

    QTEST(editor.textArea.text, "text");
    QTEST(editor.caption.caption, "title");
    QStringList prompts;
    for (const FakeMessageBox::Call &call : std::as_const(editor.messageBox.calls))
        prompts.append(call.prompt);
    QTEST(prompts, "messages");
    // In both rows the list is untouched: b.txt neither moves up nor is removed.
    const QStringList listed{doc("a.txt"), doc("b.txt")};
    QCOMPARE(storedList(editor.ownSettings), listed);
    QCOMPARE(editor.recentMenu.shownEntries(), listed);
}

void RecentFilesTest::storeKeepsValuesExactly_data()
{
    QTest::addColumn<QString>("value");
    QTest::newRow("Windows path") << QStringLiteral("C:\\My Documents\\notes.txt");
    QTest::newRow("commas and semicolons") << QStringLiteral("/docs/a,b;c.txt");
    QTest::newRow("quotes, equals sign and ampersand") << QStringLiteral("/docs/\"x\"=y & z.txt");
    QTest::newRow("blanks at both ends") << QStringLiteral("  /docs/padded.txt  ");
    QTest::newRow("accents and symbols") << QStringLiteral("/docs/caf\u00e9 \u20ac \u00fcber.txt");
    QTest::newRow("percent and brackets") << QStringLiteral("/docs/100% [draft].txt");
    // DecodeFileName turns the raw bytes into a QString; that string must come back unchanged
    // after a write and a reread.
    QTest::newRow("a name that is not UTF-8") << DecodeFileName("/docs/caf\xe9 \xc3\xa9 \xff.txt");
}

void RecentFilesTest::storeKeepsValuesExactly()
{
    QFETCH(QString, value);
    {
        // The writer is destroyed at the end of this block, before the file is checked, so
        // anything it writes on destruction is on disk.
        QtSettingsStore writer;
        writer.SaveSetting(kSettingsApplication, kRecentFilesSection, RecentFileKey(1), value);
    }
    QVERIFY(QFile::exists(settingsFolder->filePath(QStringLiteral("Fernmoss.ini"))));

    // Read as the next start of the editor reads it: from the file, not
    // from what this process keeps of it.
    QTemporaryDir nextStart;
    QVERIFY(QFile::copy(settingsFolder->filePath(QStringLiteral("Fernmoss.ini")),
                        nextStart.filePath(QStringLiteral("Fernmoss.ini"))));
    // Repointing the path means the reader can see only the copied file.
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, nextStart.path());
    QtSettingsStore reader;
    QCOMPARE(reader.GetSetting(kSettingsApplication, kRecentFilesSection, RecentFileKey(1)), value);
    // A key that is absent gives back the default passed in.
    QCOMPARE(reader.GetSetting(kSettingsApplication, kRecentFilesSection, RecentFileKey(2), QStringLiteral("none")),
             QStringLiteral("none"));
    QCOMPARE(storedList(reader), QStringList{value});
}

void RecentFilesTest::storeListsKeysInCreationOrderPastNine()
{
    QtSettingsStore store;
    QStringList created;
    // Twelve keys reach past nine, where a text sort would put RecentFile10 to RecentFile12 before
    // RecentFile2. The listing must keep creation order instead.
    for (int n = 1; n <= 12; ++n) {
        created.append(RecentFileKey(n));
        store.SaveSetting(kSettingsApplication, kRecentFilesSection, created.last(), QString::number(n));
    }

    QStringList listed;
    for (const SettingEntry &entry : store.GetAllSettings(kSettingsApplication, kRecentFilesSection)) {
        listed.append(entry.key);
        // "RecentFile" is ten characters, so for example "RecentFile12".mid(10) is "12", the value
        // saved under that key.
        QCOMPARE(entry.value, entry.key.mid(10));
    }
    QCOMPARE(listed, created);
}

void RecentFilesTest::handWrittenSixEntriesFillTheFiveSlots()
{
    // Keys out of order, six of them, one value with a comma and no quotes.
    writeFile(settingsFolder->filePath(QStringLiteral("Fernmoss.ini")),
              "[Recent%20Files]\n"
              "RecentFile6=/docs/f.txt\n"
              "RecentFile2=/docs/b,2.txt\n"
              "RecentFile1=/docs/a.txt\n"
              "RecentFile3=/docs/c.txt\n"
              "RecentFile5=/docs/e.txt\n"
              "RecentFile4=/docs/d.txt\n");
    QtSettingsStore store;
    FakeEditor editor(store);

    LoadRecentMenu(editor.context);

    // Only five of the six entries are shown, in key-number order despite the order in the file,
    // so RecentFile6 is not shown. The unquoted comma value is read whole.
    QCOMPARE(editor.recentMenu.shownEntries(),
             (QStringList{doc("a.txt"), doc("b,2.txt"), doc("c.txt"), doc("d.txt"), doc("e.txt")}));
    QVERIFY(editor.recentMenu.visible.at(0));
}

void RecentFilesTest::twoEditorCopiesShareTheStore()
{
    // Two stores over the same file stand for two running copies of the editor.
    QtSettingsStore firstStore;
    QtSettingsStore secondStore;
    FakeEditor first(firstStore);
    FakeEditor second(secondStore);

    AddRecentFile(first.context, doc("x.txt"));
    AddRecentFile(second.context, doc("y.txt"));
    AddRecentFile(first.context, doc("z.txt"));

    const QStringList all{doc("z.txt"), doc("y.txt"), doc("x.txt")};
    // A fresh store sees all three paths, so each add built on what the other copy had already
    // written.
    QCOMPARE(storedList(QtSettingsStore()), all);
    // Each copy shows what the store held when it last refilled its menu.
    QCOMPARE(first.recentMenu.shownEntries(), all);
    // The second copy last refilled its menu when it added y.txt, so it still shows only two
    // entries.
    QCOMPARE(second.recentMenu.shownEntries(), (QStringList{doc("y.txt"), doc("x.txt")}));
    LoadRecentMenu(second.context);
    QCOMPARE(second.recentMenu.shownEntries(), all);
}

void RecentFilesTest::twoProcessesSavingAtOnceLoseNothing()
{
    const int count = 40;
    // Both helpers are started before waiting on either, so their saves overlap.
    std::array<QProcess, 2> writers;
    const QStringList prefixes{QStringLiteral("First"), QStringLiteral("Second")};
    for (int i = 0; i < 2; ++i) {
        // SETTINGS_WRITER is the helper program's path. The checks below expect it to store, for
        // each n from 1 to count, the key prefix+n with the value prefix+n+" value" under the
        // given folder and section.
        writers[i].start(QStringLiteral(SETTINGS_WRITER),
                         {settingsFolder->path(), kRecentFilesSection, prefixes.at(i), QString::number(count)});
    }
    for (QProcess &writer : writers) {
        // Each helper gets up to 60 seconds to finish.
        QVERIFY(writer.waitForFinished(60000));
        QCOMPARE(writer.exitStatus(), QProcess::NormalExit);
        QCOMPARE(writer.exitCode(), 0);
    }

    QtSettingsStore store;
    const QList<SettingEntry> entries = store.GetAllSettings(kSettingsApplication, kRecentFilesSection);
    // 80 entries in all: no save from either process may be lost when the writes interleave.
    QCOMPARE(entries.size(), 2 * count);
    for (const QString &prefix : prefixes) {
        for (int n = 1; n <= count; ++n) {
            const QString key = prefix + QString::number(n);
            QCOMPARE(store.GetSetting(kSettingsApplication, kRecentFilesSection, key), key + " value");
        }
    }
}

QTEST_GUILESS_MAIN(RecentFilesTest)
#include "tst_recent_files.moc"
