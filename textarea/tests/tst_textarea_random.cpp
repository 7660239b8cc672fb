#include "DragAndDrop.h"
#include "textarea/PlainTextArea.h"
#include "textarea/TextAreaMimeData.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QRandomGenerator>
#include <QTest>
#include <QTextBoundaryFinder>

#include <memory>
#include <utility>
#include <vector>

namespace {

constexpr int StepCount = 1000;

const QString CrLf = QStringLiteral("\r\n");

// A string as it reads in a failure message: quoted, with line breaks, NULs
// and everything outside ASCII escaped.
QString visible(const QString &text)
{
    QString shown = QStringLiteral("\"");
    for (char32_t c : text.toUcs4()) {
        if (c == U'\r')
            shown += QStringLiteral("\\r");
        else if (c == U'\n')
            shown += QStringLiteral("\\n");
        else if (c == U'"' || c == U'\\')
            shown += QLatin1Char('\\') + QChar(c);
        else if (c > 0xFFFF)
            shown += QStringLiteral("\\U%1").arg(uint(c), 8, 16, QLatin1Char('0'));
        else if (c < 0x20 || c > 0x7E)
            shown += QStringLiteral("\\u%1").arg(uint(c), 4, 16, QLatin1Char('0'));
        else
            shown += QChar(c);
    }
    return shown + QLatin1Char('"');
}

bool splitsSurrogatePair(const QString &text, qsizetype position)
{
    return position > 0 && position < text.size() && text.at(position - 1).isHighSurrogate()
        && text.at(position).isLowSurrogate();
}

// The break a document keeps when it is assigned: a lone LF or a lone CR if
// that is the only kind it holds, else CR LF.
QString lineBreakOf(const QString &text)
{
    bool crlf = false, lf = false, cr = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n') {
            crlf = true;
            ++i;
        } else if (text.at(i) == u'\r') {
            cr = true;
        } else if (text.at(i) == u'\n') {
            lf = true;
        }
    }
    if (lf && !cr && !crlf)
        return QStringLiteral("\n");
    if (cr && !lf && !crlf)
        return QStringLiteral("\r");
    return CrLf;
}

// The characters a reader sees, by the grapheme rules over the whole text.
qsizetype clusterStartBefore(const QString &text, qsizetype position)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    finder.setPosition(position);
    return qMax<qsizetype>(0, finder.toPreviousBoundary());
}

qsizetype clusterEndAfter(const QString &text, qsizetype position)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    finder.setPosition(position);
    const qsizetype end = finder.toNextBoundary();
    return end < 0 ? text.size() : end;
}

// Backspace takes the character before the caret whole, but a letter with
// combining marks loses its last code point only.
qsizetype backspaceStart(const QString &text, qsizetype position)
{
    if (position == 0)
        return 0;
    const qsizetype start = clusterStartBefore(text, position);
    const qsizetype last = position - (splitsSurrogatePair(text, position - 1) ? 2 : 1);
    const char32_t first = QStringView(text).mid(start, 2).toUcs4().constFirst();
    return last > start && QChar::isLetter(first) ? last : start;
}

QString withLineBreak(QString text, const QString &lineBreak)
{
    text.replace(CrLf, QStringLiteral("\n")).replace(u'\r', u'\n');
    return text.replace(u'\n', lineBreak);
}

// What the area should hold, worked out without the widget.
struct AreaModel
{
    QString text;
    qsizetype start = 0;
    qsizetype length = 0;
    QString lineBreak = CrLf;
    bool overwrite = false;

    void replaceSelection(const QString &inserted)
    {
        text.replace(start, length, inserted);
        start += inserted.size();
        length = 0;
    }
};

// What Undo should do, as far as the steps since the last assignment of the
// text tell. Right after it nothing can be undone; after one edit, Undo
// brings back the assigned text. After more edits the widget may join runs
// of typing into one undo step, so only the toggle is checked: an Undo that
// follows an Undo restores the text as it was before that one.
struct UndoHistory
{
    static constexpr int Unknown = -1;
    int editsBack = 0;
    QString assigned;
    bool lastStepWasUndo = false;
    QString beforeLastUndo;

    void assign(const QString &text)
    {
        editsBack = 0;
        assigned = text;
        lastStepWasUndo = false;
    }

    void forget()
    {
        editsBack = Unknown;
        lastStepWasUndo = false;
    }

