// The edit path of the text area: every change of the text passes through
// replace() as one transaction. Whatever may fail or take long (the copies,
// the memory, the progress told meanwhile) comes first, while the text, the
// caret, the undo step and the text handed out to other programs are as they
// were; then the change is made in a step that takes no memory, and the view
// follows.
#include "TextEditModel.h"

#include "HugePages.h"
#include "LineBreakScan.h"
#include "TextAreaMimeData.h"
#include "TextClusters.h"

#include <QScopeGuard>
#include <QScopedValueRollback>

#include <algorithm>
#include <optional>
#include <utility>

namespace {

// The units between two tellings of progress in the text area's own passes.
constexpr qsizetype kStretch = EditProgress::kProgressStep;

// Calls `found(position, length)` for each line break of `text` in order:
// CR LF (two units), a lone CR or a lone LF.
template<typename Found>
void forEachLineBreak(QStringView text, Found found)
{
    const char16_t *const units = text.utf16();
    qsizetype next = 0;
    ForEachBreakUnit(units, 0, text.size(), [&](qsizetype at) {
        // The LF of a CR LF was handed over with its CR.
        if (at < next)
            return;
        const qsizetype length = units[at] == u'\r' && at + 1 < text.size() && units[at + 1] == u'\n' ? 2 : 1;
        found(at, length);
        next = at + length;
    });
}

// Whether the text holds a unit of a surrogate pair: one pass that the
// compiler runs many units at a time.
bool holdsSurrogates(QStringView text)
{
    const char16_t *units = text.utf16();
    unsigned found = 0;
    for (qsizetype i = 0; i < text.size(); ++i)
        found |= unsigned((units[i] & 0xF800) == 0xD800);
    return found != 0;
}

// The text without the halves of surrogate pairs that came without their
// other half: no text can be saved with one.
QString withoutLoneSurrogates(QStringView text)
{
    QString whole;
    whole.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar unit = text[i];
        if (unit.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            whole += unit;
            whole += text[++i];
        } else if (!unit.isSurrogate()) {
            whole += unit;
        }
    }
    return whole;
}

} // namespace

template<typename Use>
void TextEditModel::forEachHandedOut(Use &&use) const
{
    const auto useIfOurs = [&](TextAreaMimeData *data) {
        if (data && data->model() == this)
            use(data);
    };
    useIfOurs(m_dragData);
    useIfOurs(m_primary);
    for (const QPointer<TextAreaMimeData> &data : m_copies)
        useIfOurs(data);
}

EditProgress::Tell TextEditModel::tellingProgress()
{
    return [this](qint64 done, qint64 total) {
        m_longEdit = true;
        emit editProgress(done, total);
    };
}

void TextEditModel::endLongEdit()
{
    if (std::exchange(m_longEdit, false))
        emit longEditFinished();
}

void TextEditModel::replaceSelection(const QString &text)
{
    replaceWithIncoming(selectionStart(), selectionStart() + selectionLength(), text, UndoStep::Kind::Other);
}

std::unique_ptr<QMimeData> TextEditModel::selectionData()
{
    const qsizetype from = selectionStart();
    auto data = std::make_unique<TextAreaMimeData>(this, from, from + selectionLength());
    // A long edit under way has already kept what it reaches: data handed
    // out meanwhile takes its copy at once.
    if (m_editing) {
        data->detach();
        return data;
    }
    m_copies.removeAll(nullptr);
    m_copies.append(data.get());
    return data;
}

// The model's own text already has whole characters, and most texts only
// the document's breaks: such a stretch goes in as it lies. Data that took
// its own copy, or whose stretch holds another break, comes in as any text.
void TextEditModel::replaceSelection(const QMimeData &data)
{
    if (m_editing)
        return;
    const auto *own = qobject_cast<const TextAreaMimeData *>(&data);
    if (!own || own->model() != this || !m_buffer.breaksAre(own->from(), own->to(), m_lineBreak)) {
        replaceSelection(data.text());
        return;
    }
    const qsizetype from = selectionStart();
    const qsizetype to = from + selectionLength();
    if (from == to && own->from() == own->to())
        return;
    replace(from, to, Insertion(own->from(), own->to()), UndoStep::Kind::Other);
}

