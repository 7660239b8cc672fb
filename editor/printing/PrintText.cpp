#include "PrintText.h"

#include "EditorContext.h"

#include <QList>
#include <QStringView>
#include <QTextBoundaryFinder>

#include <utility>

namespace {

// The lines of a word: a CR LF pair, a lone CR or a lone LF ends one.
QList<QStringView> LinesOf(QStringView word)
{
    QList<QStringView> lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < word.size(); ++i) {
        if (word[i] != u'\r' && word[i] != u'\n')
            continue;
        lines.append(word.sliced(start, i - start));
        if (word[i] == u'\r' && i + 1 < word.size() && word[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    lines.append(word.sliced(start));
    return lines;
}

// How much of `rest` fits on a printed line after the space in front of
// it: whole characters, and at least one, so that every piece moves on.
qsizetype FittingLength(const PrintSurface &printer, QStringView rest)
{
    const int pageWidth = printer.ScaleWidth();
    const auto fits = [&](qsizetype units) {
        return printer.TextWidth(QLatin1Char(' ') + rest.first(units).toString()) <= pageWidth;
    };
    // A window that grows until it no longer fits holds the line's end, so
    // a word of megabytes is never measured whole for each of its lines.
    qsizetype window = 64;
    while (window < rest.size() && fits(window))
        window *= 2;
    window = qMin(window, rest.size());
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, rest.first(window));
    QList<qsizetype> ends;
    for (qsizetype end = finder.toNextBoundary(); end > 0; end = finder.toNextBoundary())
        ends.append(end);
    // The window's own end may cut a character in two.
    if (window < rest.size() && ends.size() > 1)
        ends.removeLast();
    qsizetype low = 0;
    qsizetype high = ends.size() - 1;
    while (low < high) {
        const qsizetype middle = (low + high + 1) / 2;
        if (fits(ends[middle]))
            low = middle;
        else
            high = middle - 1;
    }
    return ends[low];
}

// Prints one line of a word with the space in front of it. Wider than the
// whole page, it is broken at the last character that fits and goes on at
// the start of the next line, after a space as every line begins. Such a
// line always begins a printed line: the wrap test or a line break ended
// the one before it.
void PrintLine(PrintSurface &printer, QStringView line)
{
    const QString whole = QLatin1Char(' ') + line.toString();
    if (printer.CurrentX() + printer.TextWidth(whole) <= printer.ScaleWidth()) {
        printer.Print(whole);
        return;
    }
    for (qsizetype from = 0; from < line.size();) {
        const QStringView rest = line.sliced(from);
        const qsizetype fits = FittingLength(printer, rest);
        printer.Print(QLatin1Char(' ') + rest.first(fits).toString());
        from += fits;
        if (from < line.size())
            printer.EndLine();
    }
}

} // namespace

QString NextWord(QString &text, const QString &delimiter)
{
    const qsizetype p = text.indexOf(delimiter, 0, Qt::CaseSensitive);
    if (p < 0) {
        QString word = text;
        text.clear();
        return word;
    }
    QString word = text.left(p);
    text.remove(0, p + delimiter.size());
    return word;
}

void PrintText(EditorContext &context, QString text)
{
    PrintSurface &printer = context.printer;
    const qsizetype total = text.size();
    // Taken over rather than shared: words come off its front in place,
    // with no second copy of a large text made once printing has begun.
    QString remaining = std::move(text);
    const QFont font = context.txtNote.Font();
    printer.SetFontName(font.family());
    printer.SetFontSize(font.pointSizeF());

    while (!remaining.isEmpty()) {
        const QString word = NextWord(remaining, QStringLiteral(" "));
        const QList<QStringView> lines = LinesOf(word);
        // Measured afresh for every word: the reserve follows the font. A
        // word is measured up to its first line break, which ends the
        // printed line.
        const qreal x = printer.CurrentX();
        const int pageWidth = printer.ScaleWidth();
        const qreal reserve = printer.TextWidth(QStringLiteral("ZZZZZZZZ"));
        const qreal width = printer.TextWidth(lines.first().toString());
        if (x + width > pageWidth - reserve)
            printer.EndLine();
        // A first line within the wrap limit fits as it is: the reserve is
        // wider than the space in front of it.
        if (width <= pageWidth - reserve)
            printer.Print(QLatin1Char(' ') + lines.first().toString());
        else
            PrintLine(printer, lines.first());
        for (qsizetype i = 1; i < lines.size(); ++i) {
            printer.EndLine();
            PrintLine(printer, lines[i]);
        }
        // A print the user cancels is dropped whole, never sent on in part.
        if (!context.mousePointer.ShowProgress(total - remaining.size(), total)) {
            printer.Abort();
            return;
        }
    }
    printer.EndDoc();
}
