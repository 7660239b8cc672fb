#include "platform/PlatformError.h"
#include "platform/PrintQueueState.h"
#include "platform/QtPrintSurface.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <cups/cups.h>

namespace {

const QString kQueue = QStringLiteral("fernmoss-queue");

// Runs a print system command against the test's server; whether it ran
// and succeeded. Its standard output goes to `output` when given.
bool run(const QString &program, const QStringList &arguments, QString *output = nullptr)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(program, arguments);
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return false;
    if (output)
        *output = QString::fromLocal8Bit(process.readAllStandardOutput());
    return true;
}

// The jobs the queue holds, in whatever state.
int jobCount()
{
    QString jobs;
    if (!run(QStringLiteral("lpstat"), {QStringLiteral("-W"), QStringLiteral("all"), QStringLiteral("-o"), kQueue}, &jobs))
        return -1;
    return int(jobs.count(QLatin1Char('\n')));
}

bool writeFile(const QString &path, const QByteArray &text)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
}

} // namespace

// Printing to a queue of a print server of the test's own: its settings,
// spool and socket live in a temporary folder, so the machine's print server
// and queues play no part and are left as they are. The queue holds every
// job it takes, so nothing is ever printed and the jobs can be counted.
class tst_print_queues : public QObject
{
    Q_OBJECT

public:
    explicit tst_print_queues(const QString &serverRoot) : m_root(serverRoot) {}

private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void queueRefusalTellsWhyTheQueueTakesNoJob_data();
    void queueRefusalTellsWhyTheQueueTakesNoJob();
    void surfaceBeginsNothingOnAQueueThatTakesNoJob_data();
    void surfaceBeginsNothingOnAQueueThatTakesNoJob();
    void surfaceTellsAJobRefusedAsTheDocumentEnds();
    void surfaceHandsAnAcceptedJobOver();

private:
    void stopServer();

    QString m_root;
    QProcess m_cupsd;
};

void tst_print_queues::initTestCase()
{
    const QString cupsd = QStandardPaths::findExecutable(QStringLiteral("cupsd"),
                                                         {QStringLiteral("/usr/sbin"), QStringLiteral("/sbin")});
    if (cupsd.isEmpty())
        QSKIP("the print server (cups-daemon) is not installed");
    for (const char *tool : {"lpadmin", "lpstat", "cupsaccept", "cupsreject", "cupsenable", "cupsdisable"}) {
        if (QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty())
            QSKIP("the print system's commands (cups-client) are not installed");
    }

    const QDir root(m_root);
    for (const char *folder : {"spool/tmp", "cache", "state", "log"})
        QVERIFY(root.mkpath(QLatin1String(folder)));
    const QByteArray base = QFile::encodeName(m_root);
    QVERIFY(writeFile(root.filePath(QStringLiteral("cups-files.conf")),
                      "ServerRoot " + base + "\nRequestRoot " + base + "/spool\nTempDir " + base
                          + "/spool/tmp\nCacheDir " + base + "/cache\nStateDir " + base + "/state\nAccessLog "
                          + base + "/log/access_log\nErrorLog " + base + "/log/error_log\nPageLog " + base
                          + "/log/page_log\nFileDevice Yes\n"));
    QVERIFY(writeFile(root.filePath(QStringLiteral("cupsd.conf")),
                      "Listen " + base + "/cups.sock\nBrowsing No\nWebInterface No\n"
                      "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"));

    m_cupsd.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_cupsd.start(cupsd, {QStringLiteral("-f"), QStringLiteral("-c"), root.filePath(QStringLiteral("cupsd.conf")),
                          QStringLiteral("-s"), root.filePath(QStringLiteral("cups-files.conf"))});
    const bool answers = m_cupsd.waitForStarted(30000)
        && QTest::qWaitFor(
            [this] {
                QString answer;
                return m_cupsd.state() != QProcess::Running
                    || (run(QStringLiteral("lpstat"), {QStringLiteral("-r")}, &answer)
                        && answer.contains(QLatin1String("is running")));
            },
            20000);
    if (!answers || m_cupsd.state() != QProcess::Running) {
        stopServer();
        QSKIP("a print server of the test's own could not be started");
    }

    // A queue with nowhere to print to, which holds the jobs it takes.
    if (!run(QStringLiteral("lpadmin"), {QStringLiteral("-p"), kQueue, QStringLiteral("-v"), QStringLiteral("file:/dev/null"),
                                        QStringLiteral("-o"), QStringLiteral("job-hold-until-default=indefinite"),
                                        QStringLiteral("-E")})) {
        stopServer();
        QSKIP("the test's print server does not let this user add a queue");
    }
}

void tst_print_queues::init()
{
    QVERIFY(run(QStringLiteral("cupsaccept"), {kQueue}));
    QVERIFY(run(QStringLiteral("cupsenable"), {kQueue}));
}

void tst_print_queues::cleanupTestCase()
{
    stopServer();
}

void tst_print_queues::stopServer()
{
    if (m_cupsd.state() == QProcess::NotRunning)
        return;
    m_cupsd.terminate();
    if (!m_cupsd.waitForFinished(30000))
        m_cupsd.kill();
    m_cupsd.waitForFinished();
}

