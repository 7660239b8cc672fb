#include "fakes/FakeEditor.h"
#include "platform/QtPrintSurface.h"
#include "printing/PrintCommands.h"
#include "printing/PrintText.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QImage>
#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

#include <algorithm>

namespace {

// The text area's font in the word-wrap table: bold and italic, which the
// printer must not be given.
QFont areaFont()
{
    QFont font(QStringLiteral("Fernmoss Test Face"));
    font.setPointSizeF(9.75);
    font.setBold(true);
    font.setItalic(true);
    return font;
}

// The text of a PDF, one string per page, each page's lines in order.
QList<QStringList> pdfPages(const QString &path)
{
    QProcess pdftotext;
    pdftotext.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    if (!pdftotext.waitForFinished(30000) || pdftotext.exitCode() != 0)
        return {};
    QList<QStringList> pages;
    const QString text = QString::fromUtf8(pdftotext.readAllStandardOutput());
    for (const QString &page : text.split(QLatin1Char('\f'), Qt::SkipEmptyParts)) {
        QStringList lines;
        for (const QString &line : page.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
            if (!line.trimmed().isEmpty())
                lines.append(line.simplified());
        }
        if (!lines.isEmpty())
            pages.append(lines);
    }
    return pages;
}

// The first page of a PDF as pdftotext lays it out, in points: the
// document's title, the page's size, and its lines top to bottom, each with
// its words and where they lie.
struct PdfWord
{
    QString text;
    qreal xMin = 0;
    qreal xMax = 0;
};
struct PdfLine
{
    qreal xMin = 0;
    qreal yMin = 0;
    QList<PdfWord> words;
};
struct PdfPage
{
    QString title;
    qreal width = 0;
    qreal height = 0;
    QList<PdfLine> lines;
};

PdfPage pdfFirstPage(const QString &path)
{
    QProcess pdftotext;
    pdftotext.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox-layout"), QStringLiteral("-f"), QStringLiteral("1"),
                                                  QStringLiteral("-l"), QStringLiteral("1"), path, QStringLiteral("-")});
    if (!pdftotext.waitForFinished(30000) || pdftotext.exitCode() != 0)
        return {};
    PdfPage page;
    QXmlStreamReader xml(pdftotext.readAllStandardOutput());
    const auto number = [&xml](const char *name) { return xml.attributes().value(QLatin1String(name)).toDouble(); };
    while (xml.readNextStartElement() || !xml.atEnd()) {
        if (!xml.isStartElement())
            continue;
        if (xml.name() == QLatin1String("title")) {
            page.title = xml.readElementText();
        } else if (xml.name() == QLatin1String("page")) {
            page.width = number("width");
            page.height = number("height");
        } else if (xml.name() == QLatin1String("line")) {
            page.lines.append({number("xMin"), number("yMin"), {}});
        } else if (xml.name() == QLatin1String("word") && !page.lines.isEmpty()) {
            const qreal xMin = number("xMin");
            const qreal xMax = number("xMax");
            page.lines.last().words.append({xml.readElementText(), xMin, xMax});
        }
    }
    // Words far apart on one printed line (a tab between them) may come as
    // lines of their own: they are joined again by where they stand.
    std::sort(page.lines.begin(), page.lines.end(), [](const PdfLine &a, const PdfLine &b) {
        return a.yMin < b.yMin - 0.5 || (a.yMin <= b.yMin + 0.5 && a.xMin < b.xMin);
    });
    QList<PdfLine> joined;
    for (const PdfLine &line : std::as_const(page.lines)) {
        if (!joined.isEmpty() && qAbs(joined.last().yMin - line.yMin) < 0.5)
            joined.last().words += line.words;
        else
            joined.append(line);
    }
    page.lines = joined;
    return page;
}

// The box around every dark pixel of a PDF's first page rendered at 72 dots
// per inch, so one pixel is one point; null when it cannot be rendered.
QRect inkOfFirstPage(const QString &path)
{
    const QString image = path + QStringLiteral(".page");
    QProcess pdftoppm;
    pdftoppm.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("72"), QStringLiteral("-f"),
                                                QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1"),
                                                QStringLiteral("-png"), QStringLiteral("-singlefile"), path, image});
    if (!pdftoppm.waitForFinished(30000) || pdftoppm.exitCode() != 0)
        return {};
    const QImage page(image + QStringLiteral(".png"));
    QRect ink;
    for (int y = 0; y < page.height(); ++y) {
        for (int x = 0; x < page.width(); ++x) {
            if (qGray(page.pixel(x, y)) < 128)
                ink |= QRect(x, y, 1, 1);
        }
    }
    return QRect(QPoint(0, 0), page.size()).isEmpty() ? QRect() : ink;
}