// The progress of a long one covers all of it, from making its characters
// whole and its breaks the document's to the rows it leaves.
void TextEditModel::replaceWithIncoming(qsizetype from, qsizetype to, const QString &text, UndoStep::Kind kind)
{
    if (m_editing)
        return;
    const auto ended = qScopeGuard([this] { endLongEdit(); });
    std::optional<EditProgress> progress;
    QString incoming;
    {
        const QScopedValueRollback<bool> editing(m_editing, true);
        const qsizetype incomingWork = text.size() * (2 * EditProgress::kRead + EditProgress::kWrite);
        progress.emplace(incomingWork + editWork(from, to, text), tellingProgress());
        incoming = incomingText(text, &*progress);
    }
    // Nothing left to insert (a lone half of a pair) and nothing to remove.
    if (from == to && incoming.isEmpty())
        return;
    replace(from, to, incoming, kind, &*progress);
}

// A text whose characters are whole and whose breaks are the document's
// comes back as the same string, sharing its units: a pasted text of
// hundreds of megabytes is not copied for nothing. Most texts hold no
// surrogate at all, which a fast scan tells.
QString TextEditModel::incomingText(const QString &text, EditProgress *progress) const
{
    bool surrogates = false;
    for (qsizetype done = 0; done < text.size(); done += kStretch) {
        const qsizetype stretch = qMin(kStretch, text.size() - done);
        surrogates = surrogates || holdsSurrogates(QStringView(text).sliced(done, stretch));
        if (progress)
            progress->advance(stretch * EditProgress::kRead);
    }
    // Only a text with a half that came alone is copied.
    if (!surrogates || QStringView(text).isValidUtf16())
        return withDocumentBreaks(text, progress);
    if (progress)
        progress->replan(text.size() * EditProgress::kWrite);
    const QString whole = withoutLoneSurrogates(text);
    if (progress)
        progress->advance(text.size() * EditProgress::kWrite);
    return withDocumentBreaks(whole, progress);
}

// The text with each of its line breaks (CR LF, a lone CR, a lone LF) made
// the document's. It is scanned once for the size and, where a break is not
// the document's, converted in one pass.
QString TextEditModel::withDocumentBreaks(const QString &text, EditProgress *progress) const
{
    const QStringView lineBreak = m_lineBreak;
    qsizetype breaks = 0;
    qsizetype breakUnits = 0;
    bool otherBreak = false;
    qsizetype scanned = 0;
    const auto advanceTo = [&](qsizetype position, qsizetype weight) {
        if (progress && position - scanned >= kStretch) {
            progress->advance((position - scanned) * weight);
            scanned = position;
        }
    };
    forEachLineBreak(text, [&](qsizetype position, qsizetype length) {
        ++breaks;
        breakUnits += length;
        otherBreak = otherBreak || QStringView(text).sliced(position, length) != lineBreak;
        advanceTo(position, EditProgress::kRead);
    });
    if (progress)
        progress->advance((text.size() - scanned) * EditProgress::kRead);
    scanned = 0;
    if (!otherBreak) {
        if (progress)
            progress->replan(-text.size() * EditProgress::kWrite);
        return text;
    }
    QString converted(text.size() - breakUnits + breaks * lineBreak.size(), Qt::Uninitialized);
    AdviseHugePages(converted.data(), size_t(converted.size()) * sizeof(char16_t));
    char16_t *out = reinterpret_cast<char16_t *>(converted.data());
    const auto *units = reinterpret_cast<const char16_t *>(text.utf16());
    qsizetype copied = 0;
    forEachLineBreak(text, [&](qsizetype position, qsizetype length) {
        advanceTo(position, EditProgress::kWrite);
        out = std::copy(units + copied, units + position, out);
        out = std::copy(lineBreak.utf16(), lineBreak.utf16() + lineBreak.size(), out);
        copied = position + length;
    });
    std::copy(units + copied, units + text.size(), out);
    if (progress)
        progress->advance((text.size() - scanned) * EditProgress::kWrite);
    return converted;
}

// The copies of the removed text (for the undo) and of text handed out, the
// buffer's own work, and the rows and widths of the new text.
qsizetype TextEditModel::editWork(qsizetype from, qsizetype to, const Insertion &inserted) const
{
    qsizetype handedOut = 0;
    forEachHandedOut([&](const TextAreaMimeData *data) {
        if (data == m_dragData || data->isReachedBy(from, to - from))
            handedOut += data->to() - data->from();
    });
    return (to - from + handedOut) * EditProgress::kWrite
           + m_buffer.replaceWork(from, to - from, inserted.size, inserted.source >= 0)
           + inserted.size * EditProgress::kRead;
}

