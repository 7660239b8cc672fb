#include "ScintillaTextArea.h"

#include "TextAreaAccessible.h"

#include <Qsci/qscicommand.h>
#include <Qsci/qscicommandset.h>

#include <QAccessible>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QScopeGuard>
#include <QStringDecoder>

#include <algorithm>
#include <cstring>
#include <functional>
#include <iterator>

namespace {

// Bytes of the UTF-8 sequence a lead byte starts, and the UTF-16 units of
// the character it encodes.
int sequenceLength(unsigned char lead)
{
    return lead < 0xC0 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
}

int unitsOf(unsigned char lead)
{
    return lead >= 0xF0 ? 2 : 1;
}

// Decodes a piece of the buffer. A byte-order mark at its start is text
// like any other and is kept.
QString decodeUtf8(const char *bytes, qsizetype length)
{
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom | QStringConverter::Flag::Stateless);
    return decoder.decode(QByteArrayView(bytes, length));
}

qsizetype countUnits(const char *bytes, qsizetype length)
{
    qsizetype units = 0;
    for (qsizetype i = 0; i < length; ++i) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        if ((byte & 0xC0) != 0x80)
            units += unitsOf(byte);
    }
    return units;
}

// The code point of the UTF-8 sequence at `index` and the bytes it takes. A
// sequence cut short by the end of the buffer stands for U+FFFD.
char32_t decodeUtf8At(const unsigned char *bytes, qsizetype size, qsizetype index, int *length)
{
    const unsigned char lead = bytes[index];
    *length = sequenceLength(lead);
    if (*length == 1)
        return lead;
    if (index + *length > size) {
        *length = 1;
        return QChar::ReplacementCharacter;
    }
    char32_t codePoint = lead & (0x7F >> *length);
    for (int i = 1; i < *length; ++i)
        codePoint = (codePoint << 6) | (bytes[index + i] & 0x3F);
    return codePoint;
}

bool foldedMatchAt(const unsigned char *bytes, qsizetype size, qsizetype index, const QList<char32_t> &pattern)
{
    int length = 0;
    for (char32_t expected : pattern) {
        if (index >= size || FoldCase(decodeUtf8At(bytes, size, index, &length)) != expected)
            return false;
        index += length;
    }
    return true;
}

// Whether an occurrence of the folded pattern can begin at `index`: a cheap
// look at its first byte, so that most bytes of a large text cost no decoding.
bool mayBeginFolded(unsigned char byte, char32_t first)
{
    if (byte < 0x80)
        return FoldCase(byte) == first;
    // A continuation byte lies inside a character; any lead byte may start a
    // character whose upper case is `first`.
    return byte >= 0xC0;
}

} // namespace

// Collects the notifications of one operation (an event, or one call of the
// text area's interface) and raises Change once at its end.
class ScintillaTextArea::Operation
{
public:
    explicit Operation(ScintillaTextArea &area) : m_area(area) { ++m_area.m_operationDepth; }
    ~Operation()
    {
        if (--m_area.m_operationDepth == 0)
            m_area.flushChange();
    }
    Operation(const Operation &) = delete;
    Operation &operator=(const Operation &) = delete;

private:
    ScintillaTextArea &m_area;
};

