#include "FileBytes.h"
#include "ResourceLimit.h"
#include "document/DocumentCommands.h"
#include "document/DocumentTitle.h"
#include "document/FileReadAhead.h"
#include "document/RecentFiles.h"
#include "document/Startup.h"
#include "document/TextEncoding.h"
#include "document/TextFile.h"
#include "document/Windows1252.h"
#include "fakes/FakeEditor.h"
#include "fakes/FakeTextArea.h"
#include "fakes/FakeTextFiles.h"
#include "platform/CodePage.h"
#include "platform/QtTextFiles.h"
#include "platform/SystemFile.h"
#include "platform/SystemMemory.h"
#include "platform/QtTextArea.h"
#include "textarea/PlainTextArea.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QSet>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>

#include <chrono>
#include <clocale>
#include <condition_variable>
#include <fcntl.h>
#include <langinfo.h>
#include <locale.h>
#include <memory>
#include <mutex>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A file in UTF-16 in the given byte order, its mark first.
QByteArray utf16(const QString &text, QSysInfo::Endian order)
{
    const bool big = order == QSysInfo::BigEndian;
    QStringEncoder encoder(big ? QStringConverter::Utf16BE : QStringConverter::Utf16LE);
    return QByteArray(big ? "\xfe\xff" : "\xff\xfe") + QByteArray(encoder.encode(text));
}

} // namespace

// Startup, the document state and the text files.
class DocumentTest : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void fileRoundTripAddsOnlyTheLineBreak_data();
    void fileRoundTripAddsOnlyTheLineBreak();
    void readTitlesAndLeavesDocumentUnmodified();
    void readShowsProgressPieceByPiece();
    void keptCopyIsToldOfOnce_data();
    void keptCopyIsToldOfOnce();
    void missingFileChangesNothing();
    void readFailureAfterOpenKeepsTitleAndText();
    void folderIsRefusedAsAFolder();
    void readAheadOpensAsAReadInTheWindowDoes_data();
    void readAheadOpensAsAReadInTheWindowDoes();
    void readAheadRunsBesideTheWindowShowingItsProgress();
    void cancelledReadLeavesTheDocumentAsItWas_data();
    void cancelledReadLeavesTheDocumentAsItWas();
    void cancelledReadAheadStopsReading();
    void failedWriteKeepsFileAndModifiedDocument_data();
    void failedWriteKeepsFileAndModifiedDocument();
    void westernCodePageRoundTripsEveryByte();
    void textOutsideTheFilesEncoding_data();
    void textOutsideTheFilesEncoding();
    void brokenCharacterIsNeverWritten();
    void fileTooLargeForMemoryIsRefused_data();
    void fileTooLargeForMemoryIsRefused();
    void writeKeepsSymlinkAndPermissions();
    void saveAsksAboutAnotherProgramsChangeOnDisk_data();
    void saveAsksAboutAnotherProgramsChangeOnDisk();
    void noQuestionAfterTheEditorsOwnSaves_data();
    void noQuestionAfterTheEditorsOwnSaves();
    void piecewiseConversionsMatchWholeOnes();
    void decodingIsApartFromTheProcessLocale();
    void utf16FilesDecodeInAnyPieces();
    void utf16FileIsMeasuredInItsUnits();
    void codePagesOfTheSystemsConverters_data();
    void codePagesOfTheSystemsConverters();
    void fileInTheLocalesCodePage();

    void startupOpensTheWholeArgumentText_data();
    void startupOpensTheWholeArgumentText();
    void startupWithRelativeNameSavesWhereItRead();

private:
    std::unique_ptr<QTemporaryDir> folder;
    QString path(const QString &name) const { return folder->filePath(name); }
    QString folderPath() const { return folder->path(); }
};

void DocumentTest::init()
{
    folder = std::make_unique<QTemporaryDir>();
    QVERIFY(folder->isValid());
}

void DocumentTest::fileRoundTripAddsOnlyTheLineBreak_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QByteArray>("appended");
    QTest::newRow("ASCII") << QByteArray("plain words") << QByteArray("\r\n");
    QTest::newRow("CR LF lines") << QByteArray("one\r\ntwo\r\n") << QByteArray("\r\n");
    QTest::newRow("LF lines keep LF") << QByteArray("one\ntwo\n") << QByteArray("\n");
    QTest::newRow("lone CR lines keep CR") << QByteArray("one\rtwo") << QByteArray("\r");
    QTest::newRow("mixed breaks") << QByteArray("a\nb\r\nc\rd") << QByteArray("\r\n");
    QTest::newRow("Latin-1 bytes") << QByteArray("caf\xe9 \xa0 na\xefve") << QByteArray("\r\n");
    QTest::newRow("invalid UTF-8 beside valid") << QByteArray("\xc3\xa9 and \xff") << QByteArray("\r\n");
    QTest::newRow("sequence cut short at the end") << QByteArray("caf\xc3") << QByteArray("\r\n");
    QTest::newRow("NUL bytes") << QByteArray("a\0b\0", 4) << QByteArray("\r\n");
    QTest::newRow("byte-order mark") << QByteArray("\xef\xbb\xbfmarked") << QByteArray("\r\n");
    QTest::newRow("UTF-8 text") << QByteArray("\xe2\x82\xac \xf0\x9f\x98\x80") << QByteArray("\r\n");
    QTest::newRow("empty") << QByteArray() << QByteArray("\r\n");
    // Files are read a megabyte at a time.
    constexpr qsizetype kMiB = 1024 * 1024;
    QTest::newRow("character across the pieces' seam")
        << QByteArray(kMiB - 1, 'a') + "\xc3\xa9 and CR LF across the next\r" + QByteArray(kMiB - 28, 'b') + "\r\nend"
        << QByteArray("\r\n");
    QTest::newRow("invalid only in the last piece") << QByteArray(3 * kMiB, 'c') + "\xc3\xa9 \xff" << QByteArray("\r\n");
    // UTF-16 by its mark, the line break appended in UTF-16 too.
    const QString unicode = QStringLiteral("caf\u00e9 \U0001F600\r\n\ufeff\u65e5 and NUL ") + QChar(0) + QStringLiteral(" end");
    QTest::newRow("UTF-16 LE") << utf16(unicode, QSysInfo::LittleEndian) << QByteArray("\r\0\n\0", 4);
    QTest::newRow("UTF-16 BE, LF lines") << utf16(QStringLiteral("one\ntwo"), QSysInfo::BigEndian)
                                         << QByteArray("\0\n", 2);
    QTest::newRow("UTF-16 mark alone") << utf16(QString(), QSysInfo::LittleEndian) << QByteArray("\r\0\n\0", 4);
    // The pieces are a quarter megabyte: the pair's halves lie in two.
    QTest::newRow("UTF-16 pair across the pieces' seam")
        << utf16(QString(131070, u'a') + QStringLiteral("\U0001F600 end"), QSysInfo::BigEndian)
        << QByteArray("\0\r\0\n", 4);
    // Not valid UTF-16: read in 8 bits, as a file that is not UTF-8.
    QTest::newRow("odd-sized UTF-16") << QByteArray("\xff\xfe" "a\0b", 5) << QByteArray("\r\n");
    QTest::newRow("lone surrogate in UTF-16") << QByteArray("\xfe\xff\xd8\x00\x00" "a", 6) << QByteArray("\r\n");
    QTest::newRow("UTF-16 pair cut short at the end") << QByteArray("\xff\xfe" "a\0\x3d\xd8", 6) << QByteArray("\r\n");
    QTest::newRow("half a mark") << QByteArray("\xff") << QByteArray("\r\n");
}