// The least margin, in points.
constexpr qreal kMargin = 15 / 25.4 * 72;

} // namespace

class tst_printing : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void nextWordTakesUpToTheFirstDelimiter_data();
    void nextWordTakesUpToTheFirstDelimiter();
    void printTextWrapsBeforeTheReserve_data();
    void printTextWrapsBeforeTheReserve();

    void printerSetupShowsTheSetupFormAndIgnoresFailures_data();
    void printerSetupShowsTheSetupFormAndIgnoresFailures();
    void printFailureShowsOneMessageAndChangesNothing();
    void printSendsTheWholeTextUnderTheHourglass();
    void cancelledPrintIsDroppedWhole();

    void qtSurfaceWithoutPrinterSaysSo();
    void qtSurfaceReportsAnOutputFileItCannotWrite();
    void qtSurfaceAbortSendsNothingOn();
    void qtSurfaceWrapsWordsAtThePageWidthInTheFont_data();
    void qtSurfaceWrapsWordsAtThePageWidthInTheFont();
    void qtSurfaceKeepsTheLinesOfTheText();
    void qtSurfaceKeepsEveryCharacterOnThePaper();
    void qtSurfaceBeginsANewPageWhenALineDoesNotFit();

private:
    QTemporaryDir m_dir;
};

void tst_printing::initTestCase()
{
    QVERIFY(m_dir.isValid());
}

void tst_printing::nextWordTakesUpToTheFirstDelimiter_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("word");
    QTest::addColumn<QString>("rest");

    QTest::newRow("two words") << "ab cd" << "ab" << "cd";
    QTest::newRow("leading space: empty word") << " ab" << "" << "ab";
    QTest::newRow("two spaces: one consumed") << "ab  cd" << "ab" << " cd";
    QTest::newRow("no space: the whole text") << "abc" << "abc" << "";
    QTest::newRow("CR LF and tab stay in the word") << "a\r\nb\tc d" << "a\r\nb\tc" << "d";
    QTest::newRow("empty") << "" << "" << "";
}

void tst_printing::nextWordTakesUpToTheFirstDelimiter()
{
    QFETCH(QString, text);
    QFETCH(QString, word);
    QFETCH(QString, rest);

    QCOMPARE(NextWord(text, QStringLiteral(" ")), word);
    QCOMPARE(text, rest);
}

// Every character of the fake printer is one unit wide, so "ZZZZZZZZ" is 8
// and a page 20 wide leaves 12 for a line's words.
void tst_printing::printTextWrapsBeforeTheReserve_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("pageWidth");
    QTest::addColumn<QStringList>("printed");

    const QString wide(13, QLatin1Char('w'));
    QTest::newRow("two words on one line") << "ab cd" << 20 << QStringList{"Print ' ab'", "Print ' cd'"};
    QTest::newRow("two spaces print two spaces")
        << "ab  cd" << 20 << QStringList{"Print ' ab'", "Print ' '", "Print ' cd'"};
    QTest::newRow("trailing space prints nothing") << "ab " << 20 << QStringList{"Print ' ab'"};
    QTest::newRow("leading space prints a second space") << " ab" << 20 << QStringList{"Print ' '", "Print ' ab'"};
    QTest::newRow("word wider than the page less the reserve: empty first line")
        << wide + " a" << 20 << QStringList{"EndLine", "Print ' " + wide + "'", "EndLine", "Print ' a'"};
    // After " aaaa" x is 5: "bbbbbbb" reaches exactly 12 and stays; "c"
    // would reach 14 and begins the next line.
    QTest::newRow("wrap before the first word past the reserve, not at it")
        << "aaaa bbbbbbb c d" << 20
        << QStringList{"Print ' aaaa'", "Print ' bbbbbbb'", "EndLine", "Print ' c'", "Print ' d'"};
    QTest::newRow("tab inside a word is no split point") << "b c\td" << 20 << QStringList{"Print ' b'", "Print ' c\td'"};
    // A line break inside a word ends the printed line, and the line after
    // it begins with a space, as every line does.
    QTest::newRow("line break inside a word ends the line")
        << "a\r\nb c\nd\re" << 20
        << QStringList{"Print ' a'", "EndLine", "Print ' b'", "Print ' c'", "EndLine", "Print ' d'", "EndLine",
                       "Print ' e'"};
    // Measured up to its line break, "end." stays on its line; the address
    // after the break, wider than the page, is broken where it fills it.
    const QString address = QStringLiteral("https://example.org/x");
    QTest::newRow("word measured up to its line break")
        << "aaaa end.\r\n" + address << 20
        << QStringList{"Print ' aaaa'", "Print ' end.'", "EndLine", "Print ' https://example.org'", "EndLine",
                       "Print ' /x'"};
    const QString huge(45, QLatin1Char('x'));
    QTest::newRow("word wider than the page: broken where each line is full")
        << "a " + huge << 20
        << QStringList{"Print ' a'", "EndLine", "Print ' " + huge.left(19) + "'", "EndLine",
                       "Print ' " + huge.left(19) + "'", "EndLine", "Print ' " + huge.left(7) + "'"};
    // Two units each: a letter and its combining accent stay together.
    const QString accented = QStringLiteral("e\u0301").repeated(12);
    QTest::newRow("never inside a character")
        << accented << 20
        << QStringList{"EndLine", "Print ' " + accented.left(18) + "'", "EndLine", "Print ' " + accented.mid(18) + "'"};
    QTest::newRow("empty text prints nothing") << "" << 20 << QStringList{};
}