ScintillaTextArea::ScintillaTextArea(QWidget *parent)
    : QsciScintilla(parent)
    , m_font(QStringLiteral("Times New Roman"))
    , m_textColor(palette().color(QPalette::Text))
    , m_backColor(palette().color(QPalette::Base))
{
    TextAreaAccessible::install();

    // The whole area has one style, so the document keeps no style byte per
    // character: half the memory, and a large file loads faster. Settings of
    // the document (code page, line break, line index) follow the swap.
    const qsizetype document = call(SCI_CREATEDOCUMENT, 0, SC_DOCUMENTOPTION_STYLES_NONE);
    call(SCI_SETDOCPOINTER, 0, document);
    call(SCI_RELEASEDOCUMENT, 0, document);

    // Always UTF-8: in a single-byte code page the widget turns typed
    // characters it cannot hold into '?'.
    setUtf8(true);
    call(SCI_ALLOCATELINECHARACTERINDEX, SC_LINECHARACTERINDEX_UTF16);

    // Only the notifications sent before an insert or a delete reach us. The
    // widget's own accessibility bridge listens to the ones sent after them
    // and counts characters from the start of the document for each; our
    // accessible interface answers from the line index instead.
    call(SCI_SETMODEVENTMASK, SC_MOD_BEFOREINSERT | SC_MOD_BEFOREDELETE);
    connect(this, &QsciScintillaBase::SCN_MODIFIED, this,
            [this](int position, int type, const char *text, int length, int, int, int, int, int, int) {
                onModified(position, type, text, length);
            });

    // A plain editor's look: no margins, no wrapping, tabs of eight, and a
    // scroll width that follows the longest line shown so far.
    for (int margin = 0; margin < 5; ++margin)
        setMarginWidth(margin, 0);
    setWrapMode(WrapNone);
    setTabWidth(8);
    setCaretLineVisible(false);
    call(SCI_SETSCROLLWIDTH, 1);
    call(SCI_SETSCROLLWIDTHTRACKING, 1);
    setSelectionBackgroundColor(palette().color(QPalette::Highlight));
    setSelectionForegroundColor(palette().color(QPalette::HighlightedText));
    call(SCI_SETEOLMODE, SC_EOL_CRLF);

    // Delete and the clipboard keys belong to the window's commands; left
    // unbound here, the widget no longer claims them and the window's
    // shortcuts win. Ctrl+Z stays bound so the widget keeps claiming it, and
    // reaches Undo() below; the other undo and redo keys would step around
    // the single-level toggle, so they go.
    QsciCommandSet *commands = standardCommands();
    for (auto command : {QsciCommand::Delete, QsciCommand::SelectionCut, QsciCommand::SelectionCopy,
                         QsciCommand::Paste, QsciCommand::SelectAll})
        commands->find(command)->setKey(0);
    commands->find(QsciCommand::Undo)->setAlternateKey(0);
    commands->find(QsciCommand::Redo)->setKey(0);
    commands->find(QsciCommand::Redo)->setAlternateKey(0);

    // The widget's own menu would undo and paste around the window's
    // commands; the window adds its actions to the area instead.
    setContextMenuPolicy(Qt::ActionsContextMenu);

    m_font.setPointSizeF(9.75);
    applyStyle();
}

ScintillaTextArea::~ScintillaTextArea() = default;

QString ScintillaTextArea::Text() const
{
    return textBetween(0, call(SCI_GETLENGTH));
}

void ScintillaTextArea::ReadTextUtf8(const std::function<void(QByteArrayView utf8)> &use) const
{
    use(QByteArrayView(reinterpret_cast<const char *>(call(SCI_GETCHARACTERPOINTER)), call(SCI_GETLENGTH)));
}

void ScintillaTextArea::SetText(const QString &text)
{
    SetTextUtf8(text.toUtf8());
}

void ScintillaTextArea::SetTextUtf8(const QByteArray &bytes)
{
    const qsizetype length = call(SCI_GETLENGTH);
    if (length == bytes.size()) {
        const auto *current = reinterpret_cast<const char *>(call(SCI_GETCHARACTERPOINTER));
        if (std::memcmp(current, bytes.constData(), size_t(length)) == 0)
            return;
    }

    Operation operation(*this);
    call(SCI_SETUNDOCOLLECTION, 0);
    call(SCI_CLEARALL);
    // In one piece: appended in pieces, the widget takes twice as long.
    SendScintilla(SCI_APPENDTEXT, bytes.size(), bytes.constData());
    call(SCI_EMPTYUNDOBUFFER);
    call(SCI_SETUNDOCOLLECTION, 1);
    m_lastStepWasUndo = false;
    useLineBreakOf(bytes);
}

qsizetype ScintillaTextArea::SelStart() const
{
    return unitsFromPosition(call(SCI_GETSELECTIONSTART));
}

void ScintillaTextArea::SetSelStart(qsizetype start)
{
    const qsizetype position = positionFromUnits(start);
    call(SCI_SETSEL, position, position);
}

qsizetype ScintillaTextArea::SelLength() const
{
    return unitsFromPosition(call(SCI_GETSELECTIONEND))
        - unitsFromPosition(call(SCI_GETSELECTIONSTART));
}

void ScintillaTextArea::SetSelLength(qsizetype length)
{
    const qsizetype anchor = call(SCI_GETSELECTIONSTART);
    const qsizetype caret = positionFromUnits(unitsFromPosition(anchor) + qMax<qsizetype>(length, 0));
    call(SCI_SETSEL, anchor, caret);
}