    void edited(const QString &before, const QString &after)
    {
        if (before == after)
            return;
        editsBack = editsBack == 0 ? 1 : Unknown;
        lastStepWasUndo = false;
    }
};

// Drives the text area with random steps, through its interface and through
// key events on the widget, and keeps a plain model of what it must hold.
class RandomEditor
{
public:
    RandomEditor(PlainTextArea &area, quint32 seed) : m_area(area), m_random(seed)
    {
        QObject::connect(&m_area, &PlainTextArea::textChanged, [this] { m_textsAtChange.append(m_area.text()); });
    }

    // Applies one random step and returns what it did, as a replayable
    // description.
    QString step()
    {
        m_textsAtChange.clear();
        m_problem.clear();
        m_before = m_model.text;

        const int roll = int(m_random.bounded(110));
        QString operation;
        if (roll < 15)
            operation = setSelStart();
        else if (roll < 25)
            operation = setSelLength();
        else if (roll < 43)
            operation = typeCharacter();
        else if (roll < 45)
            operation = pressInsert();
        else if (roll < 50)
            operation = pressEnter();
        else if (roll < 58)
            operation = pressBackspace();
        else if (roll < 62)
            operation = pressDelete();
        else if (roll < 75)
            operation = setSelText();
        else if (roll < 80)
            operation = setText(randomDocument());
        else if (roll < 83)
            operation = setText(m_model.text);
        else if (roll < 88)
            operation = dragAndDrop();
        else if (roll < 90)
            operation = middleClick();
        else if (roll < 100)
            operation = undo();
        else if (roll < 104)
            operation = copy();
        else
            operation = paste();

        // A change the widget reports late still belongs to this step.
        QCoreApplication::processEvents();
        return operation;
    }

    // Empty when the area agrees with the model, else what differs.
    QString mismatch() const
    {
        if (!m_problem.isEmpty())
            return m_problem;
        const QString text = m_area.text();
        if (text != m_model.text)
            return QStringLiteral("Text() is %1, expected %2").arg(visible(text), visible(m_model.text));
        QString read;
        m_area.readText([&](QStringView piece) { read += piece; });
        if (read != m_model.text)
            return QStringLiteral("ReadText() differs from %1").arg(visible(m_model.text));
        if (m_area.selectionStart() != m_model.start || m_area.selectionLength() != m_model.length)
            return QStringLiteral("selection is %1+%2, expected %3+%4 in %5")
                .arg(m_area.selectionStart()).arg(m_area.selectionLength())
                .arg(m_model.start).arg(m_model.length).arg(visible(text));
        if (m_area.selectedText() != m_model.text.mid(m_model.start, m_model.length))
            return QStringLiteral("SelText() is %1").arg(visible(m_area.selectedText()));
        for (const auto &[data, copied] : m_copies) {
            if (data->text() != copied)
                return QStringLiteral("a copy gives %1, expected %2").arg(visible(data->text()), visible(copied));
        }
        if (m_area.lineBreak() != m_model.lineBreak)
            return QStringLiteral("LineBreak() is %1, expected %2")
                .arg(visible(m_area.lineBreak()), visible(m_model.lineBreak));
        const bool changed = m_model.text != m_before;
        if (m_textsAtChange.size() != (changed ? 1 : 0))
            return QStringLiteral("change handler called %1 times, expected %2")
                .arg(m_textsAtChange.size()).arg(changed ? 1 : 0);
        if (changed && m_textsAtChange.first() != text)
            return QStringLiteral("change handler saw %1 before the step was done")
                .arg(visible(m_textsAtChange.first()));
        return QString();
    }

private:
    template<typename T>
    const T &pick(const QList<T> &items)
    {
        return items.at(m_random.bounded(int(items.size())));
    }

    // A position to select at: anywhere in the text, often where a unit
    // count is easy to get wrong (between CR and LF, after a CR LF pair,
    // inside a surrogate pair), sometimes out of range.
    qsizetype randomPosition()
    {
        const QString &text = m_model.text;
        QList<qsizetype> awkward;
        for (qsizetype i = 1; i < text.size(); ++i) {
            if (text.at(i - 1) == u'\r' && text.at(i) == u'\n')
                awkward << i << i + 1;
            if (splitsSurrogatePair(text, i))
                awkward << i;
        }
        const int roll = int(m_random.bounded(10));
        if (roll < 4 && !awkward.isEmpty())
            return pick(awkward);
        if (roll < 8)
            return m_random.bounded(text.size() + 1);
        return m_random.bounded(2) ? -1 - m_random.bounded(3) : text.size() + 1 + m_random.bounded(4);
    }

