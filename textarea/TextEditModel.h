#pragma once

#include "EditProgress.h"
#include "TextAreaMimeData.h"
#include "TextBuffer.h"
#include "TextFind.h"
#include "UnitText.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>

// What the text area edits, apart from how it shows it: the text, the caret
// and anchor, the document's line break, the single-level undo, the text
// handed out to other programs by reference, and the state of a long edit.
// Every edit passes through replace() as one transaction that changes all
// of them together or, when it runs out of memory, none. The model knows
// nothing of a view: it tells what changed through its signals, and a view
// follows.
//
// Positions and lengths count UTF-16 units; a caret or selection end never
// stands between the halves of a surrogate pair.
class TextEditModel : public QObject
{
    Q_OBJECT

public:
    // What the single-level undo puts back: at `position`, the `inserted`
    // units give way to `removed` again. The inserted text is read from the
    // buffer when undone, so a large paste is not held twice, and the removed
    // text is kept a byte a unit where its units fit.
    struct UndoStep
    {
        qsizetype position = -1;
        UnitText removed;
        qsizetype inserted = 0;
        // Typed characters (overwriting or not), and Backspaces or Deletes,
        // in a row are one step.
        enum class Kind { Other, Typing, Overwriting, Erasing } kind = Kind::Other;
    };

    // What an edit puts in: a text, or a copy of a stretch of the model's
    // own text (a paste of its own clipboard data), which goes in at the
    // buffer's width.
    struct Insertion
    {
        Insertion(const UnitText &text) : text(text), size(text.size()) {}
        Insertion(const QString &text) : Insertion(UnitText(text)) {}
        Insertion(qsizetype from, qsizetype to) : source(from), size(to - from) {}
        UnitText text;
        qsizetype source = -1;
        qsizetype size;
    };

    // An edit as made: at `from`, `removed` gave way to `inserted` units,
    // and the caret and anchor stand after them.
    struct Edit
    {
        qsizetype from = 0;
        UnitText removed;
        qsizetype inserted = 0;
        // False for a text put over the same text, which moves the caret only.
        bool changed = true;
        // Whether the edit changed the line it began in alone (no line came
        // or went, the caret is still in it) and what was selected lay
        // within the units replaced: nothing else shows otherwise.
        bool withinLine = false;
        // Whether it began where the caret stood.
        bool atCaret = false;
    };

    explicit TextEditModel(QObject *parent = nullptr);
    ~TextEditModel() override;

    // The text as assigned and edited, read where it lies.
    const TextBuffer &buffer() const { return m_buffer; }
    QString text() const;
    QString textBetween(qsizetype from, qsizetype to) const { return m_buffer.mid(from, to - from); }
    // Replaces everything and empties the undo step; refused, as any edit,
    // while a long edit tells its progress.
    void setText(const QString &text);
    // setText with a text built apart, taken with no copy: `text` is left
    // with the text it replaced. False when refused: `text` keeps its text.
    [[nodiscard]] bool takeText(TextBuffer &text);

    // The caret (the moving end of the selection) and the anchor (the other
    // end), by reference for a view that reads them where they stand.
    const qsizetype &anchor() const { return m_anchor; }
    const qsizetype &caret() const { return m_caret; }
    qsizetype selectionStart() const { return qMin(m_anchor, m_caret); }
    qsizetype selectionLength() const { return qAbs(m_caret - m_anchor); }
    // Both ends moved inside the text and off the halves of surrogate pairs.
    // Tells nothing: the view that selects shows the selection.
    void select(qsizetype anchor, qsizetype caret);
    // A position inside the text; one between the halves of a surrogate pair
    // stands in front of the pair.
    qsizetype characterPosition(qsizetype position) const;
    // A copy of the selection; a long one tells its progress.
    QString selectedText();

    // CR LF, or LF or CR alone for a text that held only that break when it
    // was assigned.
    QString lineBreak() const { return m_lineBreak; }
    // Whether typed characters replace those after the caret.
    bool overwriteMode() const { return m_overwrite; }
    void setOverwriteMode(bool overwrite);
    // Whether an edit or a long copy is under way: no other edit is taken.
    bool isEditing() const { return m_editing; }

