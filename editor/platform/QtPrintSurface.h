#pragma once

#include "PrintSurface.h"
#include "PrinterSource.h"

#include <QFont>
#include <QPainter>


// The print surface on the editor's one printer, the same one the printer
// setup changes, drawn on with a QPainter. Its unit is the printer's device
// pixel. The page has margins of at least 15 mm on every side (more where
// the printer needs more); the page width is the width between them, and
// the first line begins at their top left corner.
//
// The document is begun at its first printed string. A printer is available
// when the setup chose an output file, or the system has a print queue (its
// default queue, when the one chosen earlier is gone). Ending a document on
// which nothing was printed produces no page. A queue that does not accept
// jobs, or is stopped, fails the first print; a job the print system refuses
// as the document is handed over fails EndDoc.
//
// Line breaks inside a printed string end the line there, like EndLine. A
// tab moves the position on to the next tab stop; the stops are half an inch
// apart, counted from the left edge, and a width is measured from the
// current position, so a tab counts as far as it moves there.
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
    void Abort() override;

private:
    void beginDocument();
    bool choosePrinter();
    // Whether the document goes to a print queue rather than a file.
    bool printsToQueue() const;
    void newLine();
    // The position after the line segment `segment` (no line breaks)
    // printed from x; drawn with the painter when one is given.
    qreal advance(QStringView segment, qreal x, QPainter *painter) const;
    // Drops the document under way, and what was written of its file.
    void drop();
    [[noreturn]] void fail(const QString &description);
    QString failureDescription() const;

    PrinterSource m_printer;
    QPainter m_painter;
    QFont m_font;
    qreal m_x = 0;
    // The top of the current line on the page.
    qreal m_y = 0;
};