void tst_print_queues::queueRefusalTellsWhyTheQueueTakesNoJob_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("queue");
    QTest::addColumn<QString>("refusal");

    QTest::newRow("accepting and idle") << QString() << kQueue << QString();
    QTest::newRow("rejecting jobs") << "cupsreject" << kQueue
                                    << "The printer \"fernmoss-queue\" does not accept jobs now.";
    QTest::newRow("stopped") << "cupsdisable" << kQueue << "The printer \"fernmoss-queue\" is stopped.";
    QTest::newRow("an instance of a stopped queue")
        << "cupsdisable" << kQueue + QStringLiteral("/draft") << "The printer \"fernmoss-queue/draft\" is stopped.";
    // The print system has its say when the job comes.
    QTest::newRow("a queue the server does not know") << QString() << "no-such-queue" << QString();
}

void tst_print_queues::queueRefusalTellsWhyTheQueueTakesNoJob()
{
    QFETCH(QString, command);
    QFETCH(QString, queue);
    QFETCH(QString, refusal);
    if (!command.isEmpty())
        QVERIFY(run(command, {kQueue}));

    QCOMPARE(QueueRefusal(queue), refusal);
}

void tst_print_queues::surfaceBeginsNothingOnAQueueThatTakesNoJob_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("refusal");

    QTest::newRow("rejecting jobs") << "cupsreject" << "The printer \"fernmoss-queue\" does not accept jobs now.";
    QTest::newRow("stopped") << "cupsdisable" << "The printer \"fernmoss-queue\" is stopped.";
}

void tst_print_queues::surfaceBeginsNothingOnAQueueThatTakesNoJob()
{
    QFETCH(QString, command);
    QFETCH(QString, refusal);
    QPrinter printer;
    printer.setPrinterName(kQueue);
    QtPrintSurface surface([&printer]() -> QPrinter & { return printer; });
    const int jobs = jobCount();
    QVERIFY(run(command, {kQueue}));

    try {
        surface.Print(QStringLiteral(" word"));
        QFAIL("printing to a queue that takes no job began a document");
    } catch (const PlatformError &error) {
        QCOMPARE(error.code, int(PrintSurface::PrinterFailed));
        QCOMPARE(error.description, refusal);
    }
    QVERIFY(!printer.paintingActive());
    QCOMPARE(jobCount(), jobs);

    // Once the queue takes jobs again, the next document goes through.
    QVERIFY(run(QStringLiteral("cupsaccept"), {kQueue}));
    QVERIFY(run(QStringLiteral("cupsenable"), {kQueue}));
    surface.Print(QStringLiteral(" word"));
    surface.EndDoc();
    QCOMPARE(jobCount(), jobs + 1);
}

// The queue turns jobs away between the first printed line and the end of
// the document: Qt drops the refused job without a word, the surface tells.
void tst_print_queues::surfaceTellsAJobRefusedAsTheDocumentEnds()
{
    QPrinter printer;
    printer.setPrinterName(kQueue);
    QtPrintSurface surface([&printer]() -> QPrinter & { return printer; });
    const int jobs = jobCount();

    surface.Print(QStringLiteral(" word"));
    QVERIFY(run(QStringLiteral("cupsreject"), {kQueue}));
    try {
        surface.EndDoc();
        QFAIL("a refused job passed as printed");
    } catch (const PlatformError &error) {
        QCOMPARE(error.code, int(PrintSurface::PrinterFailed));
        QCOMPARE(error.description, QStringLiteral("The printer \"fernmoss-queue\" did not take the document: "
                                                   "Destination \"fernmoss-queue\" is not accepting jobs."));
    }
    QVERIFY(!printer.paintingActive());
    QCOMPARE(jobCount(), jobs);
}

// What an earlier call to the print system left behind is no verdict on
// the job: here a question about a queue the server does not know.
void tst_print_queues::surfaceHandsAnAcceptedJobOver()
{
    QPrinter printer;
    printer.setPrinterName(kQueue);
    QtPrintSurface surface([&printer]() -> QPrinter & { return printer; });
    const int jobs = jobCount();

    surface.Print(QStringLiteral(" word"));
    QCOMPARE(QueueRefusal(QStringLiteral("no-such-queue")), QString());
    QVERIFY(cupsLastError() > IPP_STATUS_OK_EVENTS_COMPLETE);
    surface.EndDoc();
    QCOMPARE(jobCount(), jobs + 1);
}

int main(int argc, char **argv)
{
    // The print system's clients ask the test's own server, and read no
    // settings of the machine's.
    QTemporaryDir serverRoot;
    if (!serverRoot.isValid())
        return 1;
    qputenv("CUPS_SERVER", QFile::encodeName(serverRoot.filePath(QStringLiteral("cups.sock"))));
    qputenv("CUPS_SERVERROOT", QFile::encodeName(serverRoot.path()));
    QApplication app(argc, argv);
    tst_print_queues test(serverRoot.path());
    return QTest::qExec(&test, argc, argv);
}

#include "tst_print_queues.moc"
