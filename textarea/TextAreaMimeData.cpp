/*
 * Exports a stretch of the edit model's text as plain-text mime data, reading it through
 * textBetween only when asked for. Before an edit, callers check isReachedBy and detach or keep a
 * copy if it overlaps. After the edit, followEdit moves a stretch that lies behind it. Once the
 * model is dropped, the stretch is served from its own copy and its offsets no longer matter.
 */
#include "TextAreaMimeData.h"

#include "TextEditModel.h"

#include <utility>

namespace {

const QString kPlainText = QStringLiteral("text/plain");

} // namespace

TextAreaMimeData::TextAreaMimeData(const TextEditModel *model, qsizetype from, qsizetype to)
    : m_model(model)
    , m_from(from)
    , m_to(to)
{
}

void TextAreaMimeData::setRange(qsizetype from, qsizetype to)
{
    m_from = from;
    m_to = to;
}

void TextAreaMimeData::detach()
{
    keep(currentText());
}

void TextAreaMimeData::keep(QString text)
{
    m_text = std::move(text);
    m_model = nullptr;
}

bool TextAreaMimeData::isReachedBy(qsizetype from, qsizetype removed) const
{
    // Overlap of half-open spans: with a stretch of 10..20, removing 5 units from 5 ends at 10 and
    // does not reach it, while an edit from 19 does.
    return m_model && from < m_to && from + removed > m_from;
}

void TextAreaMimeData::followEdit(qsizetype from, qsizetype removed, qsizetype inserted)
{
    // An edit ending at or before m_from moves both ends by its change in length: removing 5 units
    // from 5 and inserting 3 takes 10..20 to 8..18. A detached stretch stays as it is.
    if (m_model && from < m_to && from + removed <= m_from) {
        m_from += inserted - removed;
        m_to += inserted - removed;
    }
}

QStringList TextAreaMimeData::formats() const
{
    return {kPlainText};
}

bool TextAreaMimeData::hasFormat(const QString &mimeType) const
{
    return mimeType == kPlainText;
}

QVariant TextAreaMimeData::retrieveData(const QString &mimeType, QMetaType) const
{
    return mimeType == kPlainText ? QVariant(currentText()) : QVariant();
}

QString TextAreaMimeData::currentText() const
{
    // A null model means either the stretch was detached or QPointer cleared it when the model was
    // destroyed.
    return m_model ? m_model->textBetween(m_from, m_to) : m_text;
}
