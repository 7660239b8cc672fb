#pragma once

#include "TextArea.h"

#include <Qsci/qsciscintilla.h>

// The text area on a QScintilla widget. The buffer holds the text as UTF-8
// bytes exactly as assigned; positions reach the callers as UTF-16 units
// through the widget's UTF-16 line index, so a conversion costs one line's
// worth of work, never a count from the start of a large document.
//
// The whole area carries one font and one text colour: the editor formats
// nothing but the whole text, so the Sel* reads always have a single value.
class ScintillaTextArea : public QsciScintilla, public TextArea
{
    Q_OBJECT

public:
    explicit ScintillaTextArea(QWidget *parent = nullptr);
    ~ScintillaTextArea() override;

    QString Text() const override;
    void SetText(const QString &text) override;
    void ReadTextUtf8(const std::function<void(QByteArrayView utf8)> &use) const override;
    void SetTextUtf8(const QByteArray &bytes) override;
    qsizetype TextLength() const override { return lengthInUnits(); }
    qsizetype SelStart() const override;
    void SetSelStart(qsizetype start) override;
    qsizetype SelLength() const override;
    void SetSelLength(qsizetype length) override;
    QString SelText() const override;
    void SetSelText(const QString &text) override;

    QColor SelColor() const override;
    void SetSelColor(const QColor &color) override;
    QString SelFontName() const override;
    qreal SelFontSize() const override;
    bool SelBold() const override;
    bool SelItalic() const override;

    QFont Font() const override;
    void SetFont(const QFont &font) override;
    QColor BackColor() const override;
    void SetBackColor(const QColor &color) override;

    void SetFocus() override;
    void Undo() override;
    qsizetype Find(QStringView pattern, qsizetype from, FindDirection direction,
                   Qt::CaseSensitivity caseSensitivity) const override;
    QString LineBreak() const override;
    void SetChangeHandler(std::function<void()> handler) override;

    // A message to the widget with position-sized arguments and result.
    qsizetype call(unsigned int message, qsizetype wParam = 0, qsizetype lParam = 0) const
    {
        return SendScintilla(message, static_cast<unsigned long>(wParam), static_cast<long>(lParam));
    }

    // Conversions between byte positions of the buffer and UTF-16 units.
    qsizetype unitsFromPosition(qsizetype position) const;
    qsizetype positionFromUnits(qsizetype units) const;
    qsizetype lengthInUnits() const;
    // The text between two byte positions.
    QString textBetween(qsizetype from, qsizetype to) const;

protected:
    bool event(QEvent *event) override;
    bool viewportEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    class Operation;

    // One insert or removal of an operation.
    struct Edit
    {
        bool insert = false;
        qsizetype position = 0;
        qsizetype length = 0;
        // What a removal took away, when short enough to keep or needed by
        // a screen reader.
        QByteArray removed;
        // The position in UTF-16 units, kept only for a screen reader.
        qsizetype offset = -1;
    };

    // Points along one long line: byte offsets from its start, each at the
    // first byte of a character, and the UTF-16 units before them.
    struct LineCheckpoints
    {
        qsizetype line = -1;
        QList<qsizetype> offsets;
        QList<qsizetype> units;
    };
    static constexpr qsizetype kCheckpointBytes = 64 * 1024;
    const LineCheckpoints *checkpointsOf(qsizetype line) const;

    void onModified(int position, int modificationType, const char *text, int length);
    bool splitsOrJoinsCrLf(const Edit &edit) const;
    void ensureLineIndex() const;
    bool changesContent(const QList<Edit> &edits) const;
    QByteArray textBytes(qsizetype from, qsizetype to) const;
    void flushChange();
    void applyStyle();
    void useLineBreakOf(const QByteArray &bytes);
    QByteArray withDocumentBreaks(const QString &text) const;
    void replaceRange(qsizetype from, qsizetype to, const QByteArray &bytes);
    // The byte position at which a search from UTF-16 position `from` in
    // that direction begins.
    qsizetype findStart(qsizetype from, FindDirection direction) const;

    std::function<void()> m_changeHandler;
    QFont m_font;
    QColor m_textColor;
    QColor m_backColor;
    int m_operationDepth = 0;
    // The edits of the current operation, reported together at its end.
    QList<Edit> m_edits;
    mutable bool m_lineIndexStale = false;
    mutable LineCheckpoints m_checkpoints;
    bool m_flushQueued = false;
    bool m_composing = false;
    bool m_lastStepWasUndo = false;
};
