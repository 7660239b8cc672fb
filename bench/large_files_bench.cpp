// Large files in the real editor: for generated files, the time to open one
// in a new main window and paint its first screen, the peak memory after
// opening, the first key typed after opening, one typed character at the
// start, middle and end, the peak memory after that typing, Find Next near
// the end and Save; and the empty start of the program. Each figure is the
// median of several runs, printed beside its floor: reading and decoding the
// bytes, a bare QString::indexOf, a bare write().
//
// large_files_bench [--runs N] [--only NAME] [--folder DIR] [--tsv FILE]
// Run with QT_QPA_PLATFORM=offscreen where there is no display.

#include "PeakMemory.h"
#include "document/TextFile.h"
#include "textarea/PlainTextArea.h"
#include "search/FindNextMatch.h"
#include "window/frmSDI.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QProcess>
#include <QStringDecoder>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <functional>
#include <memory>
#include <unistd.h>

namespace {

const QByteArray kMarker = "zyxomorphic";

struct Sample
{
    const char *name;
    qsizetype bytes;
    enum Kind { Prose, ProseCrLf, OneLine, Latin1 } kind;
};

constexpr qsizetype kMiB = 1024 * 1024;
const Sample kSamples[] = {
    {"prose 1 MB LF", 1 * kMiB, Sample::Prose},        {"prose 1 MB CRLF", 1 * kMiB, Sample::ProseCrLf},
    {"prose 10 MB LF", 10 * kMiB, Sample::Prose},      {"prose 10 MB CRLF", 10 * kMiB, Sample::ProseCrLf},
    {"prose 50 MB LF", 50 * kMiB, Sample::Prose},      {"prose 50 MB CRLF", 50 * kMiB, Sample::ProseCrLf},
    {"prose 100 MB LF", 100 * kMiB, Sample::Prose},    {"prose 100 MB CRLF", 100 * kMiB, Sample::ProseCrLf},
    {"one line 5 MB", 5 * kMiB, Sample::OneLine},      {"one line 10 MB", 10 * kMiB, Sample::OneLine},
    {"Latin-1 50 MB", 50 * kMiB, Sample::Latin1},
};

// Prose of common words in lines of 60 to 90 characters (or one line), the
// marker once at about 99 % of the size. The same every run.
QByteArray generate(const Sample &sample)
{
    static const char *const words[] = {
        "the",   "of",     "and",    "to",     "a",      "in",    "that",   "is",      "was",    "he",
        "for",   "it",     "with",   "as",     "his",    "on",    "be",     "at",      "by",     "this",
        "had",   "not",    "are",    "but",    "from",   "or",    "have",   "an",      "they",   "which",
        "one",   "you",    "were",   "her",    "all",    "she",   "there",  "would",   "their",  "time",
        "river", "forest", "valley", "garden", "window", "letter", "evening", "silver", "copper", "meadow",
        "house", "water",  "light",  "people", "world",  "school", "night",  "morning", "country", "history"};
    static const char *const latin1Words[] = {"caf\xe9", "na\xefve", "stra\xdf" "e", "\xe0", "gar\xe7on", "\xfc" "ber"};
    const QByteArray lineBreak = sample.kind == Sample::ProseCrLf ? "\r\n" : "\n";

    QByteArray text;
    text.reserve(sample.bytes + 64);
    quint32 state = 12345;
    const auto next = [&state](quint32 range) {
        state = state * 1664525u + 1013904223u;
        return (state >> 8) % range;
    };
    qsizetype lineLength = 0;
    qsizetype lineWidth = 60 + next(31);
    bool markerPlaced = false;
    while (text.size() < sample.bytes) {
        QByteArray word = sample.kind == Sample::Latin1 && next(8) == 0
                              ? QByteArray(latin1Words[next(std::size(latin1Words))])
                              : QByteArray(words[next(std::size(words))]);
        if (!markerPlaced && text.size() >= sample.bytes / 100 * 99) {
            word = kMarker;
            markerPlaced = true;
        }
        if (sample.kind != Sample::OneLine && lineLength > 0 && lineLength + 1 + word.size() > lineWidth) {
            text += lineBreak;
            lineLength = 0;
            lineWidth = 60 + next(31);
        } else if (lineLength > 0) {
            text += ' ';
            ++lineLength;
        }
        text += word;
        lineLength += word.size();
    }
    text.truncate(sample.bytes);
    return text;
}

double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? 0 : values[values.size() / 2];
}