QString ScintillaTextArea::SelText() const
{
    return textBetween(call(SCI_GETSELECTIONSTART), call(SCI_GETSELECTIONEND));
}

void ScintillaTextArea::SetSelText(const QString &text)
{
    replaceRange(call(SCI_GETSELECTIONSTART), call(SCI_GETSELECTIONEND),
                 withDocumentBreaks(text));
}

QColor ScintillaTextArea::SelColor() const
{
    return m_textColor;
}

void ScintillaTextArea::SetSelColor(const QColor &color)
{
    m_textColor = color;
    applyStyle();
}

QString ScintillaTextArea::SelFontName() const
{
    return m_font.family();
}

qreal ScintillaTextArea::SelFontSize() const
{
    return m_font.pointSizeF();
}

bool ScintillaTextArea::SelBold() const
{
    return m_font.bold();
}

bool ScintillaTextArea::SelItalic() const
{
    return m_font.italic();
}

QFont ScintillaTextArea::Font() const
{
    return m_font;
}

void ScintillaTextArea::SetFont(const QFont &font)
{
    m_font = font;
    applyStyle();
}

QColor ScintillaTextArea::BackColor() const
{
    return m_backColor;
}

void ScintillaTextArea::SetBackColor(const QColor &color)
{
    m_backColor = color;
    applyStyle();
}

void ScintillaTextArea::SetFocus()
{
    setFocus(Qt::OtherFocusReason);
}

void ScintillaTextArea::Undo()
{
    Operation operation(*this);
    if (m_lastStepWasUndo && call(SCI_CANREDO)) {
        call(SCI_REDO);
        m_lastStepWasUndo = false;
    } else {
        call(SCI_UNDO);
        m_lastStepWasUndo = true;
    }
}

// The buffer is searched where it lies, as UTF-8: a pattern that matches
// byte for byte at a character's first byte matches the characters there.
qsizetype ScintillaTextArea::Find(QStringView pattern, qsizetype from, FindDirection direction,
                                  Qt::CaseSensitivity caseSensitivity) const
{
    // An empty pattern, or one with a lone surrogate that UTF-8 cannot hold,
    // goes the plain way.
    if (pattern.isEmpty() || !pattern.isValidUtf16())
        return TextArea::Find(pattern, from, direction, caseSensitivity);

    const qsizetype start = findStart(from, direction);
    if (start < 0)
        return -1;
    const qsizetype size = call(SCI_GETLENGTH);
    const auto *bytes = reinterpret_cast<const unsigned char *>(call(SCI_GETCHARACTERPOINTER));
    qsizetype found = -1;

    if (caseSensitivity == Qt::CaseSensitive) {
        const QByteArray needle = pattern.toUtf8();
        if (direction == FindDirection::Down) {
            const auto *end = bytes + size;
            const auto *match = std::search(bytes + start, end,
                                            std::boyer_moore_horspool_searcher(needle.cbegin(), needle.cend()));
            if (match != end)
                found = match - bytes;
        } else {
            // The last occurrence that begins at `start` or earlier is the
            // first one met reading backwards from where it would end.
            using Backwards = std::reverse_iterator<const unsigned char *>;
            const Backwards first(bytes + qMin(size, start + needle.size()));
            const Backwards last(bytes);
            const Backwards match = std::search(first, last,
                                                std::boyer_moore_horspool_searcher(needle.crbegin(), needle.crend()));
            if (match != last)
                found = (match.base() - bytes) - needle.size();
        }
    } else {
        QList<char32_t> folded;
        for (char32_t codePoint : pattern.toUcs4())
            folded.append(FoldCase(codePoint));
        const char32_t first = folded.first();
        if (direction == FindDirection::Down) {
            for (qsizetype i = start; i < size && found < 0; ++i) {
                if (mayBeginFolded(bytes[i], first) && foldedMatchAt(bytes, size, i, folded))
                    found = i;
            }
        } else {
            for (qsizetype i = qMin(start, size - 1); i >= 0 && found < 0; --i) {
                if (mayBeginFolded(bytes[i], first) && foldedMatchAt(bytes, size, i, folded))
                    found = i;
            }
        }
    }
    return found < 0 ? -1 : unitsFromPosition(found);
}

