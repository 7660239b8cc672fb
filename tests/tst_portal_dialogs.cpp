/*
 * Tests that QtCommonDialog falls back to QFileDialog when no file chooser portal is on the bus,
 * and otherwise asks the portal. Each data row starts a Python portal that is told the answer to
 * give, shows Open or Save As, then reads the request the portal wrote to asked.json in the
 * temporary folder. The checks cover the returned name or the cancel code, the method and title,
 * the filter labels and patterns against FileFilters(), and the folder and name taken from
 * FileName. cleanup() kills the portal after each test so the next row starts its own.
 */
#include "platform/CommonDialog.h"
#include "platform/FileName.h"
#include "platform/PlatformError.h"
#include "platform/PortalFileChooser.h"
#include "platform/QtCommonDialog.h"
#include "platform/QtPrintSystem.h"

#include <QApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

// The Open and Save As dialogs through the desktop's portal: a portal of the
// test's own (tests/portal/fake_portal.py) on a session bus of its own (the
// test runs under dbus-run-session) answers them and records what it was
// asked.
class tst_portal_dialogs : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void withoutAPortalQtsOwnDialogShows();
    void portalShowsTheLabelsAndAnswers_data();
    void portalShowsTheLabelsAndAnswers();

private:
    // Passes the record path and the answer; returns true only if the first whole line the portal
    // writes is exactly "ready", and false if any wait for output lasts 30 seconds without data.
    bool startPortal(const QString &answer);

    QTemporaryDir m_dir;
    QProcess m_portal;
    QtPrintSystem m_printSystem;
};

void tst_portal_dialogs::initTestCase()
{
    QVERIFY(m_dir.isValid());
    if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        QSKIP("no session bus of the test's own (run under dbus-run-session)");
}

void tst_portal_dialogs::cleanup()
{
    m_portal.kill();
    // Waiting here lets the next row call start() again on the same QProcess.
    m_portal.waitForFinished();
}

bool tst_portal_dialogs::startPortal(const QString &answer)
{
    m_portal.start(QStringLiteral("/usr/bin/python3"),
                   {QStringLiteral(FAKE_PORTAL), m_dir.filePath(QStringLiteral("asked.json")), answer});
    // Output may arrive in pieces, so it keeps waiting until a whole line is buffered.
    while (!m_portal.canReadLine()) {
        if (!m_portal.waitForReadyRead(30000))
            return false;
    }
    return m_portal.readLine() == "ready\n";
}

// With no portal on the bus, Qt's own dialog shows.
void tst_portal_dialogs::withoutAPortalQtsOwnDialogShows()
{
    QVERIFY(!PortalFileChooser::Available());
    QtCommonDialog dialog(nullptr, [this]() -> PrintSystem & { return m_printSystem; });
    QString shown;
    // With a delay of 0, this runs inside the modal dialog's event loop, records the dialog's
    // class and closes it, so ShowOpen can return.
    QTimer::singleShot(0, this, [&shown] {
        if (QWidget *modal = QApplication::activeModalWidget()) {
            shown = QString::fromLatin1(modal->metaObject()->className());
            modal->close();
        }
    });
    // Closing the dialog may be reported as an error; only the class shown is checked.
    try {
        dialog.ShowOpen();
    } catch (const PlatformError &) {
    }
    QCOMPARE(shown, QStringLiteral("QFileDialog"));
}

void tst_portal_dialogs::portalShowsTheLabelsAndAnswers_data()
{
    QTest::addColumn<bool>("open");
    QTest::addColumn<QString>("answer");
    QTest::newRow("Open, a file chosen") << true << "/docs/chosen notes.txt";
    QTest::newRow("Save As, a name chosen") << false << "/docs/saved.txt";
    QTest::newRow("Open, cancelled") << true << QString();
    // The bytes here are not valid UTF-8, so EncodeFileName must give the same bytes back for the
    // URI to name this file.
    QTest::newRow("Open, a name that is not UTF-8") << true << DecodeFileName("/docs/caf\xe9.txt");
}

void tst_portal_dialogs::portalShowsTheLabelsAndAnswers()
{
    QFETCH(bool, open);
    QFETCH(QString, answer);
    if (!QFile::exists(QStringLiteral("/usr/bin/python3")))
        QSKIP("python3 is not installed");
    const QByteArray uri = "file://" + EncodeFileName(answer).toPercentEncoding("/");
    // An empty answer makes the portal cancel instead of returning a URI.
    if (!startPortal(answer.isEmpty() ? QStringLiteral("cancel") : QString::fromLatin1(uri)))
        QSKIP(qPrintable(QStringLiteral("the test's portal did not start (python3-dbus, python3-gi): ")
                         + QString::fromLocal8Bit(m_portal.readAllStandardError())));
    QVERIFY(PortalFileChooser::Available());
    QtCommonDialog dialog(nullptr, [this]() -> PrintSystem & { return m_printSystem; });
    // The portal must report its folder as current_folder and, for Save As only, its base name as
    // current_name.
    dialog.FileName = QStringLiteral("/home/user/letters/draft.txt");

    int failure = 0;
    try {
        open ? dialog.ShowOpen() : dialog.ShowSave();
    } catch (const PlatformError &error) {
        failure = error.code;
    }

    // A cancel must come back as a PlatformError with kDialogCancelled; a chosen file must throw
    // nothing.
    QCOMPARE(failure, answer.isEmpty() ? kDialogCancelled : 0);
    if (!answer.isEmpty())
        QCOMPARE(dialog.FileName, answer);
    QFile record(m_dir.filePath(QStringLiteral("asked.json")));
    QVERIFY(record.open(QIODevice::ReadOnly));
    const QJsonObject asked = QJsonDocument::fromJson(record.readAll()).object();
    QCOMPARE(asked.value(QLatin1String("method")).toString(), open ? "OpenFile" : "SaveFile");
    QCOMPARE(asked.value(QLatin1String("title")).toString(), open ? "Open" : "Save As");
    // The six file types by their labels, exactly, each with its patterns.
    QStringList labels;
    QStringList patterns;
    for (const QJsonValue &filter : asked.value(QLatin1String("filters")).toArray()) {
        labels.append(filter.toArray().at(0).toString());
        QStringList globs;
        // Each filter is read as [label, [[kind, glob], ...]]; only the glob at index 1 is kept,
        // joined with spaces to match FileFilter::patterns.
        for (const QJsonValue &pattern : filter.toArray().at(1).toArray())
            globs.append(pattern.toArray().at(1).toString());
        patterns.append(globs.join(u' '));
    }
    QStringList expectedLabels;
    QStringList expectedPatterns;
    for (const FileFilter &filter : FileFilters()) {
        expectedLabels.append(filter.label);
        expectedPatterns.append(filter.patterns.join(u' '));
    }
    QCOMPARE(labels, expectedLabels);
    QCOMPARE(patterns, expectedPatterns);
    QCOMPARE(asked.value(QLatin1String("current_filter")).toString(), QStringLiteral("Text Files (*.txt)"));
    QCOMPARE(asked.value(QLatin1String("current_folder")).toString(), QStringLiteral("/home/user/letters"));
    QCOMPARE(asked.value(QLatin1String("current_name")).toString(), open ? QString() : QStringLiteral("draft.txt"));
}

QTEST_MAIN(tst_portal_dialogs)
#include "tst_portal_dialogs.moc"