void DocumentTest::fileRoundTripAddsOnlyTheLineBreak()
{
    QFETCH(QByteArray, content);
    QFETCH(QByteArray, appended);
    const QString file = path(QStringLiteral("round.txt"));
    // Read in the window, and read ahead on a thread of its own.
    for (const bool ahead : {false, true}) {
        PlainTextArea widget;
        QtTextArea textArea(widget);
        QtTextFiles files;
        SystemMemory memory;
        FakeEditor editor(textArea, files);
        writeBytes(file, content);

        std::optional<FileReadAhead> readAhead;
        if (ahead)
            readAhead.emplace(files, memory, file, QtTextArea::NewLoadedText());
        ReadTextFile(editor.context, file, readAhead ? &*readAhead : nullptr);
        QVERIFY(!editor.context.document.DocumentModified);
        WriteTextFile(editor.context, file);

        QCOMPARE(readBytes(file), content + appended);
        QVERIFY(editor.messageBox.calls.isEmpty());
    }
}

void DocumentTest::readTitlesAndLeavesDocumentUnmodified()
{
    FakeTextArea textArea;
    FakeTextFiles files;
    files.files.insert(QStringLiteral("/docs/a.txt"), "text");
    FakeEditor editor(textArea, files);
    editor.context.document.DocumentModified = true;

    ReadTextFile(editor.context, QStringLiteral("/docs/a.txt"));

    QCOMPARE(textArea.changeCount, 1);
    QVERIFY(!editor.context.document.DocumentModified);
    QCOMPARE(editor.caption.caption, QStringLiteral("Fernmoss - /docs/a.txt"));
    QCOMPARE(textArea.text, QStringLiteral("text"));
    QCOMPARE(editor.pointer.hourglass, false);
}

// A file comes in pieces: the progress follows them, and the title comes
// with the whole text, in the encoding the whole file is valid in.
void DocumentTest::readShowsProgressPieceByPiece()
{
    FakeTextArea textArea;
    FakeTextFiles files;
    files.pieceSize = 4;
    files.files.insert(QStringLiteral("/docs/a.txt"), "caf\xc3\xa9 ok \xe9");
    FakeEditor editor(textArea, files);

    ReadTextFile(editor.context, QStringLiteral("/docs/a.txt"));

    QCOMPARE(textArea.text, QStringLiteral("caf\u00c3\u00a9 ok \u00e9"));
    QCOMPARE(editor.context.document.encoding, FileEncoding::Windows1252);
    QCOMPARE(textArea.changeCount, 1);
    // The last byte begins a character the file's end cuts short: only at
    // the end is the file found invalid, and read again.
    const QList<std::pair<qint64, qint64>> progress = {{4, 10}, {8, 10}, {10, 10}, {4, 10}, {8, 10}, {10, 10}};
    QCOMPARE(editor.pointer.progress, progress);
    QCOMPARE(editor.pointer.changes, QList<bool>({true, false}));
    QCOMPARE(editor.caption.caption, QStringLiteral("Fernmoss - /docs/a.txt"));
}

void DocumentTest::keptCopyIsToldOfOnce_data()
{
    QTest::addColumn<bool>("save");
    QTest::newRow("open") << false;
    QTest::newRow("save") << true;
}

// A write in place of the file was cut short earlier: opening or saving the
// file names the copy of its original, once.
void DocumentTest::keptCopyIsToldOfOnce()
{
    QFETCH(bool, save);
    FakeTextArea textArea;
    FakeTextFiles files;
    const QString file = QStringLiteral("/docs/a.txt");
    files.files.insert(file, "text");
    files.keptCopies.insert(file, {QStringLiteral("/home/u/.cache/fernmoss/fernmoss-0a1b2c3d-Xy12Za")});
    FakeEditor editor(textArea, files);

    for (int time = 0; time < 2; ++time) {
        if (save)
            QVERIFY(WriteTextFile(editor.context, file));
        else
            ReadTextFile(editor.context, file);
    }

    QCOMPARE(editor.messageBox.calls.size(), 1);
    QCOMPARE(editor.messageBox.calls[0].prompt,
             QStringLiteral("A save of this file was cut short: /docs/a.txt\n\nIt may hold part of the text that was "
                            "being saved. Its content from before that save is kept in "
                            "/home/u/.cache/fernmoss/fernmoss-0a1b2c3d-Xy12Za."));
    QCOMPARE(editor.messageBox.calls[0].style, int(MessageBox::OkWarning));
    QCOMPARE(editor.messageBox.calls[0].title, QStringLiteral("Fernmoss"));
    QCOMPARE(editor.caption.caption, QStringLiteral("Fernmoss - /docs/a.txt"));
    QVERIFY(!editor.context.document.DocumentModified);
}

void DocumentTest::missingFileChangesNothing()
{
    FakeTextArea textArea;
    textArea.text = QStringLiteral("kept");
    FakeTextFiles files;
    FakeEditor editor(textArea, files);
    editor.caption.caption = QStringLiteral("Fernmoss - old.txt");
    editor.context.document.DocumentModified = true;

    ReadTextFile(editor.context, QStringLiteral("missing file.txt"));

    QCOMPARE(editor.messageBox.calls.size(), 1);
    QCOMPARE(editor.messageBox.calls[0].prompt, QStringLiteral("Can't open file: missing file.txt"));
    QCOMPARE(editor.messageBox.calls[0].style, 0);
    QCOMPARE(editor.messageBox.calls[0].title, QString());
    QCOMPARE(editor.caption.caption, QStringLiteral("Fernmoss - old.txt"));
    QCOMPARE(textArea.text, QStringLiteral("kept"));
    QVERIFY(editor.context.document.DocumentModified);
}

void DocumentTest::readFailureAfterOpenKeepsTitleAndText()
{
    FakeTextArea textArea;
    textArea.text = QStringLiteral("kept");
    FakeTextFiles files;
    files.failures.insert(QStringLiteral("bad.txt"), PlatformError{TextFiles::ReadFailed, QStringLiteral("I/O error")});
    FakeEditor editor(textArea, files);

    ReadTextFile(editor.context, QStringLiteral("bad.txt"));

    QCOMPARE(editor.messageBox.calls.size(), 1);
    QVERIFY(editor.messageBox.calls[0].prompt.startsWith(QStringLiteral("Can't read file: bad.txt")));
    QVERIFY(editor.messageBox.calls[0].prompt.contains(QStringLiteral("I/O error")));
    QCOMPARE(editor.caption.caption, UntitledTitle);
    QCOMPARE(textArea.text, QStringLiteral("kept"));
}

// A folder, named on the command line and read ahead or opened in the
// window, is refused saying what it is.
void DocumentTest::folderIsRefusedAsAFolder()
{
    QtTextFiles files;
    SystemMemory memory;
    for (const bool ahead : {false, true}) {
        FakeTextArea textArea;
        FakeEditor editor(textArea, files);
        std::optional<FileReadAhead> readAhead;
        if (ahead)
            readAhead.emplace(files, memory, folderPath(), textArea.NewText());

        StartDocument(editor.context, folderPath(), readAhead ? &*readAhead : nullptr);

        QCOMPARE(editor.messageBox.calls.size(), 1);
        QCOMPARE(editor.messageBox.calls[0].prompt,
                 QStringLiteral("Can't open file: ") + folderPath() + QStringLiteral("\n\nThis is a folder, not a file."));
        QCOMPARE(editor.messageBox.calls[0].style, int(MessageBox::OkWarning));
        QCOMPARE(editor.caption.caption, UntitledTitle);
    }
}

