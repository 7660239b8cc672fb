#pragma once

#include "PrintSurface.h"
#include "PrinterSource.h"

#include <QFont>
#include <QPainter>


// The print surface on the editor's one printer, the same one the printer
// setup changes, drawn on with a QPainter. Its unit is the printer's device
// pixel; the page width is the printable width, and the first line begins at
// the top left corner of the printable area.
//
// The document is begun at its first printed string. A printer is available
// when the setup chose an output file, or the system has a print queue (its
// default queue, when the one chosen earlier is gone). Ending a document on
// which nothing was printed produces no page. A queue that does not accept
// jobs, or is stopped, fails the first print; a job the print system refuses
// as the document is handed over fails EndDoc.
//
// Line breaks inside a printed string end the line there, like EndLine. A
// tab moves the position on to the next tab stop; the stops are eight space
// widths of the current font apart, counted from the left edge.
class QtPrintSurface : public PrintSurface
{
public:
    explicit QtPrintSurface(PrinterSource printer);
    ~QtPrintSurface() override;

    void SetDocumentName(const QString &name) override;
    void SetFontName(const QString &name) override;
    void SetFontSize(qreal points) override;
    qreal CurrentX() const override;
    int ScaleWidth() const override;
    qreal TextWidth(const QString &text) const override;
    void Print(const QString &text) override;
    void EndLine() override;
    void EndDoc() override;

private:
    void beginDocument();
    bool choosePrinter();
    void newLine();
    // The position after the line segment `segment` (no line breaks)
    // printed from x; drawn with the painter when one is given.
    qreal advance(QStringView segment, qreal x, QPainter *painter) const;
    [[noreturn]] void fail(const QString &description);
    QString failureDescription() const;

    PrinterSource m_printer;
    QPainter m_painter;
    QFont m_font;
    qreal m_x = 0;
    // The top of the current line on the page.
    qreal m_y = 0;
};
