#pragma once

#include <QString>

// The printer as a surface to print text on, line by line. Positions and
// widths are all in the surface's own length unit; a horizontal position is
// 0 at the left edge of a line. The surface begins new pages itself when a
// line does not fit.
//
// Printing, ending a line or ending the document throws a PlatformError,
// NoPrinter when no printer is available or PrinterFailed when the printer
// fails; the surface has then dropped the document, and the next print
// begins a new one.
class PrintSurface
{
public:
    enum ErrorCode { PrinterFailed = 482, NoPrinter = 484 };

    virtual ~PrintSurface() = default;

    // The name the print system shows for the next document: its job name,
    // and the title of a document printed to a file.
    virtual void SetDocumentName(const QString &name) = 0;

    // The face, then the size, in which everything printed afterwards is
    // set. Fractional sizes are kept as given.
    virtual void SetFontName(const QString &name) = 0;
    virtual void SetFontSize(qreal points) = 0;

    // Where the next output on the current line begins.
    virtual qreal CurrentX() const = 0;
    // The width of the page that can be printed on.
    virtual int ScaleWidth() const = 0;
    // The width the string takes in the current font, printed at the
    // current position; for a string of several lines, that of its widest
    // line.
    virtual qreal TextWidth(const QString &text) const = 0;

    // Prints the string at the current position and moves the position on
    // by its width; the line stays open. Line breaks in the string (CR LF,
    // or LF or CR alone) end the line there; a tab moves on to the next tab
    // stop.
    virtual void Print(const QString &text) = 0;
    // The next output begins at the left edge of the next line, on a new
    // page when that line does not fit on this one.
    virtual void EndLine() = 0;
    // Completes the document and hands it to the printer.
    virtual void EndDoc() = 0;
    // Drops the document under way: nothing of it reaches the printer, and
    // the next print begins a new one.
    virtual void Abort() = 0;
};