void DocumentTest::readAheadOpensAsAReadInTheWindowDoes_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("failure");
    QTest::addColumn<qint64>("memory");
    const qint64 plenty = qint64(1) << 40;
    QTest::newRow("UTF-8") << QByteArray("caf\xc3\xa9\r\nok") << QString() << plenty;
    QTest::newRow("UTF-16") << utf16(QStringLiteral("caf\u00e9\r\n\U0001F600"), QSysInfo::BigEndian) << QString()
                            << plenty;
    QTest::newRow("broken UTF-16") << QByteArray("\xff\xfe\x00\xdc", 4) << QString() << plenty;
    QTest::newRow("Western code page") << QByteArray("caf\xe9\r\nok") << QString() << plenty;
    QTest::newRow("no such file") << QByteArray() << QString() << plenty;
    QTest::newRow("read fails") << QByteArray("text") << QStringLiteral("I/O error") << plenty;
    QTest::newRow("too large for the memory left") << QByteArray("text") << QString() << qint64(4);
}

// A file read ahead of the window gives the text, title, encoding and
// messages that reading it in the window gives.
void DocumentTest::readAheadOpensAsAReadInTheWindowDoes()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, failure);
    QFETCH(qint64, memory);
    const QString file = QStringLiteral("/docs/a.txt");
    FakeTextFiles files;
    files.pieceSize = 3;
    if (!content.isNull())
        files.files.insert(file, content);
    if (!failure.isEmpty())
        files.failures.insert(file, PlatformError{TextFiles::ReadFailed, failure});
    FakeMemory room;
    room.available = memory;
    FakeTextArea inWindow;
    FakeTextArea ahead;
    FakeEditor window(inWindow, files, room);
    FakeEditor early(ahead, files, room);
    for (FakeTextArea *area : {&inWindow, &ahead})
        area->text = QStringLiteral("kept");

    ReadTextFile(window.context, file);
    FileReadAhead readAhead(files, room, file, ahead.NewText());
    ReadTextFile(early.context, file, &readAhead);

    QCOMPARE(ahead.text, inWindow.text);
    QCOMPARE(ahead.changeCount, inWindow.changeCount);
    QCOMPARE(early.caption.caption, window.caption.caption);
    QCOMPARE(early.context.document.encoding, window.context.document.encoding);
    QCOMPARE(early.context.document.DocumentModified, window.context.document.DocumentModified);
    QCOMPARE(early.messageBox.calls.size(), window.messageBox.calls.size());
    for (qsizetype i = 0; i < window.messageBox.calls.size(); ++i) {
        QCOMPARE(early.messageBox.calls[i].prompt, window.messageBox.calls[i].prompt);
        QCOMPARE(early.messageBox.calls[i].style, window.messageBox.calls[i].style);
    }
    QCOMPARE(early.pointer.changes, QList<bool>({true, false}));
}

namespace {

// Files whose pieces come one at a time, each once allowed: a read on
// another thread waits there for the thread that allows it.
class GatedTextFiles : public FakeTextFiles
{
public:
    FileStamp ReadAll(const QString &path, const PieceReader &use) override
    {
        return FakeTextFiles::ReadAll(path, [&](QByteArrayView piece, qint64 done, qint64 size) {
            std::unique_lock lock(m_mutex);
            // A read on the thread that allows would wait for ever; it fails
            // instead, long after any machine would have allowed it.
            if (!m_allowed.wait_for(lock, std::chrono::minutes(1), [this] { return m_permits > 0; }))
                throw PlatformError{ReadFailed, QStringLiteral("no piece was allowed")};
            --m_permits;
            ++m_handed;
            lock.unlock();
            return use(piece, done, size);
        });
    }

    void allow()
    {
        {
            const std::lock_guard lock(m_mutex);
            ++m_permits;
        }
        m_allowed.notify_one();
    }

    // How many pieces the reader was handed.
    int handed()
    {
        const std::lock_guard lock(m_mutex);
        return m_handed;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_allowed;
    int m_permits = 0;
    int m_handed = 0;
};

// The text a decoder makes, as one string.
struct StringSink : TextArea::TextSink
{
    void reserve(qsizetype) override {}
    void append(QStringView piece) override { text += piece; }
    void append(QLatin1StringView piece) override { text += piece; }
    QString text;
};

} // namespace

// The read goes on beside the thread that started it, and the window shows
// its progress while it waits for the rest: each piece comes only once the
// window has shown the one before.
void DocumentTest::readAheadRunsBesideTheWindowShowingItsProgress()
{
    const QString file = QStringLiteral("/docs/a.txt");
    FakeTextArea textArea;
    GatedTextFiles files;
    files.pieceSize = 4;
    files.files.insert(file, "one two three");
    FakeEditor editor(textArea, files);
    editor.pointer.onProgress = [&files] { files.allow(); };

    FileReadAhead readAhead(files, editor.memory, file, textArea.NewText());
    files.allow();
    ReadTextFile(editor.context, file, &readAhead);

    QCOMPARE(textArea.text, QStringLiteral("one two three"));
    QCOMPARE(editor.caption.caption, TitlePrefix + file);
    QVERIFY(!editor.context.document.DocumentModified);
    // While no piece comes, the window shows again how far the read is.
    QList<std::pair<qint64, qint64>> pieces;
    for (const std::pair<qint64, qint64> &step : std::as_const(editor.pointer.progress)) {
        if (step.first > 0 && (pieces.isEmpty() || pieces.last() != step))
            pieces.append(step);
    }
    const QList<std::pair<qint64, qint64>> shown = {{4, 13}, {8, 13}, {12, 13}};
    QCOMPARE(pieces.first(3), shown);
    QVERIFY(editor.messageBox.calls.isEmpty());
}

void DocumentTest::cancelledReadLeavesTheDocumentAsItWas_data()
{
    QTest::addColumn<QString>("way");
    QTest::newRow("Open") << QStringLiteral("open");
    QTest::newRow("a recent file") << QStringLiteral("recent");
    QTest::newRow("a dropped file") << QStringLiteral("drop");
    QTest::newRow("the file named at startup, read ahead") << QStringLiteral("startup");
}

// However the read began, the user's cancel at its first progress leaves
// text, title, modified flag and recent list as they were, and says nothing.
void DocumentTest::cancelledReadLeavesTheDocumentAsItWas()
{
    QFETCH(QString, way);
    const QString file = QStringLiteral("/docs/long.txt");
    FakeTextArea textArea;
    GatedTextFiles files;
    files.pieceSize = 4;
    files.files.insert(file, "a long file, read in pieces");
    FakeEditor editor(textArea, files);
    AddRecentFile(editor.context, QStringLiteral("/docs/other.txt"));
    if (way == QLatin1String("recent"))
        AddRecentFile(editor.context, file);
    textArea.text = QStringLiteral("kept");
    editor.caption.caption = TitlePrefix + QStringLiteral("/docs/kept.txt");
    const QStringList recent = editor.recentMenu.shownEntries();
    // The first piece comes; the user cancels once it shows.
    files.allow();
    editor.pointer.onProgress = [&editor] {
        if (editor.pointer.progress.last().first > 0)
            editor.pointer.cancelled = true;
    };

    std::optional<FileReadAhead> readAhead;
    if (way == QLatin1String("open")) {
        editor.dialog.willChooseFile(file);
        OpenCommand(editor.context);
    } else if (way == QLatin1String("recent")) {
        QCOMPARE(editor.recentMenu.Caption(1), file);
        RecentFileCommand(editor.context, 1);
    } else if (way == QLatin1String("drop")) {
        OpenFileCommand(editor.context, file);
    } else {
        readAhead.emplace(files, editor.memory, file, textArea.NewText());
        StartDocument(editor.context, file, &*readAhead);
        // A read ahead that went on would end now.
        for (int piece = 0; piece < 10; ++piece)
            files.allow();
    }

    QVERIFY(editor.pointer.cancelOffered);
    QCOMPARE(textArea.text, QStringLiteral("kept"));
    QCOMPARE(editor.caption.caption, TitlePrefix + QStringLiteral("/docs/kept.txt"));
    QVERIFY(!editor.context.document.DocumentModified);
    QCOMPARE(editor.recentMenu.shownEntries(), recent);
    QVERIFY(editor.messageBox.calls.isEmpty());
    QVERIFY(!editor.pointer.hourglass);
}

// The read begun at startup may stall, and the window still takes the
// user's cancel meanwhile; the read then stops at its next piece, and the
// rest of the file is never read.
void DocumentTest::cancelledReadAheadStopsReading()
{
    const QString file = QStringLiteral("/docs/a.txt");
    FakeTextArea textArea;
    GatedTextFiles files;
    files.pieceSize = 1;
    files.files.insert(file, QByteArray(100, 'x'));
    FakeEditor editor(textArea, files);
    // The first piece shown three times: the read stalls after it.
    editor.pointer.onProgress = [&editor] {
        if (editor.pointer.progress.count({1, 100}) == 3)
            editor.pointer.cancelled = true;
    };

    {
        FileReadAhead readAhead(files, editor.memory, file, textArea.NewText());
        files.allow();
        QVERIFY(!ReadTextFile(editor.context, file, &readAhead));
        // Were the read to go on, it would take every piece now.
        for (int piece = 0; piece < 100; ++piece)
            files.allow();
    }

    // The piece in hand when the user cancelled, and the one after it.
    QCOMPARE(files.handed(), 2);
    QVERIFY(textArea.text.isEmpty());
    QCOMPARE(editor.caption.caption, QStringLiteral("Fernmoss - Untitled"));
}

void DocumentTest::failedWriteKeepsFileAndModifiedDocument_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("full disk") << QStringLiteral("full");
    QTest::newRow("directory as path") << QStringLiteral("directory");
    QTest::newRow("missing folder") << QStringLiteral("missing folder");
    QTest::newRow("read-only folder") << QStringLiteral("read-only");
}