    // Random text for SetSelText and SetText, with line breaks of the given
    // kind (an empty kind mixes all three).
    QString randomText(int maxPieces, const QString &lineBreak)
    {
        static const QList<QString> pieces = {
            QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("Z"), QStringLiteral(" "),
            QStringLiteral("\u00e9"), QStringLiteral("\u00a0"), QStringLiteral("\u20ac"),
            QStringLiteral("\U0001F600"), QStringLiteral("e\u0301"), QStringLiteral("\uFEFF"),
            QString(QChar(u'\0')), QStringLiteral("\U0001F1E9\U0001F1EA"),
            QStringLiteral("\U0001F468\u200D\U0001F469\u200D\U0001F467"), QStringLiteral("1\uFE0F\u20E3"),
            QStringLiteral("\U0001F44D\U0001F3FD"), QStringLiteral("\u05E9\u05B8")};
        static const QList<QString> breaks = {CrLf, QStringLiteral("\n"), QStringLiteral("\r")};
        QString text;
        const int count = int(m_random.bounded(maxPieces + 1));
        for (int i = 0; i < count; ++i) {
            if (m_random.bounded(4) == 0)
                text += lineBreak.isEmpty() ? pick(breaks) : lineBreak;
            else
                text += pick(pieces);
        }
        return text;
    }

    QString randomDocument()
    {
        static const QList<QString> kinds = {CrLf, QStringLiteral("\n"), QStringLiteral("\r"), QString()};
        return randomText(30, pick(kinds));
    }

    void edit(const QString &inserted)
    {
        m_model.replaceSelection(inserted);
        m_undo.edited(m_before, m_model.text);
    }

    // A key typed over a selection goes into the widget's undo history even
    // when it puts back the text it replaced; what Undo does next is then
    // the widget's own business.
    void editByKey(const QString &inserted)
    {
        if (m_model.length > 0 && m_model.text.mid(m_model.start, m_model.length) == inserted)
            m_undo.forget();
        edit(inserted);
    }

    QString setSelStart()
    {
        const qsizetype position = randomPosition();
        m_area.setSelectionStart(position);
        m_model.start = qBound<qsizetype>(0, position, m_model.text.size());
        if (splitsSurrogatePair(m_model.text, m_model.start))
            --m_model.start;
        m_model.length = 0;
        return QStringLiteral("SetSelStart(%1)").arg(position);
    }

    QString setSelLength()
    {
        qsizetype end = randomPosition();
        // No negative lengths: an end before the start is mirrored past it.
        if (end < m_model.start)
            end = 2 * m_model.start - end;
        const qsizetype length = end - m_model.start;
        m_area.setSelectionLength(length);
        end = qMin(end, m_model.text.size());
        if (splitsSurrogatePair(m_model.text, end))
            --end;
        m_model.length = end - m_model.start;
        return QStringLiteral("SetSelLength(%1)").arg(length);
    }

    QString typeCharacter()
    {
        static const QList<QString> characters = {
            QStringLiteral("a"), QStringLiteral("Z"), QStringLiteral(" "), QStringLiteral("7"),
            QStringLiteral("\u00e9"), QStringLiteral("\u00a0"), QStringLiteral("\u20ac"),
            QStringLiteral("\U0001F600"), QStringLiteral("\u0301"), QStringLiteral("\U0001F1EB")};
        const QString typed = pick(characters);
        if (typed.at(0).unicode() < 0x80) {
            QTest::keyClick(&m_area, typed.at(0).toLatin1());
        } else {
            // The key a keyboard reports for a character without a key of
            // its own is its upper-case code point.
            const char32_t code = QChar::toUpper(typed.toUcs4().constFirst());
            QTest::sendKeyEvent(QTest::Click, &m_area, Qt::Key(code), typed, Qt::NoModifier);
        }
        // Overwriting, the character after the caret goes, unless it is a
        // line break or there is none.
        const QString &text = m_model.text;
        const qsizetype at = m_model.start;
        if (m_model.overwrite && m_model.length == 0 && at < text.size() && text.at(at) != u'\r'
            && text.at(at) != u'\n')
            m_model.length = clusterEndAfter(text, at) - at;
        editByKey(typed);
        return QStringLiteral("type %1").arg(visible(typed));
    }

