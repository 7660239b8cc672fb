#include "QtPrintSurface.h"

#include "PlatformError.h"
#include "PrintQueueState.h"

#include <QCoreApplication>
#include <QFile>
#include <QFontMetricsF>
#include <QPrinter>
#include <QPrinterInfo>

#include <algorithm>
#include <cmath>

namespace {

// Tab stops every half inch, as in the text area.
constexpr qreal kTabStopInches = 0.5;
// The least margin on every side: many printers cannot print closer to the
// paper's edge than this.
constexpr qreal kLeastMarginMillimetres = 15;

QRectF printableRect(const QPrinter &printer)
{
    return printer.pageLayout().paintRectPixels(printer.resolution());
}

// Margins of at least kLeastMarginMillimetres, or the printer's own where
// it cannot print that close to the edge, or the wider ones a setup chose.
void keepMargins(QPrinter &printer)
{
    QPageLayout layout = printer.pageLayout();
    layout.setUnits(QPageLayout::Millimeter);
    const QMarginsF margins = layout.margins();
    const QMarginsF least = layout.minimumMargins();
    const auto side = [](qreal current, qreal printerLeast) {
        return std::max({current, printerLeast, kLeastMarginMillimetres});
    };
    const QMarginsF wanted(side(margins.left(), least.left()), side(margins.top(), least.top()),
                           side(margins.right(), least.right()), side(margins.bottom(), least.bottom()));
    if (wanted != margins)
        printer.setPageMargins(wanted, QPageLayout::Millimeter);
}

} // namespace

QtPrintSurface::QtPrintSurface(PrinterSource printer)
    : m_printer(std::move(printer))
{
}

QtPrintSurface::~QtPrintSurface()
{
    // A document still open when the window goes is dropped, not sent.
    drop();
}

void QtPrintSurface::SetDocumentName(const QString &name)
{
    m_printer().setDocName(name);
}

void QtPrintSurface::SetFontName(const QString &name)
{
    m_font.setFamily(name);
    if (m_painter.isActive())
        m_painter.setFont(m_font);
}

void QtPrintSurface::SetFontSize(qreal points)
{
    if (points > 0)
        m_font.setPointSizeF(points);
    if (m_painter.isActive())
        m_painter.setFont(m_font);
}

qreal QtPrintSurface::CurrentX() const
{
    return m_x;
}

int QtPrintSurface::ScaleWidth() const
{
    // Asked for every word: the margins are set before a document begins
    // and cannot change while it is printed.
    if (!m_painter.isActive())
        keepMargins(m_printer());
    return int(printableRect(m_printer()).width());
}

qreal QtPrintSurface::TextWidth(const QString &text) const
{
    // Measured where it would be printed: a tab reaches the stop it would.
    // A later line of the string begins at the left edge.
    qreal widest = 0;
    qreal x = m_x;
    for (QStringView line : QStringView(text).split(QLatin1Char('\n'))) {
        // CR LF, and a lone CR, end a line as LF does.
        for (QStringView segment : line.split(QLatin1Char('\r'))) {
            widest = std::max(widest, advance(segment, x, nullptr) - x);
            x = 0;
        }
    }
    return widest;
}

void QtPrintSurface::Print(const QString &text)
{
    if (!m_painter.isActive())
        beginDocument();
    qsizetype start = 0;
    while (true) {
        qsizetype end = start;
        while (end < text.size() && text[end] != QLatin1Char('\r') && text[end] != QLatin1Char('\n'))
            ++end;
        m_x = advance(QStringView(text).mid(start, end - start), m_x, &m_painter);
        if (end == text.size())
            break;
        // CR LF is one line break.
        if (text[end] == QLatin1Char('\r') && end + 1 < text.size() && text[end + 1] == QLatin1Char('\n'))
            ++end;
        newLine();
        start = end + 1;
    }
}

void QtPrintSurface::EndLine()
{
    // A document may begin with an empty line.
    if (!m_painter.isActive())
        beginDocument();
    newLine();
}

void QtPrintSurface::EndDoc()
{
    m_x = m_y = 0;
    if (!m_painter.isActive()) {
        // Nothing was printed: no page comes out, but a missing printer is
        // still told.
        if (!choosePrinter())
            throw PlatformError{NoPrinter, QCoreApplication::translate("QtPrintSurface", "No printer is available.")};
        return;
    }
    if (!m_painter.end() || m_printer().printerState() == QPrinter::Error)
        fail(failureDescription());
    // Qt hands a queue's job over as the painter ends, and does not tell
    // when the print system refuses it.
    if (printsToQueue()) {
        const QString refusal = JobRefusal(m_printer().printerName());
        if (!refusal.isEmpty())
            fail(refusal);
    }
}