qsizetype ScintillaTextArea::findStart(qsizetype from, FindDirection direction) const
{
    if (direction == FindDirection::Up)
        return from < 0 ? -1 : positionFromUnits(from);

    from = qMax<qsizetype>(from, 0);
    if (from > lengthInUnits())
        return -1;
    // A position between the halves of a surrogate pair lies in front of the
    // pair; downwards the search begins after it.
    const qsizetype position = positionFromUnits(from);
    if (unitsFromPosition(position) < from)
        return position + sequenceLength(static_cast<unsigned char>(call(SCI_GETCHARAT, position)));
    return position;
}

QString ScintillaTextArea::LineBreak() const
{
    switch (call(SCI_GETEOLMODE)) {
    case SC_EOL_LF:
        return QStringLiteral("\n");
    case SC_EOL_CR:
        return QStringLiteral("\r");
    default:
        return QStringLiteral("\r\n");
    }
}

void ScintillaTextArea::SetChangeHandler(std::function<void()> handler)
{
    m_changeHandler = std::move(handler);
}

// A walk within a line of some megabytes would cost milliseconds for every
// conversion; a long line keeps checkpoints so that a walk covers at most
// kCheckpointBytes of it. They hold until the next edit.
const ScintillaTextArea::LineCheckpoints *ScintillaTextArea::checkpointsOf(qsizetype line) const
{
    const qsizetype lineStart = call(SCI_POSITIONFROMLINE, line);
    const qsizetype lineLength = call(SCI_POSITIONFROMLINE, line + 1) - lineStart;
    if (lineLength < 2 * kCheckpointBytes)
        return nullptr;
    if (m_checkpoints.line == line)
        return &m_checkpoints;

    const auto *bytes = reinterpret_cast<const unsigned char *>(call(SCI_GETRANGEPOINTER, lineStart, lineLength));
    LineCheckpoints points{line, {0}, {0}};
    for (qsizetype offset = kCheckpointBytes; offset < lineLength; offset += kCheckpointBytes) {
        // Each at the first byte of a character, where a walk may begin.
        qsizetype at = qMax(offset, points.offsets.last());
        while (at < lineLength && (bytes[at] & 0xC0) == 0x80)
            ++at;
        const qsizetype previous = points.offsets.last();
        points.units.append(points.units.last() + countUnits(reinterpret_cast<const char *>(bytes) + previous, at - previous));
        points.offsets.append(at);
    }
    m_checkpoints = std::move(points);
    return &m_checkpoints;
}

qsizetype ScintillaTextArea::unitsFromPosition(qsizetype position) const
{
    ensureLineIndex();
    const qsizetype line = call(SCI_LINEFROMPOSITION, position);
    const qsizetype lineStart = call(SCI_POSITIONFROMLINE, line);
    qsizetype units = call(SCI_INDEXPOSITIONFROMLINE, line, SC_LINECHARACTERINDEX_UTF16);
    qsizetype from = lineStart;
    if (const LineCheckpoints *points = checkpointsOf(line)) {
        const auto next = std::upper_bound(points->offsets.cbegin(), points->offsets.cend(), position - lineStart);
        const qsizetype index = next - points->offsets.cbegin() - 1;
        from += points->offsets[index];
        units += points->units[index];
    }
    const auto *bytes = reinterpret_cast<const char *>(call(SCI_GETRANGEPOINTER, from, position - from));
    return units + countUnits(bytes, position - from);
}

qsizetype ScintillaTextArea::positionFromUnits(qsizetype units) const
{
    ensureLineIndex();
    units = qBound<qsizetype>(0, units, lengthInUnits());
    const qsizetype line = call(SCI_LINEFROMINDEXPOSITION, units, SC_LINECHARACTERINDEX_UTF16);
    const qsizetype lineStart = call(SCI_POSITIONFROMLINE, line);
    const qsizetype lineEnd = call(SCI_POSITIONFROMLINE, line + 1);
    const auto *bytes = reinterpret_cast<const unsigned char *>(
        call(SCI_GETRANGEPOINTER, lineStart, lineEnd - lineStart));

    qsizetype remaining = units - call(SCI_INDEXPOSITIONFROMLINE, line, SC_LINECHARACTERINDEX_UTF16);
    qsizetype offset = 0;
    // The walk from the start would pass the last checkpoint at or before
    // the position with just its units counted.
    if (const LineCheckpoints *points = checkpointsOf(line)) {
        const auto next = std::upper_bound(points->units.cbegin(), points->units.cend(), remaining);
        const qsizetype index = next - points->units.cbegin() - 1;
        offset = points->offsets[index];
        remaining -= points->units[index];
    }
    // A position inside a surrogate pair stays in front of the pair.
    while (remaining > 0 && offset < lineEnd - lineStart && unitsOf(bytes[offset]) <= remaining) {
        remaining -= unitsOf(bytes[offset]);
        offset += sequenceLength(bytes[offset]);
    }
    return lineStart + offset;
}

