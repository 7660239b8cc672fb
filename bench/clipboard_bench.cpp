// Huge clipboard texts in the real editor: a generated file is opened, then
// Select All and Copy, then Paste over the whole selection, Paste at the
// end and Paste into a new window's empty document, each through the
// editor's own commands and up to the repainted screen. Prints the time of
// each step and the process's peak memory after it, beside the open of the
// same file.
//
// clipboard_bench [--mb N,N,...] [--crlf]
// Run with QT_QPA_PLATFORM=offscreen (the clipboard stays in the process) or
// under xvfb-run (the clipboard goes through the X server).

#include "PeakMemory.h"
#include "editing/EditingCommands.h"
#include "textarea/PlainTextArea.h"
#include "window/frmSDI.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>
#include <memory>

namespace {

constexpr qsizetype kMiB = 1024 * 1024;

// Lines of 40 to 99 letters, the same every run.
QByteArray generate(qsizetype bytes, const QByteArray &lineBreak)
{
    QByteArray text;
    text.reserve(bytes + 128);
    quint32 state = 12345;
    while (text.size() < bytes) {
        state = state * 1664525u + 1013904223u;
        const int length = 40 + int((state >> 8) % 60);
        for (int i = 0; i < length; ++i)
            text += char('a' + (i * 7 + length) % 26);
        text += lineBreak;
    }
    text.truncate(bytes);
    return text;
}

double milliseconds(const std::function<void()> &run)
{
    QElapsedTimer timer;
    timer.start();
    run();
    return timer.nsecsElapsed() / 1e6;
}

PlainTextArea &areaOf(frmSDI &window)
{
    return *window.findChild<PlainTextArea *>(QStringLiteral("txtNote"));
}

void paintScreen(frmSDI &window)
{
    QApplication::processEvents();
    areaOf(window).viewport()->repaint();
}

void measure(qsizetype megabytes, bool crlf, const QString &folder)
{
    const QString path = folder + QStringLiteral("/sample.txt");
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(generate(megabytes * kMiB, crlf ? "\r\n" : "\n")) < 0)
            qFatal("cannot write %s", qPrintable(path));
    }
    resetPeakMemory();
    auto window = std::make_unique<frmSDI>();
    window->show();
    const double open = milliseconds([&] {
        window->Form_Load(path);
        paintScreen(*window);
    });
    const double openPeak = peakMegabytes();

    EditorContext &context = window->context();
    // Only a hash of the text is kept, so that no copy of it adds to the peaks.
    const size_t before = qHash(areaOf(*window).text());
    const qsizetype length = areaOf(*window).textLength();
    resetPeakMemory();
    const double copy = milliseconds([&] {
        SelectAll(context);
        CopyText(context);
        paintScreen(*window);
    });
    const double copyPeak = peakMegabytes();
    resetPeakMemory();
    const double paste = milliseconds([&] {
        PasteText(context);
        paintScreen(*window);
    });
    const double pastePeak = peakMegabytes();
    if (qHash(areaOf(*window).text()) != before)
        qFatal("the pasted text differs from the copied one");
    // Pasted at the end the text changes, so this paste also takes an undo step.
    context.txtNote.SetSelStart(context.txtNote.TextLength());
    resetPeakMemory();
    const double pasteEnd = milliseconds([&] {
        PasteText(context);
        paintScreen(*window);
    });
    const double pasteEndPeak = peakMegabytes();
    if (areaOf(*window).textLength() != 2 * length || qHash(areaOf(*window).textBetween(length, 2 * length)) != before)
        qFatal("the text pasted at the end differs from the copied one");
    // A new document takes CR LF, so a copied LF text has its breaks converted.
    window.reset();
    auto fresh = std::make_unique<frmSDI>();
    fresh->show();
    paintScreen(*fresh);
    resetPeakMemory();
    const double pasteNew = milliseconds([&] {
        PasteText(fresh->context());
        paintScreen(*fresh);
    });
    const double pasteNewPeak = peakMegabytes();
    std::printf("| %lld MB %s | %.0f / %.0f | %.0f / %.0f | %.0f / %.0f | %.0f / %.0f | %.0f / %.0f |\n", qlonglong(megabytes),
                crlf ? "CRLF" : "LF", open, openPeak, copy, copyPeak, paste, pastePeak, pasteEnd, pasteEndPeak, pasteNew,
                pasteNewPeak);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char *argv[])
{
    QTemporaryDir home;
    qputenv("HOME", QFile::encodeName(home.path()));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.path() + QStringLiteral("/.config")));
    QApplication app(argc, argv);

    QCommandLineParser parser;
    parser.addOption({QStringLiteral("mb"), QStringLiteral("Sizes of the text in MB."), QStringLiteral("list"), QStringLiteral("20,100")});
    parser.addOption({QStringLiteral("crlf"), QStringLiteral("CR LF line breaks in place of LF.")});
    parser.process(app);

    QTemporaryDir folder;
    std::printf("| text | open ms / peak MB | select all + copy ms / peak MB | paste over all ms / peak MB | paste at end ms / peak MB | paste into a new document ms / peak MB |\n|---|---|---|---|---|---|\n");
    for (const QString &size : parser.value(QStringLiteral("mb")).split(u','))
        measure(size.toLongLong(), parser.isSet(QStringLiteral("crlf")), folder.path());
    return 0;
}