    // Every change passes through replace, its progress told through
    // `progress` when a caller began it. An edit that runs out of memory
    // throws std::bad_alloc and leaves the model as it was.
    void replace(qsizetype from, qsizetype to, const Insertion &inserted, UndoStep::Kind kind,
                 EditProgress *progress = nullptr);
    // The same with text from outside (a paste, a drop, an input method, an
    // assistive tool): whole characters with the document's line breaks.
    void replaceWithIncoming(qsizetype from, qsizetype to, const QString &text, UndoStep::Kind kind);
    // Replaces the selection with text from outside.
    void replaceSelection(const QString &text);
    // The selection as data for the clipboard, handed out by reference: its
    // text is read only when some program pastes it, and kept by the data
    // before an edit reaches its stretch, so copying megabytes copies
    // nothing until they are pasted elsewhere.
    std::unique_ptr<QMimeData> selectionData();
    // Replaces the selection with the data's plain text, as the other
    // replaceSelection does. The model's own data, while it refers to this
    // text, is copied within the text at its width, with no string of its
    // own.
    void replaceSelection(const QMimeData &data);
    // Text from outside as it goes in: a half of a surrogate pair that came
    // without its other half left out, the breaks made the document's.
    QString incomingText(const QString &text, EditProgress *progress = nullptr) const;
    // Typed text in place of the selection, or in overwrite mode of the
    // character after the caret.
    void typeText(const QString &text);
    void erase(qsizetype from, qsizetype to, UndoStep::Kind kind);
    // The single-level undo: a second undo puts back what the first took.
    void undo();
    // Whether there is an edit to undo (or, after an undo, to redo).
    bool isUndoAvailable() const { return m_undo.position >= 0; }
    // Where `pattern` occurs from `from` in that direction (FindInText), or
    // -1, searched in place.
    qsizetype find(QStringView pattern, qsizetype from, FindDirection direction,
                   Qt::CaseSensitivity caseSensitivity) const;

    // Text handed out by reference, each while it is alive: the primary
    // selection, the data of a drag and the copies put on the clipboard
    // (selectionData). An edit keeps each the text it was.
    TextAreaMimeData *primarySelection() const { return m_primary; }
    void setPrimarySelection(TextAreaMimeData *data) { m_primary = data; }
    TextAreaMimeData *dragData() const { return m_dragData; }
    void setDragData(TextAreaMimeData *data) { m_dragData = data; }

signals:
    // Within an edit, before the text changes: a view notes what shows the
    // stretch from `from` to `to` as it is. A listener that runs out of
    // memory stops the edit, which then changes nothing.
    void replacing(qsizetype from, qsizetype to);
    // Within an edit that changed the text, once the buffer holds the new
    // units and the caret stands after them: what is built on the text
    // follows here, as part of the edit and of its progress. No edit is
    // taken meanwhile, and a listener that runs out of memory recovers on
    // its own, since the text has changed.
    void unitsReplaced(const TextEditModel::Edit &edit);
    // Once the edit is made, whether or not it changed the text; what it
    // leads to may edit again.
    void replaced(const TextEditModel::Edit &edit);
    // A new text took the place of `previous`, the caret at its start.
    void assigned(const TextBuffer &previous);
    // Once for every operation that changes the content.
    void textChanged();
    // Now and then during an edit of a long text or a copy of a long
    // selection, how far it has come over all its steps.
    void editProgress(qint64 done, qint64 total);
    // After the last editProgress of an edit, once it is made or has failed.
    void longEditFinished();

private:
    // The work replace estimates for an edit, in EditProgress terms.
    qsizetype editWork(qsizetype from, qsizetype to, const Insertion &inserted) const;
    // After a new text: the caret at its start, nothing to undo, its break.
    void afterAssigning(const TextBuffer &previous);
    void useLineBreakOf(const TextBuffer &text);
    QString withDocumentBreaks(const QString &text, EditProgress *progress = nullptr) const;
    // Tells a long edit's progress, and later its end.
    EditProgress::Tell tellingProgress();
    void endLongEdit();
    // Before `removed` units from `from` give way to others: the text
    // handed out that must take its copy takes it.
    void keepHandedOutText(qsizetype from, qsizetype removed, EditProgress *progress = nullptr);
    // Calls use(data) for each piece of text handed out by reference that
    // still refers to this text.
    template<typename Use>
    void forEachHandedOut(Use &&use) const;

    TextBuffer m_buffer;
    qsizetype m_anchor = 0;
    qsizetype m_caret = 0;
    QString m_lineBreak = QStringLiteral("\r\n");
    UndoStep m_undo;
    // Set while an edit changes the text or a long copy reads it, so that
    // an edit asked for while the long one tells its progress is refused.
    bool m_editing = false;
    // Whether the edit under way has told its progress, and so its end.
    bool m_longEdit = false;
    bool m_overwrite = false;
    QPointer<TextAreaMimeData> m_primary;
    QPointer<TextAreaMimeData> m_dragData;
    QList<QPointer<TextAreaMimeData>> m_copies;
};
