// The memory of deleting a whole large text and undoing that: the text area
// alone (offscreen) loads lines of ASCII prose, then Select All and Delete,
// then Undo. After each step it prints the process's resident memory and
// its peak during the step, in MB.
//
// delete_undo_bench [--mb N]   (200 by default)
// Run with QT_QPA_PLATFORM=offscreen.

#include "PeakMemory.h"
#include "textarea/PlainTextArea.h"

#include <QApplication>
#include <QCommandLineParser>

#include <cstdio>

namespace {

void report(const char *step)
{
    QCoreApplication::processEvents();
    std::printf("%-18s resident %6.0f MB   peak %6.0f MB\n", step, residentMegabytes(), peakMegabytes());
    std::fflush(stdout);
    resetPeakMemory();
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QCommandLineParser parser;
    const QCommandLineOption megabytes(QStringLiteral("mb"), QStringLiteral("The text's size in MB."),
                                       QStringLiteral("N"), QStringLiteral("200"));
    parser.addOption(megabytes);
    parser.process(app);
    const qsizetype units = parser.value(megabytes).toLongLong() << 20;

    PlainTextArea area;
    area.resize(800, 600);
    area.show();
    report("empty area");
    {
        const QLatin1StringView line("The quick brown fox jumps over the lazy dog by the river bank.\n");
        PlainTextArea::Loader loader;
        loader.reserve(units);
        for (qsizetype done = 0; done + line.size() <= units; done += line.size())
            loader.append(line);
        if (!area.takeText(loader))
            return 1;
    }
    report("loaded");
    area.select(0, area.textLength());
    area.replaceSelection(QString());
    report("Select All, Delete");
    area.undo();
    report("Undo");
    return 0;
}