void tst_printing::printTextWrapsBeforeTheReserve()
{
    QFETCH(QString, text);
    QFETCH(int, pageWidth);
    QFETCH(QStringList, printed);

    FakeEditor editor;
    editor.textArea.font = areaFont();
    editor.printer.pageWidth = pageWidth;

    PrintText(editor.context, text);

    // The font's name before its size, the size unrounded; the document is
    // always ended.
    const QStringList expected = QStringList{"FontName Fernmoss Test Face", "FontSize 9.75"} + printed
        + QStringList{"EndDoc"};
    QCOMPARE(editor.printer.calls, expected);
}

void tst_printing::printerSetupShowsTheSetupFormAndIgnoresFailures_data()
{
    QTest::addColumn<QString>("outcome");
    QTest::newRow("confirmed") << "ok";
    QTest::newRow("cancelled") << "cancel";
    QTest::newRow("failed") << "fail";
}

void tst_printing::printerSetupShowsTheSetupFormAndIgnoresFailures()
{
    QFETCH(QString, outcome);
    FakeEditor editor;
    editor.hold(QStringLiteral("text"), QStringLiteral("/docs/a.txt"), true);
    editor.dialog.Flags = CommonDialog::ScreenFontsWithEffects;
    if (outcome == QLatin1String("cancel"))
        editor.dialog.willCancel();
    else if (outcome == QLatin1String("fail"))
        editor.dialog.willFail(28660, QStringLiteral("There is no printer."));

    PrintSetupCommand(editor.context);

    QCOMPARE(editor.dialog.actions(), QStringList{"ShowPrinter"});
    QCOMPARE(editor.dialog.calls.first().Flags, 64);
    QCOMPARE(editor.dialog.Flags, 64);
    QVERIFY(editor.messageBox.calls.isEmpty());
    QVERIFY(editor.printer.calls.isEmpty());
    QCOMPARE(editor.textArea.text, QStringLiteral("text"));
    QCOMPARE(editor.caption.caption, QStringLiteral("Fernmoss - /docs/a.txt"));
    QVERIFY(editor.context.document.DocumentModified);
}

void tst_printing::printFailureShowsOneMessageAndChangesNothing()
{
    FakeEditor editor;
    editor.hold(QStringLiteral("one two three"), QStringLiteral("/docs/a.txt"), true);
    editor.printer.failure = PlatformError{PrintSurface::NoPrinter, QStringLiteral("No printer is available.")};

    PrintCommand(editor.context);

    QCOMPARE(editor.messageBox.calls.size(), 1);
    QCOMPARE(editor.messageBox.calls.first().prompt, QStringLiteral("No printer is available."));
    QCOMPARE(editor.messageBox.calls.first().style, int(MessageBox::OkWarning));
    QCOMPARE(editor.textArea.text, QStringLiteral("one two three"));
    QCOMPARE(editor.caption.caption, QStringLiteral("Fernmoss - /docs/a.txt"));
    QVERIFY(editor.context.document.DocumentModified);
    QVERIFY(!editor.pointer.hourglass);
}