qsizetype ScintillaTextArea::lengthInUnits() const
{
    return unitsFromPosition(call(SCI_GETLENGTH));
}

QByteArray ScintillaTextArea::textBytes(qsizetype from, qsizetype to) const
{
    const auto *bytes = reinterpret_cast<const char *>(call(SCI_GETRANGEPOINTER, from, to - from));
    return QByteArray(bytes, to - from);
}

QString ScintillaTextArea::textBetween(qsizetype from, qsizetype to) const
{
    if (to <= from)
        return QString();
    const auto *bytes = reinterpret_cast<const char *>(call(SCI_GETRANGEPOINTER, from, to - from));
    return decodeUtf8(bytes, to - from);
}

bool ScintillaTextArea::event(QEvent *event)
{
    Operation operation(*this);
    if (event->type() != QEvent::InputMethod)
        return QsciScintilla::event(event);

    // While an input method composes, its preedit text sits in the buffer;
    // only the text it commits changes the document.
    m_composing = static_cast<QInputMethodEvent *>(event)->commitString().isEmpty();
    const bool handled = QsciScintilla::event(event);
    m_composing = false;
    return handled;
}

bool ScintillaTextArea::viewportEvent(QEvent *event)
{
    Operation operation(*this);
    return QsciScintilla::viewportEvent(event);
}

void ScintillaTextArea::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Z && event->modifiers() == Qt::ControlModifier) {
        Undo();
        event->accept();
        return;
    }
    // The widget drops a typed character beyond the Basic Multilingual Plane
    // (its text starts with a surrogate); it is typed here instead.
    const QString typed = event->text();
    if (!typed.isEmpty() && typed.front().isHighSurrogate()
        && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))) {
        SendScintilla(SCI_REPLACESEL, 0UL, typed.toUtf8().constData());
        event->accept();
        return;
    }
    QsciScintilla::keyPressEvent(event);
}

void ScintillaTextArea::onModified(int position, int modificationType, const char *text, int length)
{
    // The widget hands over no text with these notifications: what an edit
    // removes is read from the buffer before it goes, what it inserts from
    // the buffer once it is there.
    Q_UNUSED(text);
    // Forgotten once this notification is done with them: the edit follows.
    const auto forgetCheckpoints = qScopeGuard([this] { m_checkpoints.line = -1; });
    if (m_composing || length == 0)
        return;
    if (!(modificationType & (SC_PERFORMED_UNDO | SC_PERFORMED_REDO)))
        m_lastStepWasUndo = false;

    Edit edit{bool(modificationType & SC_MOD_BEFOREINSERT), position, length, {}, -1};
    const bool accessible = QAccessible::isActive();
    if (accessible)
        edit.offset = unitsFromPosition(position);
    constexpr qsizetype kLongestCompared = 4096;
    if (!edit.insert && (accessible || length <= kLongestCompared))
        edit.removed = textBytes(position, position + length);
    if (splitsOrJoinsCrLf(edit))
        m_lineIndexStale = true;
    m_edits.append(edit);

    // A change outside any event or call of ours (none is known) is still
    // reported, once the widget has finished it.
    if (m_operationDepth == 0 && !m_flushQueued) {
        m_flushQueued = true;
        QMetaObject::invokeMethod(this, &ScintillaTextArea::flushChange, Qt::QueuedConnection);
    }
}

// The widget's UTF-16 line index misses an edit that splits a CR LF pair or
// makes one of a lone CR and a lone LF: the lines after it would be counted
// wrongly. Such an edit is rare, and the index is rebuilt before its next use.
bool ScintillaTextArea::splitsOrJoinsCrLf(const Edit &edit) const
{
    const qsizetype size = call(SCI_GETLENGTH);
    const auto at = [this, size](qsizetype index) {
        return index < 0 || index >= size ? '\0' : char(call(SCI_GETCHARAT, index));
    };
    // What an insert brings is not known yet: one next to a CR or an LF may
    // make a pair.
    if (edit.insert)
        return at(edit.position - 1) == '\r' || at(edit.position) == '\n';
    const qsizetype end = edit.position + edit.length;
    return (at(edit.position - 1) == '\r' && (at(edit.position) == '\n' || at(end) == '\n'))
        || (at(end - 1) == '\r' && at(end) == '\n');
}

