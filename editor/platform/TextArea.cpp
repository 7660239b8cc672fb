#include "TextArea.h"

namespace {

// A text built as one string, for an area that keeps no buffer of its own.
class StringText : public TextArea::TextSink
{
public:
    void reserve(qsizetype units) override { text.reserve(text.size() + units); }
    void append(QStringView piece) override { text += piece; }
    void append(QLatin1StringView piece) override { text += piece; }

    QString text;
};

} // namespace

std::unique_ptr<TextArea::TextSink> TextArea::NewText() const
{
    return std::make_unique<StringText>();
}

void TextArea::TakeText(TextSink &text)
{
    SetText(static_cast<StringText &>(text).text);
}

std::unique_ptr<QMimeData> TextArea::SelData() const
{
    auto data = std::make_unique<QMimeData>();
    data->setText(SelText());
    return data;
}
