// The cost of a key against the number of lines: the text area alone
// (offscreen), holding texts of short lines from a hundred thousand to 25
// million, takes a character and an Enter at the start, the middle and the
// end of the text, each up to the repainted screen. A key should cost the
// same whatever the number of lines. Last, the first character that needs
// two bytes a unit is typed in the middle, which widens the whole text.
//
// line_count_bench [--runs N]
// Run with QT_QPA_PLATFORM=offscreen.

#include "PeakMemory.h"
#include "textarea/PlainTextArea.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QKeyEvent>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Lines of 4 to 12 letters and an LF, built piece by piece into the area
// with the room reserved first, as a file is opened.
void load(PlainTextArea &area, qsizetype lines)
{
    PlainTextArea::Loader loader;
    qsizetype units = 0;
    for (qsizetype line = 0; line < lines; ++line)
        units += 4 + line % 9 + 1;
    loader.reserve(units);
    QString piece;
    for (qsizetype line = 0; line < lines; ++line) {
        piece += QString(4 + line % 9, QChar(char16_t(u'a' + line % 26)));
        piece += u'\n';
        if (piece.size() > 65536 || line + 1 == lines) {
            loader.append(piece);
            piece.clear();
        }
    }
    if (!area.takeText(loader))
        qFatal("the text area refused the text");
}

void press(PlainTextArea &area, Qt::Key key, const QString &text)
{
    QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(&area, &down);
    QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(&area, &up);
}

// The median time of a key at `position`, to the repaint; each run's key is
// undone before the next (not timed).
double keyAt(PlainTextArea &area, qsizetype position, Qt::Key key, const QString &text, int runs)
{
    std::vector<double> times;
    for (int run = 0; run < runs; ++run) {
        area.setSelectionStart(position);
        QApplication::processEvents();
        area.viewport()->repaint();
        QElapsedTimer timer;
        timer.start();
        press(area, key, text);
        area.viewport()->repaint();
        times.push_back(timer.nsecsElapsed() / 1e6);
        area.undo();
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOption({QStringLiteral("runs"), QStringLiteral("Keys of each kind (median)."), QStringLiteral("n"), QStringLiteral("21")});
    parser.process(app);
    const int runs = qMax(1, parser.value(QStringLiteral("runs")).toInt());

    std::printf("Medians of %d keys, to the repaint, ms; peak: the whole process after loading\n\n", runs);
    std::printf("| lines | MB | peak MB | x start / middle / end | Enter start / middle / end | first wide key | peak MB |\n"
                "|---|---|---|---|---|---|---|\n");
    for (const qsizetype lines : {qsizetype(100'000), qsizetype(4'000'000), qsizetype(25'000'000)}) {
        PlainTextArea area;
        area.resize(800, 600);
        area.show();
        resetPeakMemory();
        load(area, lines);
        const double peak = peakMegabytes();
        const qsizetype length = area.textLength();
        const qsizetype places[] = {0, length / 2, length};
        double typed[3];
        double entered[3];
        for (int i = 0; i < 3; ++i) {
            typed[i] = keyAt(area, places[i], Qt::Key_X, QStringLiteral("x"), runs);
            entered[i] = keyAt(area, places[i], Qt::Key_Return, QStringLiteral("\r"), runs);
        }
        resetPeakMemory();
        const double wide = keyAt(area, length / 2, Qt::Key_unknown, QStringLiteral("\u20ac"), 1);
        std::printf("| %.1fM | %.0f | %.0f | %.2f / %.2f / %.2f | %.2f / %.2f / %.2f | %.0f | %.0f |\n", lines / 1e6,
                    length / 1048576.0, peak, typed[0], typed[1], typed[2], entered[0], entered[1], entered[2], wide,
                    peakMegabytes());
        std::fflush(stdout);
    }
    return 0;
}