    QString pressInsert()
    {
        QTest::keyClick(&m_area, Qt::Key_Insert);
        m_model.overwrite = !m_model.overwrite;
        return QStringLiteral("press Insert");
    }

    QString pressEnter()
    {
        QTest::keyClick(&m_area, Qt::Key_Return);
        editByKey(m_model.lineBreak);
        return QStringLiteral("press Enter");
    }

    // Backspace and Delete take the selection, else the character before
    // or after the caret.
    QString pressBackspace()
    {
        const qsizetype from = m_model.start;
        const qsizetype to = from + m_model.length;
        QTest::keyClick(&m_area, Qt::Key_Backspace);
        erase(from == to ? backspaceStart(m_model.text, from) : from, to);
        return QStringLiteral("press Backspace");
    }

    QString pressDelete()
    {
        const qsizetype from = m_model.start;
        const qsizetype to = from + m_model.length;
        QTest::keyClick(&m_area, Qt::Key_Delete);
        erase(from, from == to ? clusterEndAfter(m_model.text, from) : to);
        return QStringLiteral("press Delete");
    }

    void erase(qsizetype from, qsizetype to)
    {
        m_model.start = from;
        m_model.length = to - from;
        edit(QString());
    }

    // Sometimes with the text already selected, which changes nothing.
    QString setSelText()
    {
        const bool again = m_model.length > 0 && m_random.bounded(3) == 0;
        const QString text = again ? m_model.text.mid(m_model.start, m_model.length) : randomText(6, QString());
        const QString inserted = withLineBreak(text, m_model.lineBreak);
        m_area.replaceSelection(text);
        edit(inserted);
        return QStringLiteral("SetSelText(%1)").arg(visible(text));
    }

    // Assigning the text it already holds leaves the area alone, selection
    // and undo included.
    QString setText(const QString &text)
    {
        m_area.setText(text);
        if (text != m_model.text) {
            m_model = AreaModel{text, 0, 0, lineBreakOf(text), m_model.overwrite};
            m_undo.assign(text);
        }
        return QStringLiteral("SetText(%1)").arg(visible(text));
    }

    // A point in the view, and the position the area takes it for.
    QPoint randomPoint(qsizetype *position)
    {
        const QRect view = m_area.viewport()->rect();
        const QPoint point(m_random.bounded(view.width()), m_random.bounded(view.height()));
        *position = m_area.positionAt(point);
        return point;
    }

    // Text dropped at a point goes in there with the document's breaks and
    // is left selected.
    void dropped(qsizetype position, const QString &text)
    {
        const QString inserted = withLineBreak(text, m_model.lineBreak);
        m_model.text.insert(position, inserted);
        m_model.start = position;
        m_model.length = inserted.size();
        m_undo.edited(m_before, m_model.text);
    }

    // The selection dragged within the area (moved, or with Ctrl copied), or
    // text dragged in from elsewhere.
    QString dragAndDrop()
    {
        qsizetype target = 0;
        const QPoint point = randomPoint(&target);
        const qsizetype from = m_model.start;
        const qsizetype to = m_model.start + m_model.length;
        const int kind = int(m_random.bounded(3));
        std::unique_ptr<QMimeData> data;
        if (kind == 2) {
            data = std::make_unique<QMimeData>();
            data->setText(randomText(6, QString()));
        } else {
            data = std::make_unique<TextAreaMimeData>(&m_area.model(), from, to);
        }
        const QString text = data->text();
        const Qt::KeyboardModifiers modifiers = kind == 1 ? Qt::ControlModifier : Qt::NoModifier;
        if (!DragAndDrop(m_area.viewport(), *data, point, modifiers))
            m_problem = QStringLiteral("the drop was refused");

        if (kind != 0) {
            dropped(target, text);
        } else if (target >= from && target <= to) {
            // Dropped on itself: nothing moves.
        } else {
            const QString moved = m_model.text.mid(from, to - from);
            const qsizetype start = target < from ? target : target - moved.size();
            m_model.text.remove(from, moved.size()).insert(start, moved);
            m_model.start = start;
            m_undo.edited(m_before, m_model.text);
        }
        static const QStringList kinds = {QStringLiteral("move"), QStringLiteral("copy"), QStringLiteral("drop")};
        return QStringLiteral("%1 %2 at %3").arg(kinds.at(kind), visible(text)).arg(target);
    }