void QtPrintSurface::beginDocument()
{
    m_x = m_y = 0;
    if (!choosePrinter())
        throw PlatformError{NoPrinter, QCoreApplication::translate("QtPrintSurface", "No printer is available.")};
    keepMargins(m_printer());
    // A queue that takes no job now is told before anything is begun.
    if (printsToQueue()) {
        const QString refusal = QueueRefusal(m_printer().printerName());
        if (!refusal.isEmpty())
            fail(refusal);
    }
    if (!m_painter.begin(&m_printer()))
        fail(failureDescription());
    m_painter.setFont(m_font);
    m_painter.setPen(Qt::black);
}

bool QtPrintSurface::printsToQueue() const
{
    return m_printer().outputFormat() == QPrinter::NativeFormat && m_printer().outputFileName().isEmpty();
}

// The printer that printing uses is the one the setup left: its output file,
// or its queue. Without either, the system's default queue, which may have
// been installed since the window opened.
bool QtPrintSurface::choosePrinter()
{
    if (!m_printer().outputFileName().isEmpty())
        return true;
    const QStringList queues = QPrinterInfo::availablePrinterNames();
    if (m_printer().outputFormat() == QPrinter::NativeFormat && queues.contains(m_printer().printerName()))
        return true;
    const QPrinterInfo systemDefault = QPrinterInfo::defaultPrinter();
    const QString queue = systemDefault.isNull() ? (queues.isEmpty() ? QString() : queues.first())
                                                 : systemDefault.printerName();
    if (queue.isEmpty())
        return false;
    m_printer().setPrinterName(queue);
    return m_printer().outputFormat() == QPrinter::NativeFormat;
}

// The next line, on a new page when it does not fit below this one.
void QtPrintSurface::newLine()
{
    const qreal lineHeight = QFontMetricsF(m_font, &m_printer()).lineSpacing();
    m_x = 0;
    m_y += lineHeight;
    if (m_y + lineHeight > printableRect(m_printer()).height()) {
        if (!m_printer().newPage())
            fail(failureDescription());
        m_y = 0;
    }
}

qreal QtPrintSurface::advance(QStringView segment, qreal x, QPainter *painter) const
{
    const QFontMetricsF metrics(m_font, &m_printer());
    const qreal tabWidth = kTabStopInches * m_printer().resolution();
    const auto pieces = segment.split(QLatin1Char('\t'));
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        if (i > 0 && tabWidth > 0)
            x = (std::floor(x / tabWidth) + 1) * tabWidth;
        const QString piece = pieces[i].toString();
        if (painter && !piece.isEmpty())
            painter->drawText(QPointF(x, m_y + metrics.ascent()), piece);
        x += metrics.horizontalAdvance(piece);
    }
    return x;
}

void QtPrintSurface::Abort()
{
    drop();
}

void QtPrintSurface::drop()
{
    m_x = m_y = 0;
    if (!m_painter.isActive())
        return;
    m_printer().abort();
    if (m_painter.isActive())
        m_painter.end();
    // What was written of an output file is no document.
    if (!m_printer().outputFileName().isEmpty())
        QFile::remove(m_printer().outputFileName());
}

// Drops the document so that nothing half-printed is sent on, then reports.
void QtPrintSurface::fail(const QString &description)
{
    drop();
    throw PlatformError{PrinterFailed, description};
}

// The system's own words where there are some: for an output file, why it
// cannot be written.
QString QtPrintSurface::failureDescription() const
{
    const QString path = m_printer().outputFileName();
    if (!path.isEmpty()) {
        const bool existed = QFile::exists(path);
        QFile probe(path);
        if (!probe.open(QIODevice::WriteOnly | QIODevice::Append))
            return probe.errorString() + QStringLiteral(": ") + path;
        probe.close();
        if (!existed)
            probe.remove();
        return QCoreApplication::translate("QtPrintSurface", "The document could not be written to %1.").arg(path);
    }
    return QCoreApplication::translate("QtPrintSurface", "The printer %1 could not print the document.")
        .arg(m_printer().printerName());
}