void tst_printing::printSendsTheWholeTextUnderTheHourglass()
{
    FakeEditor editor;
    editor.hold(QStringLiteral("one two"), QString(), false);

    PrintCommand(editor.context);

    // The job is named after the document.
    QCOMPARE(editor.printer.calls.first(), QStringLiteral("DocumentName Untitled"));
    QCOMPARE(editor.printer.printedLines(), QStringList{" one two"});
    QCOMPARE(editor.printer.calls.last(), QStringLiteral("EndDoc"));
    QCOMPARE(editor.pointer.changes, (QList<bool>{true, false}));
    // Word by word, the progress of a long job shows beside the hourglass.
    const QList<std::pair<qint64, qint64>> progress = {{4, 7}, {7, 7}};
    QCOMPARE(editor.pointer.progress, progress);
    QVERIFY(editor.messageBox.calls.isEmpty());
    QVERIFY(!editor.context.document.DocumentModified);
}

// The user cancels after the first word: the document is dropped, never
// ended, so nothing of it reaches the printer.
void tst_printing::cancelledPrintIsDroppedWhole()
{
    FakeEditor editor;
    editor.hold(QStringLiteral("one two three four"), QStringLiteral("/docs/a.txt"), false);
    editor.pointer.onProgress = [&editor] { editor.pointer.cancelled = true; };

    PrintCommand(editor.context);

    QVERIFY(editor.pointer.cancelOffered);
    QCOMPARE(editor.pointer.progress.size(), 1);
    QCOMPARE(editor.printer.calls.last(), QStringLiteral("Abort"));
    QVERIFY(!editor.printer.calls.contains(QStringLiteral("EndDoc")));
    QVERIFY(editor.messageBox.calls.isEmpty());
    QVERIFY(!editor.pointer.hourglass);
}

// main() points the print system at a server that does not exist, so Qt
// knows no printer here, as on a machine without a print server.
void tst_printing::qtSurfaceWithoutPrinterSaysSo()
{
    QPrinter printer;
    QtPrintSurface surface([&printer]() -> QPrinter & { return printer; });
    FakeEditor editor(surface);
    editor.hold(QStringLiteral("one two"), QStringLiteral("/docs/a.txt"), false);

    PrintCommand(editor.context);
    editor.hold(QString(), QStringLiteral("/docs/a.txt"), false);
    PrintCommand(editor.context);

    // Also for an empty document: Print never passes silently.
    QCOMPARE(editor.messageBox.calls.size(), 2);
    for (const FakeMessageBox::Call &call : editor.messageBox.calls)
        QCOMPARE(call.prompt, QStringLiteral("No printer is available."));
    QCOMPARE(editor.caption.caption, QStringLiteral("Fernmoss - /docs/a.txt"));
    QVERIFY(!editor.context.document.DocumentModified);
    QVERIFY(!printer.paintingActive());
}

void tst_printing::qtSurfaceReportsAnOutputFileItCannotWrite()
{
    QPrinter printer;
    const QString path = m_dir.filePath(QStringLiteral("missing/out.pdf"));
    printer.setOutputFileName(path);
    QtPrintSurface surface([&printer]() -> QPrinter & { return printer; });

    QTest::ignoreMessage(QtWarningMsg, "QPainter::begin(): Returned false");
    try {
        surface.Print(QStringLiteral(" word"));
        QFAIL("printing to a folder that does not exist succeeded");
    } catch (const PlatformError &error) {
        QCOMPARE(error.code, int(PrintSurface::PrinterFailed));
        QVERIFY2(error.description.contains(path), qPrintable(error.description));
    }
    QVERIFY(!printer.paintingActive());
    QVERIFY(!QFile::exists(path));

    // The next document starts afresh once the file can be written.
    QVERIFY(QDir(m_dir.path()).mkdir(QStringLiteral("missing")));
    surface.Print(QStringLiteral(" word"));
    surface.EndDoc();
    QVERIFY(QFileInfo(path).size() > 0);
}

// An aborted document leaves no file behind, and the next one prints.
void tst_printing::qtSurfaceAbortSendsNothingOn()
{
    QPrinter printer;
    const QString path = m_dir.filePath(QStringLiteral("aborted.pdf"));
    printer.setOutputFileName(path);
    QtPrintSurface surface([&printer]() -> QPrinter & { return printer; });

    surface.Print(QStringLiteral(" half"));
    surface.EndLine();
    surface.Abort();
    QVERIFY(!printer.paintingActive());
    QVERIFY(!QFile::exists(path));

    surface.Print(QStringLiteral(" whole"));
    surface.EndDoc();
    QCOMPARE(pdfPages(path), QList<QStringList>{{QStringLiteral("whole")}});
}