// One Change for each edit, and none when the text stays as it was (a
// selected character typed over itself).
void TextEditModel::replace(qsizetype from, qsizetype to, const Insertion &inserted, UndoStep::Kind kind,
                            EditProgress *progress)
{
    const UnitText &text = inserted.text;
    const qsizetype size = inserted.size;
    const bool copy = inserted.source >= 0;
    if (m_editing)
        return;
    // Whether it is made or runs out of memory, a long edit that told its
    // progress tells its end.
    const auto ended = qScopeGuard([this] { endLongEdit(); });
    const QScopedValueRollback<bool> editing(m_editing, true);
    // A text put over the same text (pasting what is selected) changes
    // nothing and copies nothing.
    const bool same = to - from == size
                      && (copy ? m_buffer.holdsAt(from, inserted.source, size)
                               : text.visit([&](auto units) { return m_buffer.holdsAt(from, units); }));
    std::optional<EditProgress> own;
    if (!progress && !same)
        progress = &own.emplace(editWork(from, to, inserted), tellingProgress());
    const UnitText removed = same ? text : m_buffer.copy(from, to - from, progress);
    const qsizetype linesBefore = m_buffer.lineCount();
    // The view notes what shows the stretch while it is as it was.
    emit replacing(from, to);
    const bool selectionInEdit = selectionStart() >= from && selectionStart() + selectionLength() <= to;
    const bool atCaret = m_caret == from;

    // The undo step the edit leaves: typed on where the last typing stopped
    // (a character typed over itself too, so the run stays one), or erased
    // next to the last erasure, it joins that step; else it is a step of its
    // own. What takes memory is done now, the rest once the text changed.
    const auto typing = [](UndoStep::Kind step) {
        return step == UndoStep::Kind::Typing || step == UndoStep::Kind::Overwriting;
    };
    const bool joinsTyping = typing(kind) && typing(m_undo.kind)
                             && (from == to || kind == UndoStep::Kind::Overwriting)
                             && from == m_undo.position + m_undo.inserted;
    const bool erasing = !joinsTyping && kind == UndoStep::Kind::Erasing && m_undo.kind == kind;
    const bool erasesInFront = erasing && to == m_undo.position;
    const bool erasesBehind = erasing && !erasesInFront && from == m_undo.position;
    UndoStep step;
    if (joinsTyping || erasesBehind)
        m_undo.removed.reserveFor(removed);
    else if (erasesInFront)
        step.removed = UnitText::joined(removed, m_undo.removed);
    else if (!same)
        step = UndoStep{from, removed, size, kind};
    if (!same) {
        keepHandedOutText(from, to - from, progress);
        // An edit that runs out of memory throws here and changes nothing.
        if (copy)
            m_buffer.replaceWithCopy(from, to - from, inserted.source, size, progress);
        else
            text.visit([&](auto units) { m_buffer.replace(from, to - from, units, progress); });
        forEachHandedOut([&](TextAreaMimeData *data) { data->followEdit(from, to - from, size); });
    }

    if (joinsTyping || erasesBehind) {
        m_undo.removed.append(removed);
        if (joinsTyping)
            m_undo.inserted += size;
    } else if (erasesInFront) {
        m_undo.removed = std::move(step.removed);
        m_undo.position = from;
    } else if (!same) {
        m_undo = std::move(step);
    }
    m_anchor = m_caret = from + size;
    // A key typed in a line changes that line alone; other edits may move
    // the lines behind them.
    const bool withinLine = !same && selectionInEdit && m_buffer.lineCount() == linesBefore
                            && m_buffer.lineOf(m_caret) == m_buffer.lineOf(from);
    const Edit edit{from, removed, size, !same, withinLine, atCaret};
    if (!same)
        emit unitsReplaced(edit);
    if (progress)
        progress->finish();
    // The edit is made: what it tells from here on may lead to other edits.
    m_editing = false;
    emit replaced(edit);
    if (!same)
        emit textChanged();
}

// Text handed out by reference keeps the text it was. The primary selection
// and the clipboard's copies follow an edit that leaves their stretch as it
// is, so typing away from a large selection copies nothing, and take their
// own copy before an edit that reaches them. Text dragged away lets go at
// any change: the drag then takes nothing away from the text, even where the
// change fails.
void TextEditModel::keepHandedOutText(qsizetype from, qsizetype removed, EditProgress *progress)
{
    forEachHandedOut([&](TextAreaMimeData *data) {
        if (data == m_dragData || data->isReachedBy(from, removed))
            data->keep(m_buffer.mid(data->from(), data->to() - data->from(), progress));
    });
}

TextEditModel::TextEditModel(QObject *parent)
    : QObject(parent)
{
}

