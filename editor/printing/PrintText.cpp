#include "PrintText.h"

#include "EditorContext.h"

#include <utility>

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
    // Taken over rather than shared: words come off its front in place,
    // with no second copy of a large text made once printing has begun.
    QString remaining = std::move(text);
    const QFont font = context.txtNote.Font();
    printer.SetFontName(font.family());
    printer.SetFontSize(font.pointSizeF());

    while (!remaining.isEmpty()) {
        const QString word = NextWord(remaining, QStringLiteral(" "));
        // Measured afresh for every word: the reserve follows the font.
        const qreal x = printer.CurrentX();
        const int pageWidth = printer.ScaleWidth();
        const qreal reserve = printer.TextWidth(QStringLiteral("ZZZZZZZZ"));
        const qreal width = printer.TextWidth(word);
        if (x + width > pageWidth - reserve)
            printer.EndLine();
        printer.Print(QLatin1Char(' ') + word);
    }
    printer.EndDoc();
}