void tst_printing::qtSurfaceWrapsWordsAtThePageWidthInTheFont_data()
{
    QTest::addColumn<qreal>("pointSize");
    QTest::newRow("9.75 points") << 9.75;
    QTest::newRow("20 points") << 20.0;
}

// The printed lines hold the words in order, and each line ends exactly
// where the next word, measured in the printing font, would have reached
// into the reserve.
void tst_printing::qtSurfaceWrapsWordsAtThePageWidthInTheFont()
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        QSKIP("pdftotext (poppler-utils) is not installed");
    QFETCH(qreal, pointSize);

    QPrinter printer;
    const QString path = m_dir.filePath(QStringLiteral("wrap-%1.pdf").arg(pointSize));
    printer.setOutputFileName(path);
    QtPrintSurface surface([&printer]() -> QPrinter & { return printer; });
    FakeEditor editor(surface);
    QFont font(QStringLiteral("DejaVu Sans Mono"));
    font.setPointSizeF(pointSize);
    editor.textArea.font = font;
    QStringList words;
    for (int i = 1; i <= 60; ++i)
        words.append(QStringLiteral("word%1").arg(i, 2, 10, QLatin1Char('0')));
    editor.hold(words.join(QLatin1Char(' ')), QString(), false);

    PrintCommand(editor.context);

    QVERIFY(editor.messageBox.calls.isEmpty());
    const QList<QStringList> pages = pdfPages(path);
    QCOMPARE(pages.size(), 1);
    const QStringList lines = pages.first();
    QVERIFY(lines.size() > 1);
    QCOMPARE(lines.join(QLatin1Char(' ')).split(QLatin1Char(' ')), words);

    const QFontMetricsF metrics(font, &printer);
    const qreal limit = surface.ScaleWidth() - metrics.horizontalAdvance(QStringLiteral("ZZZZZZZZ"));
    for (qsizetype i = 0; i + 1 < lines.size(); ++i) {
        const qreal x = metrics.horizontalAdvance(QLatin1Char(' ') + lines[i]);
        const QString next = lines[i + 1].section(QLatin1Char(' '), 0, 0);
        QVERIFY2(x + metrics.horizontalAdvance(next) > limit, qPrintable(lines[i]));
        QVERIFY2(x <= limit + metrics.horizontalAdvance(QLatin1Char(' ')), qPrintable(lines[i]));
    }
}

void tst_printing::qtSurfaceKeepsTheLinesOfTheText()
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        QSKIP("pdftotext (poppler-utils) is not installed");
    QPrinter printer;
    const QString path = m_dir.filePath(QStringLiteral("lines.pdf"));
    printer.setOutputFileName(path);
    QtPrintSurface surface([&printer]() -> QPrinter & { return printer; });
    FakeEditor editor(surface);
    // A face without ligatures, so the text reads back letter for letter.
    editor.textArea.font = QFont(QStringLiteral("DejaVu Sans Mono"), 10);
    editor.hold(QStringLiteral("first line\r\nsecond line\nthird\rfourth\tafter a tab\r\n\r\nsixth"), QString(), false);

    PrintCommand(editor.context);

    QVERIFY(editor.messageBox.calls.isEmpty());
    QCOMPARE(pdfPages(path),
             (QList<QStringList>{{"first line", "second line", "third", "fourth after a tab", "sixth"}}));
    // A tab moves on to the next stop, every half inch from the left edge.
    QCOMPARE(surface.TextWidth(QStringLiteral("a\tb")), surface.TextWidth(QStringLiteral("\tb")));
    QCOMPARE(surface.TextWidth(QStringLiteral("\t")), printer.resolution() / 2.0);
}

