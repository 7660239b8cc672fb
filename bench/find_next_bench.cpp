// One Find Next for a word near the end of a 50 MB text, in the real text
// area, beside a plain QString::indexOf over the same text as the floor.
// Run with QT_QPA_PLATFORM=offscreen where there is no display.

#include "EditorContext.h"
#include "fakes/FakeClipboard.h"
#include "fakes/FakeClock.h"
#include "fakes/FakeCommonDialog.h"
#include "fakes/FakeKeystrokeSender.h"
#include "fakes/FakeMemory.h"
#include "fakes/FakeMessageBox.h"
#include "fakes/FakeMousePointer.h"
#include "fakes/FakePrintSurface.h"
#include "fakes/FakeRecentFileMenu.h"
#include "fakes/FakeSettingsStore.h"
#include "fakes/FakeTextFiles.h"
#include "fakes/FakeWindowCaption.h"
#include "platform/QtTextArea.h"
#include "textarea/PlainTextArea.h"
#include "search/FindNextMatch.h"

#include <QApplication>
#include <QElapsedTimer>

#include <cstdio>
#include <functional>

namespace {

constexpr int kRuns = 5;

// The best of a few runs, in milliseconds.
double bestOf(const std::function<void()> &run)
{
    qint64 best = std::numeric_limits<qint64>::max();
    for (int i = 0; i < kRuns; ++i) {
        QElapsedTimer timer;
        timer.start();
        run();
        best = qMin(best, timer.nsecsElapsed());
    }
    return best / 1e6;
}

QString fiftyMegabytes(const QString &word)
{
    const QString line = QStringLiteral("The quick brown fox jumps over the lazy dog, 0123456789.\r\n");
    QString text;
    text.reserve(50 * 1024 * 1024 + 64);
    while (text.size() < 50 * 1024 * 1024 - 4 * line.size())
        text += line;
    return text + line + word + line + line;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);

    const QString word = QStringLiteral("Fernmoss");
    const QString text = fiftyMegabytes(word);
    const qsizetype expected = text.indexOf(word);

    PlainTextArea widget;
    QtTextArea area(widget);
    area.SetText(text);
    FakeWindowCaption caption;
    FakeMessageBox messageBox;
    FakeMousePointer pointer;
    FakeTextFiles files;
    FakeCommonDialog dialog;
    FakeSettingsStore settings;
    FakeRecentFileMenu recentMenu;
    FakeClipboard clipboard;
    FakeKeystrokeSender keystrokes;
    FakeClock clock;
    FakePrintSurface printer;
    FakeMemory memory;
    EditorContext context{area, caption, messageBox, pointer, files, dialog, settings, recentMenu,
                          clipboard, keystrokes, clock, printer, memory, {}, {}};
    context.search.SearchDirection = SearchDown;

    const auto findNext = [&](const QString &findWhat, bool matchCase) {
        return bestOf([&] {
            area.SetSelStart(0);
            context.search.FindWhat = findWhat;
            context.search.MatchCase = matchCase;
            context.search.NewSearch = true;
            FindNextMatch(context);
            if (area.SelStart() != expected || !messageBox.calls.isEmpty())
                qFatal("Find Next missed the word");
        });
    };
    const auto plainArea = [&](const QString &findWhat, Qt::CaseSensitivity cs) {
        return bestOf([&] { area.TextArea::Find(findWhat, 0, FindDirection::Down, cs); });
    };
    const auto indexOf = [&](const QString &findWhat, Qt::CaseSensitivity cs) {
        return bestOf([&] {
            if (text.indexOf(findWhat, 0, cs) != expected)
                qFatal("indexOf missed the word");
        });
    };

    std::printf("Find Next for a word near the end of %lld UTF-16 units\n", static_cast<long long>(area.TextLength()));
    std::printf("%-52s %10s\n", "", "ms (best of 5)");
    std::printf("%-52s %10.1f\n", "QString::indexOf, case matched (floor)", indexOf(word, Qt::CaseSensitive));
    std::printf("%-52s %10.1f\n", "QString::indexOf, case ignored", indexOf(word.toLower(), Qt::CaseInsensitive));
    std::printf("%-52s %10.1f\n", "FindNextMatch in the text area, case matched", findNext(word, true));
    std::printf("%-52s %10.1f\n", "FindNextMatch in the text area, case ignored", findNext(word.toLower(), false));
    std::printf("%-52s %10.1f\n", "Text() then search, case matched", plainArea(word, Qt::CaseSensitive));
    std::printf("%-52s %10.1f\n", "Text() then search, case ignored", plainArea(word.toLower(), Qt::CaseInsensitive));
    return 0;
}