void ScintillaTextArea::ensureLineIndex() const
{
    if (!m_lineIndexStale)
        return;
    m_lineIndexStale = false;
    call(SCI_RELEASELINECHARACTERINDEX, SC_LINECHARACTERINDEX_UTF16);
    call(SCI_ALLOCATELINECHARACTERINDEX, SC_LINECHARACTERINDEX_UTF16);
}

// Whether the operation's edits left the content as it was: typing a
// selected character over itself, or undoing that, removes some bytes and
// inserts the same bytes at the same place.
bool ScintillaTextArea::changesContent(const QList<Edit> &edits) const
{
    if (edits.size() != 2)
        return !edits.isEmpty();
    const Edit &removal = edits.first();
    const Edit &insert = edits.last();
    return removal.insert || !insert.insert || removal.position != insert.position || removal.removed.isNull()
        || removal.removed != textBytes(insert.position, insert.position + insert.length);
}

void ScintillaTextArea::flushChange()
{
    m_flushQueued = false;
    const QList<Edit> edits = std::exchange(m_edits, {});
    if (QAccessible::isActive()) {
        const qsizetype size = call(SCI_GETLENGTH);
        for (const Edit &edit : edits) {
            if (edit.offset < 0)
                continue;
            if (edit.insert) {
                const qsizetype end = qMin(edit.position + edit.length, size);
                QAccessibleTextInsertEvent event(this, int(edit.offset), textBetween(edit.position, end));
                QAccessible::updateAccessibility(&event);
            } else {
                QAccessibleTextRemoveEvent event(this, int(edit.offset),
                                                 decodeUtf8(edit.removed.constData(), edit.removed.size()));
                QAccessible::updateAccessibility(&event);
            }
        }
    }
    if (changesContent(edits) && m_changeHandler)
        m_changeHandler();
}

void ScintillaTextArea::applyStyle()
{
    SendScintilla(SCI_STYLESETFONT, STYLE_DEFAULT, m_font.family().toUtf8().constData());
    call(SCI_STYLESETSIZEFRACTIONAL, STYLE_DEFAULT, qRound(m_font.pointSizeF() * SC_FONT_SIZE_MULTIPLIER));
    call(SCI_STYLESETBOLD, STYLE_DEFAULT, m_font.bold());
    call(SCI_STYLESETITALIC, STYLE_DEFAULT, m_font.italic());
    SendScintilla(SCI_STYLESETFORE, STYLE_DEFAULT, m_textColor);
    SendScintilla(SCI_STYLESETBACK, STYLE_DEFAULT, m_backColor);
    call(SCI_STYLECLEARALL);
}

void ScintillaTextArea::useLineBreakOf(const QByteArray &bytes)
{
    // Only a text with one kind of lone break keeps it; new, CR LF and mixed
    // texts take CR LF. A text without CR has only lone LFs and the other
    // way round, so two scans for a byte tell.
    const bool cr = bytes.contains('\r');
    const bool lf = bytes.contains('\n');
    call(SCI_SETEOLMODE, lf && !cr ? SC_EOL_LF : cr && !lf ? SC_EOL_CR : SC_EOL_CRLF);
}

QByteArray ScintillaTextArea::withDocumentBreaks(const QString &text) const
{
    if (!text.contains(u'\r') && !text.contains(u'\n'))
        return text.toUtf8();
    QString normalized = text;
    normalized.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    const QString lineBreak = LineBreak();
    if (lineBreak != QStringLiteral("\n"))
        normalized.replace(QStringLiteral("\n"), lineBreak);
    return normalized.toUtf8();
}

void ScintillaTextArea::replaceRange(qsizetype from, qsizetype to, const QByteArray &bytes)
{
    Operation operation(*this);
    const auto *current = reinterpret_cast<const char *>(call(SCI_GETRANGEPOINTER, from, to - from));
    if (to - from != bytes.size() || std::memcmp(current, bytes.constData(), size_t(bytes.size())) != 0) {
        call(SCI_BEGINUNDOACTION);
        call(SCI_SETTARGETRANGE, from, to);
        SendScintilla(SCI_REPLACETARGET, bytes.size(), bytes.constData());
        call(SCI_ENDUNDOACTION);
    }
    call(SCI_GOTOPOS, from + bytes.size());
}