// Words too wide for a line, line breaks inside words and tabs, printed to
// a PDF and read back with where each word lies: every character is on the
// paper within the margins, every line starts at one left edge, no blank
// line appears, tab columns line up, and the document is named.
void tst_printing::qtSurfaceKeepsEveryCharacterOnThePaper()
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        QSKIP("pdftotext (poppler-utils) is not installed");
    QPrinter printer;
    const QString path = m_dir.filePath(QStringLiteral("paper.pdf"));
    printer.setOutputFileName(path);
    QtPrintSurface surface([&printer]() -> QPrinter & { return printer; });
    FakeEditor editor(surface);
    editor.textArea.font = QFont(QStringLiteral("DejaVu Sans Mono"), 10);
    const QString digits = QStringLiteral("0123456789").repeated(30);
    const QString address = QStringLiteral("https://example.org/") + QStringLiteral("path/").repeated(30);
    editor.hold(QStringLiteral("Words before it ") + digits + QStringLiteral(" end.\r\n") + address
                    + QStringLiteral(" tail\r\na\tcolumn\r\nbb\tcolumn"),
                QStringLiteral("/docs/paper notes.txt"), false);

    PrintCommand(editor.context);

    QVERIFY(editor.messageBox.calls.isEmpty());
    const PdfPage page = pdfFirstPage(path);
    QCOMPARE(page.title, QStringLiteral("paper notes.txt"));
    QVERIFY(page.lines.size() > 6);
    QString printed;
    for (const PdfLine &line : page.lines) {
        QVERIFY2(qAbs(line.xMin - page.lines.first().xMin) < 0.5, qPrintable(line.words.first().text));
        for (const PdfWord &word : line.words) {
            printed += word.text;
            QVERIFY2(word.xMin >= kMargin - 0.5 && word.xMax <= page.width - kMargin + 0.5, qPrintable(word.text));
        }
    }
    QVERIFY2(printed.contains(digits) && printed.contains(QStringLiteral("end.") + address), qPrintable(printed));
    QVERIFY(page.lines.first().yMin >= kMargin - 0.5);
    // One line's height from each line to the next: no blank line between.
    const qreal lineHeight = page.lines[1].yMin - page.lines[0].yMin;
    for (qsizetype i = 1; i < page.lines.size(); ++i)
        QVERIFY2(qAbs(page.lines[i].yMin - page.lines[i - 1].yMin - lineHeight) < 0.5, qPrintable(QString::number(i)));
    const PdfLine &last = page.lines.last();
    const PdfLine &beforeLast = page.lines[page.lines.size() - 2];
    QCOMPARE(last.words.size(), 2);
    QCOMPARE(beforeLast.words.size(), 2);
    QVERIFY(qAbs(last.words[1].xMin - beforeLast.words[1].xMin) < 0.5);
}

void tst_printing::qtSurfaceBeginsANewPageWhenALineDoesNotFit()
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        QSKIP("pdftotext (poppler-utils) is not installed");
    QPrinter printer;
    const QString path = m_dir.filePath(QStringLiteral("pages.pdf"));
    printer.setOutputFileName(path);
    QtPrintSurface surface([&printer]() -> QPrinter & { return printer; });
    FakeEditor editor(surface);
    QStringList lines;
    for (int i = 1; i <= 150; ++i)
        lines.append(QStringLiteral("line %1").arg(i));
    editor.hold(lines.join(QStringLiteral("\r\n")), QString(), false);

    PrintCommand(editor.context);

    QVERIFY(editor.messageBox.calls.isEmpty());
    const QList<QStringList> pages = pdfPages(path);
    QVERIFY2(pages.size() >= 2, qPrintable(QString::number(pages.size())));
    QStringList printed;
    for (const QStringList &page : pages)
        printed += page;
    QCOMPARE(printed, lines);

    // A full page keeps its margins on every side.
    if (QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty())
        QSKIP("pdftoppm (poppler-utils) is not installed");
    const QRect ink = inkOfFirstPage(path);
    const QSizeF paper = printer.pageLayout().fullRect(QPageLayout::Point).size();
    QVERIFY(!ink.isEmpty());
    QVERIFY2(ink.left() >= kMargin - 1 && ink.top() >= kMargin - 1 && ink.right() <= paper.width() - kMargin + 1
                 && ink.bottom() <= paper.height() - kMargin + 1,
             qPrintable(QStringLiteral("%1,%2 to %3,%4").arg(ink.left()).arg(ink.top()).arg(ink.right()).arg(ink.bottom())));
    QVERIFY(ink.bottom() > paper.height() - 2 * kMargin);
}

int main(int argc, char **argv)
{
    // No print server: the print system asks one that is not there.
    QTemporaryDir cupsHome;
    qputenv("CUPS_SERVER", QFile::encodeName(cupsHome.filePath(QStringLiteral("no-cupsd.socket"))));
    QApplication app(argc, argv);
    tst_printing test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_printing.moc"
