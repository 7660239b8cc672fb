#pragma once

#include "TextArea.h"

#include <QMetaObject>

class PlainTextArea;

// The document's text area over the editor's own text widget, which the
// window places and lays out.
class QtTextArea : public TextArea
{
public:
    explicit QtTextArea(PlainTextArea &area) : m_area(area) {}
    ~QtTextArea() override;

    QString Text() const override;
    void SetText(const QString &text) override;
    void ReadText(const std::function<void(QStringView piece)> &use) const override;
    std::unique_ptr<TextSink> NewText() const override { return NewLoadedText(); }
    void TakeText(TextSink &text) override;
    // NewText of this kind of area, for a text read before the area is made.
    static std::unique_ptr<TextSink> NewLoadedText();
    qsizetype TextLength() const override;

    qsizetype SelStart() const override;
    void SetSelStart(qsizetype start) override;
    qsizetype SelLength() const override;
    void SetSelLength(qsizetype length) override;
    QString SelText() const override;
    void SetSelText(const QString &text) override;
    std::unique_ptr<QMimeData> SelData() const override;
    qsizetype DataTextLength(const QMimeData &data) const override;
    void SetSelData(const QMimeData &data) override;

    // The area carries one font and one colour, so the selection always has
    // a single value for each.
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

private:
    PlainTextArea &m_area;
    QMetaObject::Connection m_changeConnection;
};