double milliseconds(const std::function<void()> &run)
{
    QElapsedTimer timer;
    timer.start();
    run();
    return timer.nsecsElapsed() / 1e6;
}

// The median of `runs` timings of `run`, each after `prepare` (not timed).
double medianOf(int runs, const std::function<void()> &run, const std::function<void()> &prepare = {})
{
    QList<double> times;
    for (int i = 0; i < runs; ++i) {
        if (prepare)
            prepare();
        times.append(milliseconds(run));
    }
    return median(times);
}

qint64 monotonicNanoseconds()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

PlainTextArea &areaOf(frmSDI &window)
{
    return *window.findChild<PlainTextArea *>(QStringLiteral("txtNote"));
}

// Lets the window settle, then paints the text area's screen.
void paintScreen(frmSDI &window)
{
    QApplication::processEvents();
    areaOf(window).viewport()->repaint();
}

void typeCharacter(PlainTextArea &area)
{
    QKeyEvent press(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
    QApplication::sendEvent(&area, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
    QApplication::sendEvent(&area, &release);
}

// The bare write, and with `sync` the flush to the disk that a safe save
// adds before it replaces the file.
void writeAll(const QString &path, const QByteArray &bytes, bool sync)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0 || ::write(fd, bytes.constData(), size_t(bytes.size())) != bytes.size()
        || (sync && ::fdatasync(fd) != 0) || ::close(fd) != 0)
        qFatal("write() failed");
}

struct Row
{
    QString name;
    double megabytes = 0;
    double open = 0, readDecode = 0, peak = 0, fileAndText = 0;
    double firstKey = 0, peakTyped = 0;
    double typeStart = 0, typeMiddle = 0, typeEnd = 0;
    double findCase = 0, indexOfCase = 0, findNoCase = 0, indexOfNoCase = 0;
    double save = 0, write = 0, writeSync = 0;
};

Row measure(const Sample &sample, const QString &folder, int runs)
{
    const QString path = folder + QStringLiteral("/sample.txt");
    const QString savePath = folder + QStringLiteral("/saved.txt");
    const QString floorPath = folder + QStringLiteral("/written.txt");
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(generate(sample)) != sample.bytes)
            qFatal("cannot write %s", qPrintable(path));
    }
    Row row;
    row.name = QString::fromLatin1(sample.name);
    row.megabytes = double(sample.bytes) / kMiB;

    // Each run opens the file anew and types one key in the middle of the
    // text as soon as the first screen is painted: the first edit of a text
    // may cost what the later ones do not.
    std::unique_ptr<frmSDI> window;
    QList<double> opens, peaks, firstKeys;
    for (int i = 0; i < runs; ++i) {
        window.reset();
        resetPeakMemory();
        opens.append(milliseconds([&] {
            window = std::make_unique<frmSDI>();
            window->Form_Load(path);
            paintScreen(*window);
        }));
        peaks.append(peakMegabytes());
        PlainTextArea &area = areaOf(*window);
        area.setSelectionStart(area.textLength() / 2);
        paintScreen(*window);
        firstKeys.append(milliseconds([&] {
            typeCharacter(area);
            paintScreen(*window);
        }));
    }
    row.open = median(opens);
    row.peak = median(peaks);
    row.firstKey = median(firstKeys);

    PlainTextArea &area = areaOf(*window);
    EditorContext &context = window->context();
    // The text without the first key, which the first undo below takes back.
    const qsizetype length = area.textLength() - 1;
    const auto typeAt = [&](qsizetype units) {
        return medianOf(
            runs,
            [&] {
                typeCharacter(area);
                paintScreen(*window);
            },
            [&] {
                area.undo();
                area.setSelectionStart(units);
                paintScreen(*window);
            });
    };
    // Each run first undoes what the run before typed, the very first one
    // the first key.
    row.typeStart = typeAt(0);
    row.typeMiddle = typeAt(length / 2);
    row.typeEnd = typeAt(length);
    area.undo();
    if (area.textLength() != length)
        qFatal("typing was not undone");
    // Since the last run's open: opening, its first key and the typing above,
    // before the floors below take memory of their own.
    row.peakTyped = peakMegabytes();

    // Floor of opening: reading the bytes and decoding them to a QString.
    QString text;
    row.readDecode = medianOf(runs, [&] {
        text.clear();
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        const QByteArray bytes = file.readAll();
        QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
        text = decoder.decode(bytes);
        if (decoder.hasError())
            text = QString::fromLatin1(bytes);
    });
    // For scale: what a process holding the file's bytes and its UTF-16 text
    // would need for them alone.
    row.fileAndText = (sample.bytes + text.size() * 2.0) / kMiB;
    if (length != text.size())
        qFatal("the text area holds %lld units, the file %lld", qlonglong(length), qlonglong(text.size()));

    const qsizetype expected = text.indexOf(QString::fromLatin1(kMarker));
    const auto findNext = [&](const QString &findWhat, bool matchCase) {
        return medianOf(
            runs,
            [&] {
                FindNextMatch(context);
                if (area.selectionStart() != expected)
                    qFatal("Find Next missed the marker");
            },
            [&] {
                area.setSelectionStart(0);
                context.search.FindWhat = findWhat;
                context.search.MatchCase = matchCase;
                context.search.SearchDirection = SearchDown;
                context.search.NewSearch = true;
            });
    };
    const auto indexOf = [&](const QString &findWhat, Qt::CaseSensitivity cs) {
        return medianOf(runs, [&] {
            if (text.indexOf(findWhat, 0, cs) != expected)
                qFatal("indexOf missed the marker");
        });
    };
    const QString marker = QString::fromLatin1(kMarker);
    const QString upperMarker = marker.toUpper();
    row.findCase = findNext(marker, true);
    row.indexOfCase = indexOf(marker, Qt::CaseSensitive);
    row.findNoCase = findNext(upperMarker, false);
    row.indexOfNoCase = indexOf(upperMarker, Qt::CaseInsensitive);

    row.save = medianOf(runs, [&] {
        if (!WriteTextFile(context, savePath))
            qFatal("Save failed");
    });
    QByteArray written;
    {
        QFile saved(savePath);
        saved.open(QIODevice::ReadOnly);
        written = saved.readAll();
    }
    // A file of LF lines keeps LF; CR LF lines, or none, take CR LF.
    const QByteArray lineBreak = sample.kind == Sample::Prose || sample.kind == Sample::Latin1 ? "\n" : "\r\n";
    QFile original(path);
    original.open(QIODevice::ReadOnly);
    if (written != original.readAll() + lineBreak)
        qFatal("the saved file differs from the one read");
    row.write = medianOf(runs, [&] { writeAll(floorPath, written, false); });
    row.writeSync = medianOf(runs, [&] { writeAll(floorPath, written, true); });

    window.reset();
    for (const QString &file : {path, savePath, floorPath})
        QFile::remove(file);
    return row;
}

