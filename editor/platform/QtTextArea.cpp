/*
 * Adapts the editor's TextArea interface to a PlainTextArea that it refers to but does not own,
 * mostly by forwarding each call to the matching area method. A whole text can be built outside
 * the area in a LoadedText, whose loader is the area's own storage type, and then handed over with
 * TakeText. Only one change handler is connected at a time; its connection is kept so that it can
 * be replaced or cut.
 */
#include "QtTextArea.h"

#include "textarea/PlainTextArea.h"
#include "textarea/TextAreaMimeData.h"

namespace {

// A text built in the storage the area keeps it in, so taking it is no copy.
class LoadedText : public TextArea::TextSink
{
public:
    // Each call goes straight to the loader, so the text is built in the form TakeText hands to
    // the area.
    void reserve(qsizetype units) override { loader.reserve(units); }
    void append(QStringView piece) override { loader.append(piece); }
    void append(QLatin1StringView piece) override { loader.append(piece); }

    PlainTextArea::Loader loader;
};

} // namespace

QtTextArea::~QtTextArea()
{
    // Cuts the handler's connection so that a later textChanged from the area, which outlives this
    // adapter, does not run it.
    QObject::disconnect(m_changeConnection);
}

QString QtTextArea::Text() const { return m_area.text(); }
void QtTextArea::SetText(const QString &text) { m_area.setText(text); }
void QtTextArea::ReadText(const std::function<void(QStringView piece)> &use) const { m_area.readText(use); }

std::unique_ptr<TextArea::TextSink> QtTextArea::NewLoadedText()
{
    return std::make_unique<LoadedText>();
}

// The sink must come from NewText or NewLoadedText, since the cast below assumes a LoadedText.
void QtTextArea::TakeText(TextSink &text)
{
    // The window takes a loaded text only between commands, never during
    // a long edit, which the area would refuse it for.
    [[maybe_unused]] const bool taken = m_area.takeText(static_cast<LoadedText &>(text).loader);
    Q_ASSERT(taken);
}

qsizetype QtTextArea::TextLength() const { return m_area.textLength(); }

qsizetype QtTextArea::SelStart() const { return m_area.selectionStart(); }
void QtTextArea::SetSelStart(qsizetype start) { m_area.setSelectionStart(start); }
qsizetype QtTextArea::SelLength() const { return m_area.selectionLength(); }
void QtTextArea::SetSelLength(qsizetype length) { m_area.setSelectionLength(length); }
QString QtTextArea::SelText() const { return m_area.selectedText(); }
void QtTextArea::SetSelText(const QString &text) { m_area.replaceSelection(text); }
std::unique_ptr<QMimeData> QtTextArea::SelData() const { return m_area.selectionData(); }
void QtTextArea::SetSelData(const QMimeData &data) { m_area.replaceSelection(data); }

qsizetype QtTextArea::DataTextLength(const QMimeData &data) const
{
    // The area's own clipboard data reports its length itself; any other data counts the UTF-16
    // units of its plain text.
    if (const auto *own = qobject_cast<const TextAreaMimeData *>(&data))
        return own->length();
    return data.text().size();
}

QColor QtTextArea::SelColor() const { return m_area.textColor(); }
void QtTextArea::SetSelColor(const QColor &color) { m_area.setTextColor(color); }
QString QtTextArea::SelFontName() const { return m_area.textFont().family(); }
qreal QtTextArea::SelFontSize() const { return m_area.textFont().pointSizeF(); }
bool QtTextArea::SelBold() const { return m_area.textFont().bold(); }
bool QtTextArea::SelItalic() const { return m_area.textFont().italic(); }

QFont QtTextArea::Font() const { return m_area.textFont(); }
void QtTextArea::SetFont(const QFont &font) { m_area.setTextFont(font); }
QColor QtTextArea::BackColor() const { return m_area.backgroundColor(); }
void QtTextArea::SetBackColor(const QColor &color) { m_area.setBackgroundColor(color); }

void QtTextArea::SetFocus() { m_area.setFocus(Qt::OtherFocusReason); }
void QtTextArea::Undo() { m_area.undo(); }

qsizetype QtTextArea::Find(QStringView pattern, qsizetype from, FindDirection direction,
                           Qt::CaseSensitivity caseSensitivity) const
{
    return m_area.find(pattern, from, direction, caseSensitivity);
}

QString QtTextArea::LineBreak() const { return m_area.lineBreak(); }

void QtTextArea::SetChangeHandler(std::function<void()> handler)
{
    // Disconnecting first makes a second call replace the handler rather than add one, so a change
    // never runs two handlers.
    QObject::disconnect(m_changeConnection);
    m_changeConnection = QObject::connect(&m_area, &PlainTextArea::textChanged, std::move(handler));
}