void DocumentTest::failedWriteKeepsFileAndModifiedDocument()
{
    QFETCH(QString, kind);
    PlainTextArea widget;
    QtTextArea textArea(widget);
    QtTextFiles files;
    FakeEditor editor(textArea, files);
    const QByteArray original("original content\r\n");
    QString target = path(QStringLiteral("doc.txt"));
    writeBytes(target, original);
    ReadTextFile(editor.context, target);
    textArea.SetText(QString(5000, u'x'));
    QVERIFY(editor.context.document.DocumentModified);

    if (kind == QStringLiteral("full")) {
        ResourceLimit limit(RLIMIT_FSIZE, 1000);
        WriteTextFile(editor.context, target);
    } else if (kind == QStringLiteral("directory")) {
        QVERIFY(QDir(folderPath()).mkdir(QStringLiteral("folder")));
        WriteTextFile(editor.context, path(QStringLiteral("folder")));
    } else if (kind == QStringLiteral("missing folder")) {
        WriteTextFile(editor.context, path(QStringLiteral("nowhere/doc.txt")));
    } else {
        if (geteuid() == 0)
            QSKIP("Permissions do not bind the superuser");
        QFile::setPermissions(folderPath(), QFile::ReadOwner | QFile::ExeOwner);
        QFile::setPermissions(target, QFile::ReadOwner);
        WriteTextFile(editor.context, target);
        QFile::setPermissions(folderPath(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    QCOMPARE(editor.messageBox.calls.size(), 1);
    QCOMPARE(editor.messageBox.calls[0].style, 48);
    QCOMPARE(editor.messageBox.calls[0].title, QStringLiteral("Fernmoss"));
    // The path, then the system's reason.
    const QString prompt = editor.messageBox.calls[0].prompt;
    QVERIFY2(prompt.startsWith(QStringLiteral("Can't save file: ") + folderPath() + u'/')
                 && !prompt.section(QStringLiteral("\n\n"), 1).isEmpty() && !prompt.contains(QStringLiteral("Unknown")),
             qPrintable(prompt));
    QCOMPARE(readBytes(target), original);
    QVERIFY(editor.context.document.DocumentModified);
    QCOMPARE(editor.caption.caption, TitlePrefix + target);
    QCOMPARE(QDir(folderPath()).entryList(QDir::Files), QStringList{QStringLiteral("doc.txt")});
}

void DocumentTest::westernCodePageRoundTripsEveryByte()
{
    PlainTextArea widget;
    QtTextArea textArea(widget);
    QtTextFiles files;
    FakeEditor editor(textArea, files);
    QByteArray every(256, Qt::Uninitialized);
    for (int byte = 0; byte < 256; ++byte)
        every[byte] = char(byte);
    const QString file = path(QStringLiteral("every byte.txt"));
    writeBytes(file, every);

    ReadTextFile(editor.context, file);

    QCOMPARE(editor.context.document.encoding, FileEncoding::Windows1252);
    const QString text = textArea.Text();
    QCOMPARE(text.size(), 256);
    // The code page as the system's converters know it; they leave the five
    // undefined bytes out, which stand for the controls of their number.
    QStringDecoder western("windows-1252");
    if (!western.isValid())
        QSKIP("No windows-1252 converter to compare with");
    for (int byte = 0; byte < 256; ++byte) {
        const bool undefined = byte == 0x81 || byte == 0x8D || byte == 0x8F || byte == 0x90 || byte == 0x9D;
        const QString expected = undefined ? QString(QChar(byte)) : western.decode(QByteArray(1, char(byte)));
        QCOMPARE(text.mid(byte, 1), expected);
    }
    QCOMPARE(text.mid(0x80, 1), QStringLiteral("\u20ac"));
    QCOMPARE(text.mid(0x93, 2), QStringLiteral("\u201c\u201d"));

    textArea.SetSelStart(0);
    textArea.SetSelText(QStringLiteral("\u20ac \u2018quoted\u2019 \u2014 "));
    QVERIFY(WriteTextFile(editor.context, file));
    QCOMPARE(readBytes(file), "\x80 \x91quoted\x92 \x97 " + every + "\r\n");
    QVERIFY(editor.messageBox.calls.isEmpty());
}

void DocumentTest::textOutsideTheFilesEncoding_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("question");
    QTest::addColumn<QByteArray>("written");
    QTest::addColumn<FileEncoding>("encoding");

    const QByteArray western("caf\xe9\r\nline two");
    const QString japanese = QStringLiteral("\u65e5\u672c");
    const QString asked = QStringLiteral("The text holds \"\u65e5\" (U+65E5) on line 2, which the character set of this "
                                         "file cannot hold.\r\nDo you want to save the file as UTF-8?");
    QTest::newRow("Yes writes UTF-8") << western << japanese << int(MessageBox::Yes) << asked
                                      << QByteArray("caf\xc3\xa9\r\nline two\xe6\x97\xa5\xe6\x9c\xac\r\n")
                                      << FileEncoding::Utf8;
    QTest::newRow("No writes nothing") << western << japanese << int(MessageBox::No) << asked << western
                                       << FileEncoding::Windows1252;
    QTest::newRow("a UTF-8 file never asks") << QByteArray("caf\xc3\xa9") << japanese << 0 << QString()
                                             << QByteArray("caf\xc3\xa9\xe6\x97\xa5\xe6\x9c\xac\r\n")
                                             << FileEncoding::Utf8;
    QTest::newRow("a UTF-16 file never asks") << utf16(QStringLiteral("caf\u00e9"), QSysInfo::LittleEndian) << japanese
                                              << 0 << QString()
                                              << utf16(QStringLiteral("caf\u00e9\u65e5\u672c\r\n"),
                                                       QSysInfo::LittleEndian)
                                              << FileEncoding::Utf16LE;
    QTest::newRow("beyond the first plane") << western << QStringLiteral("\U0001F600") << int(MessageBox::Yes)
                                            << QStringLiteral("The text holds \"\U0001F600\" (U+1F600) on line 2, "
                                                              "which the character set of this file cannot hold.\r\n"
                                                              "Do you want to save the file as UTF-8?")
                                            << QByteArray("caf\xc3\xa9\r\nline two\xf0\x9f\x98\x80\r\n")
                                            << FileEncoding::Utf8;
}

// A character the file's encoding cannot hold: the user is asked whether
// to save the file as UTF-8 instead, and No leaves the file as it was.
void DocumentTest::textOutsideTheFilesEncoding()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, typed);
    QFETCH(int, answer);
    QFETCH(QString, question);
    QFETCH(QByteArray, written);
    QFETCH(FileEncoding, encoding);
    PlainTextArea widget;
    QtTextArea textArea(widget);
    QtTextFiles files;
    FakeEditor editor(textArea, files);
    const QString target = path(QStringLiteral("doc.txt"));
    writeBytes(target, content);
    ReadTextFile(editor.context, target);
    textArea.SetSelStart(textArea.TextLength());
    textArea.SetSelText(typed);
    editor.messageBox.answers = {answer};

    const bool saved = WriteTextFile(editor.context, target);

    QCOMPARE(saved, answer != MessageBox::No);
    QCOMPARE(editor.messageBox.calls.size(), question.isEmpty() ? 0 : 1);
    if (!question.isEmpty()) {
        QCOMPARE(editor.messageBox.calls[0].prompt, question);
        QCOMPARE(editor.messageBox.calls[0].style, int(MessageBox::YesNoQuestion));
        QCOMPARE(editor.messageBox.calls[0].title, QStringLiteral("Fernmoss"));
    }
    QCOMPARE(readBytes(target), written);
    QCOMPARE(editor.context.document.encoding, encoding);
    QCOMPARE(editor.context.document.DocumentModified, !saved);
}

