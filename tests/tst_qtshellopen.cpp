/*
 * Checks that QtShellOpen::Open starts a program found on the search path as a detached process in
 * the given directory, passing the whole parameter string as one argument, and that it starts
 * nothing for a missing program, a bad directory or an operation other than "open". Addresses and
 * existing documents must instead reach the desktop URL handler. init builds a fresh folder
 * holding a shell script and a log, puts the script's folder first on PATH and routes four URL
 * schemes to a UrlRecorder; cleanup undoes both. Tests judge what happened only from the log lines
 * and the recorded URLs.
 */
#include "platform/QtShellOpen.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>
#include <QtTest>

#include <memory>

// Stands in for the desktop's handler of addresses and documents.
class UrlRecorder : public QObject
{
    Q_OBJECT
public:
    // Every URL handed to the handler, in order; init clears it before each test.
    QList<QUrl> opened;
public slots:
    // QDesktopServices calls this slot by the name "open" given in init, so renaming it breaks the
    // routing.
    void open(const QUrl &url) { opened.append(url); }
};

// Each test gets a fresh folder with a stand-in registration tool, put first
// on this process's search path. The tool appends one line per run to a log:
// its working directory, its argument count and its arguments.
class tst_qtshellopen : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void startsProgramDetachedInItsDirectory_data();
    void startsProgramDetachedInItsDirectory();
    void doesNothingWhenProgramOrDirectoryIsMissing_data();
    void doesNothingWhenProgramOrDirectoryIsMissing();
    void addressesAndDocumentsGoToTheDesktop_data();
    void addressesAndDocumentsGoToTheDesktop();

private:
    // Returns an empty string while the tool has never run, because the log file does not exist
    // until the script first appends to it.
    QString log() const;
    // Runs the tool once with a marker and waits until it has written it, so
    // that anything started before it has had its turn too.
    void runMarker();

    // PATH as found at start: it is appended after the test folder in init and put back in
    // cleanup.
    QByteArray m_path;
    std::unique_ptr<QTemporaryDir> m_dir;
    // Canonical, with links resolved, to match the script's pwd -P, so that log lines compare
    // equal even when the temporary folder sits behind a symbolic link.
    QString m_workDir;
    QtShellOpen m_shell;
    UrlRecorder m_recorder;
};

void tst_qtshellopen::initTestCase()
{
    m_path = qgetenv("PATH");
}

void tst_qtshellopen::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    const QDir root(m_dir->path());
    QVERIFY(root.mkdir("bin"));
    // The space in the name makes a run fail if the directory is split at blanks.
    QVERIFY(root.mkdir("work dir"));
    m_workDir = QDir(root.filePath("work dir")).canonicalPath();

    QFile tool(root.filePath("bin/fakeregister"));
    QVERIFY(tool.open(QIODevice::WriteOnly));
    // $# is the argument count and $* joins the arguments with single spaces. For example, one
    // argument "a b" logs "<dir>|1|a b".
    tool.write("#!/bin/sh\n"
               "line=\"$(pwd -P)|$#|$*\"\n"
               "printf '%s\\n' \"$line\" >> '" + root.filePath("log").toLocal8Bit() + "'\n");
    tool.close();
    // Without owner-execute, the script cannot be started from PATH.
    QVERIFY(tool.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));

    // Prepended with the Unix ':' separator, so this fakeregister is found before anything else of
    // that name.
    qputenv("PATH", QFile::encodeName(root.filePath("bin")) + ':' + m_path);

    // All four schemes go to the recorder, so nothing real is opened and each test can see exactly
    // what was handed over.
    for (const char *scheme : {"http", "https", "mailto", "file"})
        QDesktopServices::setUrlHandler(scheme, &m_recorder, "open");
    m_recorder.opened.clear();
}

void tst_qtshellopen::cleanup()
{
    for (const char *scheme : {"http", "https", "mailto", "file"})
        QDesktopServices::unsetUrlHandler(scheme);
    qputenv("PATH", m_path);
    m_dir.reset();
}

QString tst_qtshellopen::log() const
{
    QFile file(QDir(m_dir->path()).filePath("log"));
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromLocal8Bit(file.readAll());
}

void tst_qtshellopen::runMarker()
{
    m_shell.Open(nullptr, "open", "fakeregister", "marker", m_workDir, ShellOpen::ShowNormal);
    QTRY_VERIFY(log().contains("|marker\n"));
}