    // The middle button pastes the primary selection where it is clicked;
    // without one the step drops text instead.
    QString middleClick()
    {
        QClipboard *clipboard = QGuiApplication::clipboard();
        if (!clipboard->supportsSelection())
            return dragAndDrop();
        const QString text = randomText(6, QString());
        clipboard->setText(text, QClipboard::Selection);
        qsizetype target = 0;
        const QPoint point = randomPoint(&target);
        QTest::mouseClick(m_area.viewport(), Qt::MiddleButton, {}, point);
        if (!text.isEmpty()) {
            dropped(target, text);
            m_model.start += m_model.length;
            m_model.length = 0;
        }
        return QStringLiteral("middle click %1 at %2").arg(visible(text)).arg(target);
    }

    // The selection put on the clipboard, which keeps the last few copies
    // and lets the oldest go.
    QString copy()
    {
        m_copies.emplace_back(m_area.selectionData(), m_model.text.mid(m_model.start, m_model.length));
        if (m_copies.size() > 3)
            m_copies.erase(m_copies.begin());
        return QStringLiteral("copy %1").arg(visible(m_copies.back().second));
    }

    // One of the copies pasted over the selection, with the document's
    // breaks as any paste.
    QString paste()
    {
        if (m_copies.empty())
            return copy();
        const auto &[data, copied] = m_copies.at(m_random.bounded(int(m_copies.size())));
        m_area.replaceSelection(*data);
        edit(withLineBreak(copied, m_model.lineBreak));
        return QStringLiteral("paste %1").arg(visible(copied));
    }

    QString undo()
    {
        m_area.undo();
        const QString text = m_area.text();
        if (m_undo.lastStepWasUndo) {
            m_model.text = m_undo.beforeLastUndo;
            if (m_undo.editsBack != UndoHistory::Unknown && m_model.text != m_before)
                ++m_undo.editsBack;
        } else if (m_undo.editsBack == 0) {
            // Nothing to undo: the text stays.
        } else if (m_undo.editsBack == 1) {
            m_model.text = m_undo.assigned;
            m_undo.editsBack = 0;
        } else {
            m_model.text = text;
        }
        m_undo.lastStepWasUndo = true;
        m_undo.beforeLastUndo = m_before;

        // Where Undo leaves the caret is the widget's choice; it only has to
        // lie inside the text.
        m_model.start = m_area.selectionStart();
        m_model.length = m_area.selectionLength();
        if (m_model.start < 0 || m_model.length < 0 || m_model.start + m_model.length > text.size())
            m_problem = QStringLiteral("selection %1+%2 lies outside %3")
                .arg(m_model.start).arg(m_model.length).arg(visible(text));
        return QStringLiteral("Undo");
    }

    PlainTextArea &m_area;
    QRandomGenerator m_random;
    AreaModel m_model;
    UndoHistory m_undo;
    // Copies the area handed out, with the text each must give.
    std::vector<std::pair<std::unique_ptr<QMimeData>, QString>> m_copies;
    QStringList m_textsAtChange;
    QString m_before;
    QString m_problem;
};

} // namespace

// Random steps on the real widget against a plain model of the text area.
// A failure names the seed and the step, so the run can be replayed.
class TextAreaRandomTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void randomStepsMatchThePlainModel_data();
    void randomStepsMatchThePlainModel();

private:
    PlainTextArea *area = nullptr;
};

void TextAreaRandomTest::init()
{
    area = new PlainTextArea;
    area->resize(400, 300);
    area->show();
    QVERIFY(QTest::qWaitForWindowExposed(area));
}

void TextAreaRandomTest::cleanup()
{
    delete area;
    area = nullptr;
}

void TextAreaRandomTest::randomStepsMatchThePlainModel_data()
{
    QTest::addColumn<quint32>("seed");
    for (quint32 seed : {1u, 7u, 42u, 2024u, 65537u})
        QTest::addRow("seed %u", seed) << seed;
}

void TextAreaRandomTest::randomStepsMatchThePlainModel()
{
    QFETCH(quint32, seed);
    RandomEditor editor(*area, seed);
    for (int step = 1; step <= StepCount; ++step) {
        const QString operation = editor.step();
        const QString problem = editor.mismatch();
        QVERIFY2(problem.isEmpty(),
                 qPrintable(QStringLiteral("seed %1, step %2, %3: %4").arg(seed).arg(step).arg(operation, problem)));
    }
}

QTEST_MAIN(TextAreaRandomTest)
#include "tst_textarea_random.moc"