// A lone half of a surrogate pair fits no file: nothing is written, and the
// message says which character it is, without asking about UTF-8.
void DocumentTest::brokenCharacterIsNeverWritten()
{
    FakeEditor editor;
    editor.files.files.insert(QStringLiteral("/docs/a.txt"), "caf\xe9");
    ReadTextFile(editor.context, QStringLiteral("/docs/a.txt"));
    editor.textArea.SetText(editor.textArea.text + QStringLiteral("\n\u65e5") + QChar(0xD800));

    QVERIFY(!WriteTextFile(editor.context, QStringLiteral("/docs/a.txt")));

    QCOMPARE(editor.messageBox.calls.size(), 1);
    QCOMPARE(editor.messageBox.calls[0].prompt,
             QStringLiteral("Can't save file: /docs/a.txt\n\nThe text holds a broken character, U+D800 on line 2, "
                            "that no file can hold. Nothing was written."));
    QCOMPARE(editor.files.files.value(QStringLiteral("/docs/a.txt")), QByteArray("caf\xe9"));
    QVERIFY(editor.context.document.DocumentModified);
}

void DocumentTest::fileTooLargeForMemoryIsRefused_data()
{
    QTest::addColumn<bool>("checked");
    QTest::addColumn<QString>("reason");
    QTest::newRow("refused before reading") << true << QStringLiteral("The file is 1.0 GB. Its text needs about");
    QTest::newRow("memory running out while reading") << false << QStringLiteral("There is not enough memory.");
}

// A file whose text does not fit in the memory the editor may still take
// (here, under its address-space limit) is refused with its size, or fails
// when the memory runs out all the same; the document stays as it was.
void DocumentTest::fileTooLargeForMemoryIsRefused()
{
    QFETCH(bool, checked);
    QFETCH(QString, reason);
    PlainTextArea widget;
    QtTextArea textArea(widget);
    textArea.SetText(QStringLiteral("kept"));
    QtTextFiles files;
    SystemMemory system;
    FakeMemory plenty;
    FakeEditor editor(textArea, files, checked ? static_cast<Memory &>(system) : plenty);
    editor.caption.caption = QStringLiteral("Fernmoss - old.txt");
    editor.context.document.DocumentModified = true;
    // A gigabyte that takes no room on the disk.
    const QString huge = path(QStringLiteral("huge.txt"));
    QFile file(huge);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QVERIFY(file.resize(qint64(1) << 30));
    file.close();

    {
        ResourceLimit limit(RLIMIT_AS, ResourceLimit::addressSpaceWithRoom(256 << 20));
        ReadTextFile(editor.context, huge);
    }

    QCOMPARE(editor.messageBox.calls.size(), 1);
    const QString prompt = editor.messageBox.calls[0].prompt;
    QVERIFY2(prompt.startsWith(QStringLiteral("Can't open file: ") + huge + QStringLiteral("\n\n") + reason),
             qPrintable(prompt));
    QCOMPARE(editor.messageBox.calls[0].style, int(MessageBox::OkWarning));
    QCOMPARE(textArea.Text(), QStringLiteral("kept"));
    QCOMPARE(editor.caption.caption, QStringLiteral("Fernmoss - old.txt"));
    QVERIFY(editor.context.document.DocumentModified);
}