// Text handed out by reference outlives the text: a clipboard keeps it, and
// may hand it to a clipboard manager as the program ends.
TextEditModel::~TextEditModel()
{
    try {
        keepHandedOutText(0, m_buffer.size());
    } catch (const std::bad_alloc &) {
        // What could not be copied is lost with the text.
    }
}

QString TextEditModel::text() const
{
    return m_buffer.mid(0, m_buffer.size());
}

// Refused, as any edit, while a long edit tells its progress.
void TextEditModel::setText(const QString &text)
{
    if (m_editing || (text.size() == m_buffer.size() && m_buffer.holdsAt(0, text)))
        return;
    // Built aside, so the text it takes the place of is there to report.
    TextBuffer buffer;
    buffer.assign(text);
    keepHandedOutText(0, m_buffer.size());
    std::swap(m_buffer, buffer);
    afterAssigning(buffer);
}

bool TextEditModel::takeText(TextBuffer &text)
{
    if (m_editing)
        return false;
    if (text == m_buffer)
        return true;
    keepHandedOutText(0, m_buffer.size());
    std::swap(m_buffer, text);
    afterAssigning(text);
    return true;
}

// One Change for a new text.
void TextEditModel::afterAssigning(const TextBuffer &previous)
{
    m_anchor = m_caret = 0;
    m_undo = UndoStep();
    useLineBreakOf(m_buffer);
    emit assigned(previous);
    emit textChanged();
}

// A long selection tells the progress of its copy, and takes no edit meanwhile.
QString TextEditModel::selectedText()
{
    const qsizetype length = selectionLength();
    const QScopedValueRollback<bool> editing(m_editing, true);
    const auto ended = qScopeGuard([this] { endLongEdit(); });
    EditProgress progress(length * EditProgress::kWrite, tellingProgress());
    QString text = m_buffer.mid(selectionStart(), length, &progress);
    progress.finish();
    return text;
}

void TextEditModel::undo()
{
    if (m_undo.position < 0)
        return;
    // The edit makes the step that puts back what it takes away, so a
    // second undo redoes.
    const UndoStep step = m_undo;
    replace(step.position, step.position + step.inserted, step.removed, UndoStep::Kind::Other);
}

qsizetype TextEditModel::find(QStringView pattern, qsizetype from, FindDirection direction,
                              Qt::CaseSensitivity caseSensitivity) const
{
    return m_buffer.find(pattern, from, direction, caseSensitivity);
}

qsizetype TextEditModel::characterPosition(qsizetype position) const
{
    position = qBound<qsizetype>(0, position, m_buffer.size());
    if (position > 0 && position < m_buffer.size() && QChar::isLowSurrogate(m_buffer.at(position))
        && QChar::isHighSurrogate(m_buffer.at(position - 1)))
        return position - 1;
    return position;
}

void TextEditModel::select(qsizetype anchor, qsizetype caret)
{
    m_anchor = characterPosition(anchor);
    m_caret = characterPosition(caret);
}

// In overwrite mode a character typed with nothing selected takes the place
// of the one after the caret; at a line's end, and for a line break, it is
// inserted, so lines are never joined.
void TextEditModel::typeText(const QString &typed)
{
    const QString text = incomingText(typed);
    if (text.isEmpty())
        return;
    const qsizetype from = selectionStart();
    const qsizetype to = from + selectionLength();
    const bool lineEnd = from >= m_buffer.size() || m_buffer.at(from) == u'\r' || m_buffer.at(from) == u'\n';
    if (m_overwrite && from == to && !lineEnd && !text.contains(u'\r') && !text.contains(u'\n'))
        replace(from, TextClusters::endAfter(m_buffer, from), text, UndoStep::Kind::Overwriting);
    else
        replace(from, to, text, UndoStep::Kind::Typing);
}

void TextEditModel::setOverwriteMode(bool overwrite)
{
    m_overwrite = overwrite;
}

void TextEditModel::erase(qsizetype from, qsizetype to, UndoStep::Kind kind)
{
    if (from < to)
        replace(from, to, QString(), kind);
}

// Only a text with one kind of lone break keeps it; new, CR LF and mixed
// texts take CR LF.
void TextEditModel::useLineBreakOf(const TextBuffer &text)
{
    const bool cr = text.contains(u'\r');
    const bool lf = text.contains(u'\n');
    m_lineBreak = lf && !cr ? QStringLiteral("\n") : cr && !lf ? QStringLiteral("\r") : QStringLiteral("\r\n");
}