void tst_qtshellopen::startsProgramDetachedInItsDirectory_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("parameters");
    QTest::addColumn<QString>("expected");

    QTest::newRow("name as given") << "fakeregister" << "richtx32.ocx" << "|1|richtx32.ocx\n";
    // Only "fakeregister" exists, so this row passes only if the ".exe" suffix is dropped when the
    // program is looked up.
    QTest::newRow("Windows name with .exe") << "fakeregister.exe" << "softbttn.ocx" << "|1|softbttn.ocx\n";
    QTest::newRow("spaces and shell characters stay one argument")
        << "fakeregister.exe" << "a b; $(touch pwned) *.ocx" << "|1|a b; $(touch pwned) *.ocx\n";
    // An empty parameter string must give no argument at all, so $# is 0 and the line ends "|0|".
    QTest::newRow("no parameters, no argument") << "fakeregister" << "" << "|0|\n";
}

void tst_qtshellopen::startsProgramDetachedInItsDirectory()
{
    QFETCH(QString, file);
    QFETCH(QString, parameters);
    QFETCH(QString, expected);

    m_shell.Open(nullptr, "open", file, parameters, m_workDir, ShellOpen::ShowNormal);

    // The whole log is compared, so a second run or a run in another directory also fails the
    // test.
    QTRY_COMPARE(log(), m_workDir + expected);
    // The parameters must reach the tool as one literal argument: no shell may expand the $(...)
    // in them.
    QVERIFY(!QFile::exists(QDir(m_workDir).filePath("pwned")));
    QVERIFY(m_recorder.opened.isEmpty());
}

void tst_qtshellopen::doesNothingWhenProgramOrDirectoryIsMissing_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("directory");

    QTest::newRow("program not on the path") << "open" << "regsvr32.exe" << "work dir";
    QTest::newRow("directory missing") << "open" << "fakeregister" << "missing";
    QTest::newRow("Windows system folder") << "open" << "fakeregister.exe" << "C:\\windows\\system";
    // The directory names an existing file, not a folder.
    QTest::newRow("directory is a file") << "open" << "fakeregister" << "bin/fakeregister";
    QTest::newRow("operation other than open") << "print" << "fakeregister" << "work dir";
}

void tst_qtshellopen::doesNothingWhenProgramOrDirectoryIsMissing()
{
    QFETCH(QString, operation);
    QFETCH(QString, file);
    QFETCH(QString, directory);
    // Paths with a backslash are used exactly as given; the others are taken relative to the test
    // folder.
    const QString path = directory.contains('\\') ? directory : QDir(m_dir->path()).filePath(directory);

    try {
        // An exception fails the test with a message instead of ending the run.
        m_shell.Open(nullptr, operation, file, "richtx32.ocx", path, ShellOpen::ShowNormal);
    } catch (...) {
        QFAIL("the open threw");
    }

    runMarker();
    // Only the marker line may be present, so the rejected call above started nothing.
    QCOMPARE(log(), m_workDir + "|1|marker\n");
    QVERIFY(m_recorder.opened.isEmpty());
}

void tst_qtshellopen::addressesAndDocumentsGoToTheDesktop_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("directory");
    QTest::addColumn<QString>("expected"); // the address opened, or none

    QTest::newRow("home page") << "https://example.org/home.htm" << "" << "https://example.org/home.htm";
    // The missing directory must not stop an address from opening.
    QTest::newRow("plain http") << "http://example.org/" << "missing" << "http://example.org/";
    QTest::newRow("mail with subject")
        << "mailto:help@example.org?subject=Fernmoss 1.0 Beta 2: Support" << ""
        << "mailto:help@example.org?subject=Fernmoss 1.0 Beta 2: Support";
    QTest::newRow("document in the directory") << "notes.txt" << "work dir" << "work dir/notes.txt";
    QTest::newRow("missing document") << "absent.txt" << "work dir" << "";
}

void tst_qtshellopen::addressesAndDocumentsGoToTheDesktop()
{
    QFETCH(QString, file);
    QFETCH(QString, directory);
    QFETCH(QString, expected);
    // notes.txt exists in every row, so the "missing document" row differs only in the name it
    // asks for.
    QFile document(QDir(m_workDir).filePath("notes.txt"));
    QVERIFY(document.open(QIODevice::WriteOnly));
    document.close();
    const QString path = directory.isEmpty() ? directory : QDir(m_dir->path()).filePath(directory);

    m_shell.Open(nullptr, "open", file, QString(), path, ShellOpen::ShowNormal);

    if (expected.isEmpty()) {
        QVERIFY(m_recorder.opened.isEmpty());
        return;
    }
    // Any value with a colon, mailto included, is taken as an address. Otherwise, "work
    // dir/notes.txt" becomes the file URL of <root>/work dir/notes.txt.
    const QUrl url = expected.contains(':') ? QUrl(expected)
                                            : QUrl::fromLocalFile(QDir(m_dir->path()).filePath(expected));
    // Exactly one URL may be opened.
    QCOMPARE(m_recorder.opened, QList<QUrl>{url});
}

QTEST_MAIN(tst_qtshellopen)
#include "tst_qtshellopen.moc"
