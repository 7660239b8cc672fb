#pragma once

#include "textarea/TextFind.h"

#include <QColor>
#include <QFont>
#include <QMimeData>
#include <QString>

#include <functional>
#include <memory>

// The document's text area. Positions and lengths count UTF-16 units of the
// text, a CR LF pair counting two. The Sel* formatting reads throw a
// PlatformError when the selection has no single value for them. An edit
// that runs out of memory throws std::bad_alloc and leaves the area as it
// was.
class TextArea
{
public:
    virtual ~TextArea() = default;

    virtual QString Text() const = 0;
    // Replaces everything and empties the undo history; the text is kept
    // exactly as given, line breaks included.
    virtual void SetText(const QString &text) = 0;

    // Text without a copy of the whole: hands the text to `use` in pieces,
    // in order, each valid during its call only. A piece never ends inside a
    // surrogate pair. An area that holds its text in a buffer of its own
    // overrides it to read the buffer where it lies.
    virtual void ReadText(const std::function<void(QStringView piece)> &use) const { use(Text()); }
    // What a text is loaded through, piece by piece.
    class TextSink
    {
    public:
        virtual ~TextSink() = default;
        // Room for this many more units, when known before the pieces.
        virtual void reserve(qsizetype units) = 0;
        virtual void append(QStringView piece) = 0;
        // Bytes that are each a character of their own value (ASCII and
        // Latin-1), which an area storing such text a byte a character
        // takes with no conversion.
        virtual void append(QLatin1StringView piece) = 0;
    };
    // A sink that builds a text apart from the area, on any thread, for
    // TakeText to give the area: a file can be read while the window is
    // still being built. An area that keeps its text in a buffer of its own
    // overrides both to build the text there, with no copy.
    virtual std::unique_ptr<TextSink> NewText() const;
    // SetText with a text built through NewText of this area.
    virtual void TakeText(TextSink &text);
    // SetText with the text that `produce` hands to the sink. The text is
    // assigned when `produce` returns true; when it returns false or
    // throws, the area stays as it was.
    bool LoadText(const std::function<bool(TextSink &sink)> &produce)
    {
        const std::unique_ptr<TextSink> text = NewText();
        if (!produce(*text))
            return false;
        TakeText(*text);
        return true;
    }

    // The memory a text of that many units and lines takes in the area at
    // most: two bytes a unit and four a line.
    static qint64 BytesToHold(qint64 units, qint64 lines)
    {
        return units * qint64(sizeof(char16_t)) + lines * qint64(sizeof(quint32));
    }

    // The length of Text, without reading it where the area need not.
    virtual qsizetype TextLength() const { return Text().size(); }

    virtual qsizetype SelStart() const = 0;
    // Collapses the selection: set SelStart before SelLength.
    virtual void SetSelStart(qsizetype start) = 0;
    virtual qsizetype SelLength() const = 0;
    virtual void SetSelLength(qsizetype length) = 0;
    virtual QString SelText() const = 0;
    // Replaces the selection and leaves the caret after the new text; its
    // line breaks become the document's line break.
    virtual void SetSelText(const QString &text) = 0;
    // The selection as clipboard data whose plain text is SelText. An area
    // that holds its text in a buffer of its own overrides the three to hand
    // out the text by reference, read only when pasted, and to paste its own
    // data within the buffer.
    virtual std::unique_ptr<QMimeData> SelData() const;
    // The length of the data's plain text, as SetSelData would paste it.
    virtual qsizetype DataTextLength(const QMimeData &data) const { return data.text().size(); }
    // SetSelText with the data's plain text ("" when it holds none).
    virtual void SetSelData(const QMimeData &data) { SetSelText(data.text()); }

    virtual QColor SelColor() const = 0;
    virtual void SetSelColor(const QColor &color) = 0;
    virtual QString SelFontName() const = 0;
    virtual qreal SelFontSize() const = 0;
    virtual bool SelBold() const = 0;
    virtual bool SelItalic() const = 0;

    // The font of the whole area.
    virtual QFont Font() const = 0;
    virtual void SetFont(const QFont &font) = 0;
    virtual QColor BackColor() const = 0;
    virtual void SetBackColor(const QColor &color) = 0;

    virtual void SetFocus() = 0;
    // The area's own single-level undo: a second undo restores what the
    // first one removed.
    virtual void Undo() = 0;

    // The position of an occurrence of `pattern` in the text (see
    // FindInText), or -1. An area that holds its text in another form
    // overrides this to search it in place.
    virtual qsizetype Find(QStringView pattern, qsizetype from, FindDirection direction,
                           Qt::CaseSensitivity caseSensitivity) const
    {
        return FindInText(Text(), pattern, from, direction, caseSensitivity);
    }

    // The line break of the document: CR LF, or LF or CR alone for a text
    // that held only that break when it was assigned.
    virtual QString LineBreak() const = 0;

    // Called once for every operation that changes the content.
    virtual void SetChangeHandler(std::function<void()> handler) = 0;
};