void DocumentTest::writeKeepsSymlinkAndPermissions()
{
    PlainTextArea widget;
    QtTextArea textArea(widget);
    QtTextFiles files;
    FakeEditor editor(textArea, files);
    const QString target = path(QStringLiteral("target.txt"));
    const QString link = path(QStringLiteral("link.txt"));
    writeBytes(target, "old");
    QVERIFY(QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
    QVERIFY(QFile::link(target, link));

    textArea.SetText(QStringLiteral("new"));
    WriteTextFile(editor.context, link);

    QVERIFY(QFileInfo(link).isSymLink());
    QCOMPARE(readBytes(target), QByteArray("new\r\n"));
    QCOMPARE(QFile::permissions(target) & (QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther),
             QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
    QCOMPARE(editor.caption.caption, TitlePrefix + link);
    QVERIFY(!editor.context.document.DocumentModified);
}

namespace {

ino_t inodeOf(const QString &file)
{
    struct stat status = {};
    stat(QFile::encodeName(file).constData(), &status);
    return status.st_ino;
}

// Dates the file's last change long ago, so that a change made to it at
// once still shows in its time.
void dateBack(const QString &file)
{
    const timespec longAgo[2] = {{946684800, 0}, {946684800, 0}};
    QCOMPARE(utimensat(AT_FDCWD, QFile::encodeName(file).constData(), longAgo, 0), 0);
}

// The question before a save goes over another program's change.
QString overwriteQuestion(const QString &path)
{
    return QStringLiteral("The file '") + path
           + QStringLiteral("' has been changed by another program since it was opened or saved.\r\n"
                            "Do you want to overwrite it?");
}

} // namespace

void DocumentTest::saveAsksAboutAnotherProgramsChangeOnDisk_data()
{
    QTest::addColumn<QString>("change"); // what another program did between open and save
    QTest::addColumn<int>("answer");     // to the question, when it is asked
    QTest::addColumn<bool>("asked");
    QTest::addColumn<QByteArray>("theirs"); // the file after the change

    const int Yes = MessageBox::Yes, No = MessageBox::No;
    const QByteArray original("original\r\n");
    QTest::newRow("untouched") << "none" << 0 << false << original;
    QTest::newRow("written in place, longer, Yes") << "appended" << Yes << true << original + "theirs\r\n";
    QTest::newRow("written in place, longer, No") << "appended" << No << true << original + "theirs\r\n";
    QTest::newRow("written in place, same size, No") << "rewritten" << No << true << QByteArray("THEIRS!!\r\n");
    QTest::newRow("replaced by a new file, Yes") << "replaced" << Yes << true << QByteArray("replaced\r\n");
    QTest::newRow("replaced by a new file, No") << "replaced" << No << true << QByteArray("replaced\r\n");
    QTest::newRow("deleted") << "deleted" << 0 << false << QByteArray();
    QTest::newRow("moved away") << "moved" << 0 << false << QByteArray();
    // Save As onto the file read, its name spelled another way.
    QTest::newRow("written in place, saved as ./doc.txt, No") << "appended, ./" << No << true
                                                             << original + "theirs\r\n";
}

// Another program changes, replaces or deletes the file between its read (in
// the window, or ahead of it at startup) and the save.
void DocumentTest::saveAsksAboutAnotherProgramsChangeOnDisk()
{
    QFETCH(QString, change);
    QFETCH(int, answer);
    QFETCH(bool, asked);
    QFETCH(QByteArray, theirs);
    const QString file = path(QStringLiteral("doc.txt"));
    const QString savedAs = change.endsWith(QStringLiteral("./")) ? path(QStringLiteral("./doc.txt")) : file;
    for (const bool ahead : {false, true}) {
        writeBytes(file, "original\r\n");
        dateBack(file);
        FakeTextArea textArea;
        QtTextFiles files;
        SystemMemory memory;
        FakeEditor editor(textArea, files);
        std::optional<FileReadAhead> readAhead;
        if (ahead)
            readAhead.emplace(files, memory, file, textArea.NewText());
        ReadTextFile(editor.context, file, readAhead ? &*readAhead : nullptr);
        textArea.SetText(QStringLiteral("typed"));

        if (change.startsWith(QStringLiteral("appended"))) {
            QFile other(file);
            QVERIFY(other.open(QIODevice::Append));
            other.write("theirs\r\n");
        } else if (change == QStringLiteral("rewritten")) {
            QFile other(file);
            QVERIFY(other.open(QIODevice::ReadWrite));
            other.write(theirs);
        } else if (change == QStringLiteral("replaced")) {
            writeBytes(path(QStringLiteral("new.txt")), theirs);
            QCOMPARE(::rename(QFile::encodeName(path(QStringLiteral("new.txt"))).constData(),
                              QFile::encodeName(file).constData()), 0);
        } else if (change == QStringLiteral("deleted")) {
            QVERIFY(QFile::remove(file));
        } else if (change == QStringLiteral("moved")) {
            QCOMPARE(::rename(QFile::encodeName(file).constData(),
                              QFile::encodeName(path(QStringLiteral("moved.txt"))).constData()), 0);
        }
        QCOMPARE(readBytes(file), theirs.isEmpty() ? QByteArray("<unreadable>") : theirs);
        editor.messageBox.answers = {answer};

        const bool written = WriteTextFile(editor.context, savedAs);

        QCOMPARE(editor.messageBox.calls.size(), asked ? 1 : 0);
        if (asked) {
            QCOMPARE(editor.messageBox.calls[0].prompt, overwriteQuestion(savedAs));
            QCOMPARE(editor.messageBox.calls[0].style, int(MessageBox::YesNoQuestion));
            QCOMPARE(editor.messageBox.calls[0].title, QStringLiteral("Fernmoss"));
        }
        QCOMPARE(written, !asked || answer == MessageBox::Yes);
        QCOMPARE(readBytes(file), written ? QByteArray("typed\r\n") : theirs);
        QCOMPARE(editor.context.document.DocumentModified, !written);
        if (change == QStringLiteral("moved"))
            QCOMPARE(readBytes(path(QStringLiteral("moved.txt"))), QByteArray("original\r\n"));
    }
}

void DocumentTest::noQuestionAfterTheEditorsOwnSaves_data()
{
    QTest::addColumn<bool>("inPlace");     // a second hard link keeps the file's own bytes written
    QTest::addColumn<bool>("firstFails");  // past a file size limit, the old text put back
    QTest::addColumn<bool>("throughLink"); // the document's path is a symbolic link to the file
    QTest::newRow("replaced") << false << false << false;
    QTest::newRow("replaced, through a symbolic link") << false << false << true;
    QTest::newRow("written in place") << true << false << false;
    QTest::newRow("written in place, the first save failed") << true << true << false;
}

// Each save leaves the file as the editor wrote it, or as it put it back;
// the next save goes ahead without a question.
void DocumentTest::noQuestionAfterTheEditorsOwnSaves()
{
    QFETCH(bool, inPlace);
    QFETCH(bool, firstFails);
    QFETCH(bool, throughLink);
    const QByteArray cache = qgetenv("XDG_CACHE_HOME");
    const auto restoreCache = qScopeGuard([&cache] { qputenv("XDG_CACHE_HOME", cache); });
    qputenv("XDG_CACHE_HOME", QFile::encodeName(path(QStringLiteral("cache"))));
    const QString file = path(QStringLiteral("doc.txt"));
    const QString target = throughLink ? path(QStringLiteral("target.txt")) : file;
    writeBytes(target, "original\r\n");
    dateBack(target);
    if (throughLink)
        QVERIFY(QFile::link(target, file));
    if (inPlace)
        QCOMPARE(link(QFile::encodeName(file).constData(), QFile::encodeName(path(QStringLiteral("other name"))).constData()),
                 0);
    const ino_t inode = inodeOf(file);
    FakeTextArea textArea;
    QtTextFiles files;
    FakeEditor editor(textArea, files);
    ReadTextFile(editor.context, file);

    if (firstFails) {
        textArea.SetText(QString(5000, u'x'));
        ResourceLimit limit(RLIMIT_FSIZE, 1000);
        QVERIFY(!WriteTextFile(editor.context, file));
        QCOMPARE(editor.messageBox.calls.size(), 1);
        QCOMPARE(readBytes(file), QByteArray("original\r\n"));
        editor.messageBox.calls.clear();
    }
    for (const QString &text : {QStringLiteral("first"), QStringLiteral("second, longer"), QStringLiteral("third")}) {
        textArea.SetText(text);
        QVERIFY(WriteTextFile(editor.context, file));
        QCOMPARE(readBytes(file), text.toLatin1() + "\r\n");
    }

    QVERIFY(editor.messageBox.calls.isEmpty());
    QCOMPARE(inodeOf(file) == inode, inPlace);
    QCOMPARE(QFileInfo(file).isSymLink(), throughLink);
}

void DocumentTest::startupOpensTheWholeArgumentText_data()
{
    QTest::addColumn<QString>("argument");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("message");
    QTest::newRow("no argument") << QString() << UntitledTitle << QString();
    QTest::newRow("existing file") << QStringLiteral("notes.txt") << QStringLiteral("Fernmoss - notes.txt") << QString();
    QTest::newRow("blanks in the name") << QStringLiteral("my notes.txt") << QStringLiteral("Fernmoss - my notes.txt")
                                        << QString();
    QTest::newRow("missing file") << QStringLiteral("absent.txt") << UntitledTitle
                                  << QStringLiteral("Can't open file: absent.txt");
    QTest::newRow("quotes are kept and fail") << QStringLiteral("\"notes.txt\"") << UntitledTitle
                                              << QStringLiteral("Can't open file: \"notes.txt\"");
    QTest::newRow("a file called Untitled") << QStringLiteral("Untitled") << UntitledTitle << QString();
}

void DocumentTest::startupOpensTheWholeArgumentText()
{
    QFETCH(QString, argument);
    QFETCH(QString, title);
    QFETCH(QString, message);
    FakeTextArea textArea;
    FakeTextFiles files;
    for (const QString &name : {QStringLiteral("notes.txt"), QStringLiteral("my notes.txt"), QStringLiteral("Untitled")})
        files.files.insert(name, "content");
    FakeEditor editor(textArea, files);

    StartDocument(editor.context, argument);

    QCOMPARE(editor.caption.caption, title);
    QCOMPARE(editor.messageBox.calls.isEmpty(), message.isEmpty());
    if (!message.isEmpty())
        QCOMPARE(editor.messageBox.calls[0].prompt, message);
    QVERIFY(!editor.context.document.DocumentModified);
    QCOMPARE(textArea.focusCount, 1);
    QCOMPARE(DocumentName(editor.caption.caption), argument.isEmpty() || !message.isEmpty() ? QStringLiteral("Untitled") : argument);
}

void DocumentTest::startupWithRelativeNameSavesWhereItRead()
{
    const QString started = QDir::currentPath();
    QVERIFY(QDir::setCurrent(folderPath()));
    writeBytes(path(QStringLiteral("relative.txt")), "text");
    PlainTextArea widget;
    QtTextArea textArea(widget);
    QtTextFiles files;
    FakeEditor editor(textArea, files);

    StartDocument(editor.context, QStringLiteral("relative.txt"));
    textArea.SetText(QStringLiteral("changed"));
    WriteTextFile(editor.context, DocumentName(editor.caption.caption));
    QDir::setCurrent(started);

    QCOMPARE(editor.caption.caption, QStringLiteral("Fernmoss - relative.txt"));
    QCOMPARE(readBytes(path(QStringLiteral("relative.txt"))), QByteArray("changed\r\n"));
}

// Files are decoded and encoded a piece at a time; on random bytes and texts
// that must give what decoding and encoding them whole gives.
void DocumentTest::piecewiseConversionsMatchWholeOnes()
{
    constexpr auto exact = QStringConverter::Flag::ConvertInitialBom | QStringConverter::Flag::Stateless;
    const auto utf16 = [&](const QByteArray &utf8) {
        QStringDecoder decoder(QStringConverter::Utf8, exact);
        return QString(decoder.decode(utf8));
    };
    // Pieces that make valid, invalid and cut-short UTF-8 when strung together.
    const QList<QByteArray> pieces = {"a", "Z", " ", "\r", "\n", QByteArray(1, '\0'), "\xef\xbb\xbf", "\xc3\xa9",
                                      "\xc2\xa0", "\xe2\x82\xac", "\xf0\x9f\x98\x80", "\xed\xa0\x80", "\xc0\xaf",
                                      "\xf4\x90\x80\x80", "\xff", "\x80", "\xe9", "\xc3", "\xe2\x82"};
    // The bytes a file gets for a text, or nothing when it cannot hold it.
    const auto encoded = [](QStringView text, FileEncoding encoding) -> std::optional<QByteArray> {
        if (FirstUnencodable(text, encoding) >= 0)
            return std::nullopt;
        QByteArray bytes;
        EncodeFileText(text, encoding, [&bytes](QByteArrayView piece) { bytes += piece; });
        return bytes;
    };
    // What reading a file makes of its bytes when they come in pieces of
    // `pieceSize`: the text, in the first encoding they are valid in.
    const auto decodeFile = [](const QByteArray &bytes, qsizetype pieceSize) -> std::pair<QString, FileEncoding> {
        for (const FileEncoding encoding : {FileEncoding::Utf8, FileEncoding::Windows1252}) {
            FileTextDecoder decoder(encoding);
            StringSink sink;
            bool valid = true;
            for (qsizetype from = 0; valid && from < bytes.size(); from += pieceSize)
                valid = decoder.decode(QByteArrayView(bytes).sliced(from, qMin(pieceSize, bytes.size() - from)), sink);
            if (valid && decoder.finish(sink))
                return {sink.text, encoding};
        }
        return {};
    };
    // The byte of each character of the Western code page, found by
    // decoding every byte.
    QHash<QChar, char> western;
    for (int byte = 0; byte < 256; ++byte)
        western.insert(DecodeWindows1252(QByteArray(1, char(byte))).front(), char(byte));
    QRandomGenerator random(9);
    for (int sample = 0; sample < 3000; ++sample) {
        QByteArray bytes;
        const int length = random.bounded(8);
        // Most samples draw from the valid pieces only.
        const int pieceCount = sample % 3 == 0 ? pieces.size() : 11;
        for (int i = 0; i < length; ++i)
            bytes += pieces[random.bounded(pieceCount)];

        QStringDecoder decoder(QStringConverter::Utf8, exact);
        const QString plainText = decoder.decode(bytes);
        const bool plainIsUtf8 = !decoder.hasError();
        // Pieces of one to four bytes part characters in every way.
        const auto [decoded, encoding] = decodeFile(bytes, random.bounded(1, 5));
        QCOMPARE(encoding == FileEncoding::Utf8, plainIsUtf8);
        QCOMPARE(decoded, plainIsUtf8 ? plainText : DecodeWindows1252(bytes));
        QCOMPARE(encoded(decoded, encoding), std::optional<QByteArray>(bytes));

        // A text with any characters, encoded back for either kind of file.
        const QString text = utf16(bytes);
        const auto notWestern = std::find_if(text.cbegin(), text.cend(), [&](QChar c) { return !western.contains(c); });
        QCOMPARE(FirstUnencodable(text, FileEncoding::Windows1252),
                 notWestern == text.cend() ? -1 : notWestern - text.cbegin());
        QByteArray westernBytes;
        for (const QChar c : text)
            westernBytes += western.value(c);
        QCOMPARE(encoded(text, FileEncoding::Windows1252),
                 notWestern == text.cend() ? std::optional<QByteArray>(westernBytes) : std::nullopt);
        QStringEncoder encoder(QStringConverter::Utf8, exact);
        const QByteArray plainBytes = encoder.encode(text);
        QCOMPARE(encoded(text, FileEncoding::Utf8),
                 encoder.hasError() ? std::nullopt : std::optional<QByteArray>(plainBytes));
    }

    // A large text goes out in pieces; none parts a surrogate pair.
    const QString large = QStringLiteral("a") + QStringLiteral("\U0001F600").repeated(200000);
    QStringEncoder encoder(QStringConverter::Utf8, exact);
    QCOMPARE(encoded(large, FileEncoding::Utf8), std::optional<QByteArray>(encoder.encode(large)));
    QCOMPARE(encoded(large + QChar(0xD800), FileEncoding::Utf8), std::nullopt);
    QCOMPARE(encoded(large, FileEncoding::Utf16BE), std::optional<QByteArray>(::utf16(large, QSysInfo::BigEndian).mid(2)));
}

// A file named at startup is decoded while the application sets the
// process's locale from the environment: a piece read before and one read
// after make the text they make at any other time.
void DocumentTest::decodingIsApartFromTheProcessLocale()
{
    const QByteArray before = setlocale(LC_ALL, nullptr);
    const auto restore = qScopeGuard([&] { setlocale(LC_ALL, before.constData()); });
    StringSink sink;
    QVERIFY(setlocale(LC_ALL, "C"));
    FileTextDecoder decoder(FileEncoding::Utf8);
    QVERIFY(decoder.decode("caf\xc3", sink));
    QVERIFY(setlocale(LC_ALL, "C.UTF-8"));
    QVERIFY(decoder.decode("\xa9 cr\xc3\xa8me", sink));
    QVERIFY(decoder.finish(sink));
    QCOMPARE(sink.text, QStringLiteral("caf\u00e9 cr\u00e8me"));
}

// UTF-16 files of random units in pieces of any size: a valid one gives its
// text without the mark and encodes back to its bytes; an odd byte, a lone
// surrogate or a pair cut short at the end makes it invalid.
void DocumentTest::utf16FilesDecodeInAnyPieces()
{
    const QList<char16_t> units = {u'a', u'\r', 0, 0xFEFF, 0xFFFE, 0xE9, 0xD83D, 0xDE00, 0xD800, 0xDFFF};
    QRandomGenerator random(16);
    for (int sample = 0; sample < 3000; ++sample) {
        const bool big = sample % 2 == 0;
        QString text;
        for (int i = random.bounded(7); i > 0; --i)
            text += QChar(units[random.bounded(units.size())]);
        QByteArray bytes = big ? "\xfe\xff" : "\xff\xfe";
        for (const QChar unit : text) {
            const char high = char(unit.unicode() >> 8);
            const char low = char(unit.unicode());
            bytes.append(big ? high : low).append(big ? low : high);
        }
        const bool odd = sample % 5 == 0;
        if (odd)
            bytes += 'x';

        FileTextDecoder decoder(FileEncoding::Utf8);
        StringSink sink;
        bool valid = true;
        const qsizetype pieceSize = random.bounded(1, 6);
        for (qsizetype from = 0; valid && from < bytes.size(); from += pieceSize)
            valid = decoder.decode(QByteArrayView(bytes).sliced(from, qMin(pieceSize, bytes.size() - from)), sink);
        valid = valid && decoder.finish(sink);

        // A null string is no valid UTF-16 to Qt; an empty file is.
        QCOMPARE(valid, !odd && (text.isEmpty() || text.isValidUtf16()));
        if (!valid)
            continue;
        QCOMPARE(sink.text, text);
        QCOMPARE(decoder.encoding(), big ? FileEncoding::Utf16BE : FileEncoding::Utf16LE);
        QCOMPARE(FirstUnencodable(text, decoder.encoding()), -1);
        QByteArray encoded = FileMark(decoder.encoding()).toByteArray();
        EncodeFileText(text, decoder.encoding(), [&encoded](QByteArrayView piece) { encoded += piece; });
        QCOMPARE(encoded, bytes);
    }
}

// A UTF-16 file's text has a unit for every two bytes: a file whose text
// fits so is read, not refused by the measure of an 8-bit one.
void DocumentTest::utf16FileIsMeasuredInItsUnits()
{
    FakeTextArea textArea;
    FakeTextFiles files;
    files.files.insert(QStringLiteral("/docs/wide.txt"), utf16(QString(1000, u'a'), QSysInfo::LittleEndian));
    FakeMemory room;
    room.available = 3000;
    FakeEditor editor(textArea, files, room);

    ReadTextFile(editor.context, QStringLiteral("/docs/wide.txt"));

    QCOMPARE(editor.messageBox.calls.size(), 0);
    QCOMPARE(textArea.text, QString(1000, u'a'));
    QCOMPARE(editor.context.document.encoding, FileEncoding::Utf16LE);
}

void DocumentTest::codePagesOfTheSystemsConverters_data()
{
    QTest::addColumn<QByteArray>("charset");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    const QString greeting = QStringLiteral("\u041f\u0440\u0438\u0432\u0435\u0442");
    QTest::newRow("KOI8-R") << QByteArray("KOI8-R") << QByteArray("\xf0\xd2\xc9\xd7\xc5\xd4") << greeting;
    QTest::newRow("ISO-8859-5") << QByteArray("ISO-8859-5") << QByteArray("\xbf\xe0\xd8\xd2\xd5\xe2") << greeting;
    // Sets that are no code page: nothing.
    QTest::newRow("ASCII, half the bytes undefined") << QByteArray("ANSI_X3.4-1968") << QByteArray() << QString();
    QTest::newRow("UTF-8") << QByteArray("UTF-8") << QByteArray() << QString();
    QTest::newRow("two bytes a character") << QByteArray("EUC-JP") << QByteArray() << QString();
    QTest::newRow("unknown") << QByteArray("NO-SUCH-SET") << QByteArray() << QString();
}

// The locale's 8-bit character set, taken from the system's converters:
// every byte reads as a character of its own and writes back as itself.
void DocumentTest::codePagesOfTheSystemsConverters()
{
    QFETCH(QByteArray, charset);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    const std::optional<CodePage> page = CodePage::Of(charset.constData());
    QCOMPARE(page.has_value(), !text.isEmpty());
    if (!page)
        return;
    QCOMPARE(page->decode(bytes), text);
    QByteArray every(256, Qt::Uninitialized);
    for (int byte = 0; byte < 256; ++byte)
        every[byte] = char(byte);
    const QString everyText = page->decode(every);
    QCOMPARE(QSet<QChar>(everyText.cbegin(), everyText.cend()).size(), 256);
    QCOMPARE(page->firstUnencodable(everyText), -1);
    QCOMPARE(page->encode(everyText), every);
    QCOMPARE(page->firstUnencodable(text + QStringLiteral("\u65e5")), text.size());
}

// Under a KOI8-R locale (tst_document_koi8r makes one and runs this so), a
// file that is not UTF-8 reads in KOI8-R and writes back as its bytes;
// saved as UTF-8, it keeps its characters. A UTF-8 file is still UTF-8.
void DocumentTest::fileInTheLocalesCodePage()
{
    const locale_t user = newlocale(LC_CTYPE_MASK, "", locale_t(nullptr));
    const QByteArray charset = user ? nl_langinfo_l(CODESET, user) : "none";
    if (user)
        freelocale(user);
    if (charset != "KOI8-R") {
        QSKIP(qPrintable(QStringLiteral("needs a KOI8-R locale, which tst_document_koi8r makes with localedef "
                                        "(package locales); the locale's character set is ")
                         + QString::fromLatin1(charset)));
    }
    const QString greeting = QStringLiteral("\u041f\u0440\u0438\u0432\u0435\u0442, \u043c\u0438\u0440\r\n");
    const QByteArray koi8 = "\xf0\xd2\xc9\xd7\xc5\xd4, \xcd\xc9\xd2\r\n";
    QByteArray every(256, Qt::Uninitialized);
    for (int byte = 0; byte < 256; ++byte)
        every[byte] = char(byte);
    const QString file = path(QStringLiteral("letter.txt"));
    for (const bool ahead : {false, true}) {
        PlainTextArea widget;
        QtTextArea textArea(widget);
        QtTextFiles files;
        SystemMemory memory;
        FakeEditor editor(textArea, files);
        const auto read = [&] {
            std::optional<FileReadAhead> readAhead;
            if (ahead)
                readAhead.emplace(files, memory, file, QtTextArea::NewLoadedText());
            ReadTextFile(editor.context, file, readAhead ? &*readAhead : nullptr);
        };
        writeBytes(file, koi8 + every);
        read();
        QCOMPARE(editor.context.document.encoding, FileEncoding::Locale);
        QVERIFY(textArea.Text().startsWith(greeting));
        QVERIFY(WriteTextFile(editor.context, file));
        QCOMPARE(readBytes(file), koi8 + every + "\r\n");

        writeBytes(file, koi8);
        read();
        textArea.SetSelStart(textArea.TextLength());
        textArea.SetSelText(QStringLiteral("\u0451 \u65e5"));
        editor.messageBox.answers = {MessageBox::Yes};
        QVERIFY(WriteTextFile(editor.context, file));
        QCOMPARE(editor.messageBox.calls.size(), 1);
        QCOMPARE(readBytes(file), (greeting + QStringLiteral("\u0451 \u65e5\r\n")).toUtf8());

        read();
        QCOMPARE(editor.context.document.encoding, FileEncoding::Utf8);
        QCOMPARE(textArea.Text(), greeting + QStringLiteral("\u0451 \u65e5\r\n"));
    }

    // The system's reasons come in the locale's language and character set:
    // Cyrillic where they are translated, never bytes read as UTF-8.
    const QString reason = SystemReason(ENOENT);
    QVERIFY(!reason.isEmpty());
    for (const QChar c : reason)
        QVERIFY2(c.unicode() < 0x80 || (c.unicode() >= 0x400 && c.unicode() < 0x500), qPrintable(reason));
}

QTEST_MAIN(DocumentTest)
#include "tst_document.moc"
