#pragma once

#include "platform/PlatformError.h"
#include "platform/TextArea.h"

// A text area as a plain string. Change is raised for every assignment that
// alters the content; Sel* reads throw when selectionMixed says so.
class FakeTextArea : public TextArea
{
public:
    QString Text() const override { return text; }
    void SetText(const QString &value) override
    {
        const bool changed = value != text;
        text = value;
        selStart = selLength = 0;
        if (changed)
            raiseChange();
    }
    qsizetype SelStart() const override { return selStart; }
    void SetSelStart(qsizetype start) override
    {
        selStart = qBound<qsizetype>(0, start, text.size());
        selLength = 0;
    }
    qsizetype SelLength() const override { return selLength; }
    void SetSelLength(qsizetype length) override
    {
        selLength = qBound<qsizetype>(0, length, text.size() - selStart);
    }
    QString SelText() const override { return text.mid(selStart, selLength); }
    void SetSelText(const QString &value) override
    {
        const bool changed = value != SelText();
        text.replace(selStart, selLength, value);
        selStart += value.size();
        selLength = 0;
        if (changed)
            raiseChange();
    }

    QColor SelColor() const override { return mixedRead(color); }
    void SetSelColor(const QColor &value) override { color = value; }
    QString SelFontName() const override { return mixedRead(font.family()); }
    qreal SelFontSize() const override { return mixedRead(font.pointSizeF()); }
    bool SelBold() const override { return mixedRead(font.bold()); }
    bool SelItalic() const override { return mixedRead(font.italic()); }

    QFont Font() const override { return font; }
    void SetFont(const QFont &value) override { font = value; }
    QColor BackColor() const override { return backColor; }
    void SetBackColor(const QColor &value) override { backColor = value; }

    void SetFocus() override { ++focusCount; }
    void Undo() override { ++undoCount; }
    QString LineBreak() const override { return lineBreak; }
    void SetChangeHandler(std::function<void()> handler) override { changeHandler = std::move(handler); }

    QString text;
    qsizetype selStart = 0;
    qsizetype selLength = 0;
    QFont font;
    QColor color = Qt::black;
    QColor backColor = Qt::white;
    QString lineBreak = QStringLiteral("\r\n");
    bool selectionMixed = false;
    int focusCount = 0;
    int undoCount = 0;
    int changeCount = 0;
    std::function<void()> changeHandler;

private:
    template<typename Value>
    Value mixedRead(Value value) const
    {
        if (selectionMixed)
            throw PlatformError{380, QStringLiteral("Invalid property value")};
        return value;
    }
    void raiseChange()
    {
        ++changeCount;
        if (changeHandler)
            changeHandler();
    }
};