// Run in a child process: the time from the parent's clock reading before
// starting it to the first painted screen of an empty main window.
int emptyStart()
{
    frmSDI window;
    window.Form_Load(QString());
    paintScreen(window);
    const qint64 started = qgetenv("FERNMOSS_BENCH_T0").toLongLong();
    std::printf("%.1f\n", (monotonicNanoseconds() - started) / 1e6);
    return 0;
}

double measureEmptyStart(int runs)
{
    QList<double> times;
    for (int i = 0; i < runs + 1; ++i) {
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("FERNMOSS_BENCH_T0"), QString::number(monotonicNanoseconds()));
        child.setProcessEnvironment(environment);
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--empty-start")});
        child.waitForFinished(60000);
        // The first start warms the caches and is not counted.
        if (i > 0)
            times.append(child.readAllStandardOutput().trimmed().toDouble());
    }
    return median(times);
}

QString figure(double value, double floor)
{
    return QStringLiteral("%1 (%2)").arg(value, 0, 'f', value < 10 ? 1 : 0).arg(floor, 0, 'f', floor < 10 ? 1 : 0);
}

} // namespace

int main(int argc, char **argv)
{
    // The window's recent-file list reads the settings store: keep the
    // user's own out of reach.
    QTemporaryDir home;
    qputenv("HOME", QFile::encodeName(home.path()));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.path() + QStringLiteral("/.config")));
    QApplication app(argc, argv);

    QCommandLineParser parser;
    parser.addOption({QStringLiteral("runs"), QStringLiteral("Runs of each figure (median)."), QStringLiteral("n"), QStringLiteral("5")});
    parser.addOption({QStringLiteral("only"), QStringLiteral("Only the files whose name holds this."), QStringLiteral("text")});
    parser.addOption({QStringLiteral("folder"), QStringLiteral("Folder for the files (default: a temporary one)."), QStringLiteral("dir")});
    parser.addOption({QStringLiteral("tsv"), QStringLiteral("Also write the figures to this file."), QStringLiteral("file")});
    parser.addOption({QStringLiteral("empty-start"), QStringLiteral("Internal: one empty start.")});
    parser.process(app);
    if (parser.isSet(QStringLiteral("empty-start")))
        return emptyStart();

    const int runs = qMax(1, parser.value(QStringLiteral("runs")).toInt());
    const auto temporaryDir = [&parser] {
        if (parser.isSet(QStringLiteral("folder")))
            return std::make_unique<QTemporaryDir>(parser.value(QStringLiteral("folder")) + QStringLiteral("/bench-XXXXXX"));
        return std::make_unique<QTemporaryDir>();
    };
    const std::unique_ptr<QTemporaryDir> temporary = temporaryDir();
    if (!temporary->isValid())
        qFatal("no folder for the files");

    std::printf("Medians of %d runs; the floor of each figure in brackets.\n", runs);
    std::printf("open: new window, read, decode, first screen painted (floor: read the bytes and decode them to a QString)\n");
    std::printf("peak: the whole process after opening (beside it: the file's bytes plus its UTF-16 text); "
                "typed: after the first key and the typing\n");
    std::printf("first key: typed at 50 %% right after opening, to its repaint; type: one character typed and painted; find: Find Next of a word at 99 %% (floor: QString::indexOf)\n");
    std::printf("save: Save to a new file (floors: write() of the same bytes / write() and fdatasync())\n\n");
    std::printf("| file | open ms | peak MB | typed peak MB | first key ms | type start / middle / end ms | find, case matched ms | find, case ignored ms | save ms |\n");
    std::printf("|---|---|---|---|---|---|---|---|---|\n");
    std::fflush(stdout);

    QFile tsv(parser.value(QStringLiteral("tsv")));
    if (parser.isSet(QStringLiteral("tsv"))) {
        if (!tsv.open(QIODevice::WriteOnly))
            qFatal("cannot write %s", qPrintable(tsv.fileName()));
        tsv.write("file\tMB\topen\tread_decode\tpeak\tfile_and_text\tpeak_typed\tfirst_key\ttype_start\ttype_middle\ttype_end\t"
                  "find_case\tindexof_case\tfind_nocase\tindexof_nocase\tsave\twrite\twrite_sync\n");
    }

    const QString only = parser.value(QStringLiteral("only"));
    for (const Sample &sample : kSamples) {
        if (!QString::fromLatin1(sample.name).contains(only, Qt::CaseInsensitive))
            continue;
        const Row row = measure(sample, temporary->path(), sample.bytes > 50 * kMiB ? qMin(runs, 3) : runs);
        std::printf("| %s | %s | %s | %.0f | %.1f | %.1f / %.1f / %.1f | %s | %s | %s |\n", qPrintable(row.name),
                    qPrintable(figure(row.open, row.readDecode)), qPrintable(figure(row.peak, row.fileAndText)),
                    row.peakTyped, row.firstKey, row.typeStart, row.typeMiddle, row.typeEnd, qPrintable(figure(row.findCase, row.indexOfCase)),
                    qPrintable(figure(row.findNoCase, row.indexOfNoCase)),
                    qPrintable(figure(row.save, row.write).chopped(1) + QStringLiteral(" / %1)").arg(row.writeSync, 0, 'f', 0)));
        std::fflush(stdout);
        if (tsv.isOpen()) {
            tsv.write(QStringLiteral("%1\t%2\t%3\t%4\t%5\t%6\t%7\t%8\t%9\t%10\t%11\t%12\t%13\t%14\t%15\t%16\t%17\t%18\n")
                          .arg(row.name).arg(row.megabytes).arg(row.open).arg(row.readDecode).arg(row.peak)
                          .arg(row.fileAndText).arg(row.peakTyped).arg(row.firstKey).arg(row.typeStart).arg(row.typeMiddle).arg(row.typeEnd)
                          .arg(row.findCase).arg(row.indexOfCase).arg(row.findNoCase).arg(row.indexOfNoCase)
                          .arg(row.save).arg(row.write).arg(row.writeSync).toUtf8());
        }
    }
    if (only.isEmpty() || QStringLiteral("empty start").contains(only)) {
        const double start = measureEmptyStart(runs);
        std::printf("\nempty start, process start to the first painted screen: %.0f ms\n", start);
        if (tsv.isOpen())
            tsv.write(QStringLiteral("empty start\t0\t%1\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\n").arg(start).toUtf8());
    }
    return 0;
}
