/*
 * Appends one UnitText to another, moving storage from the byte array to the QString once two-byte
 * units arrive. widen copies the bytes in as Latin-1 and empties the array; append, joined and
 * reserveFor call it first, so bytes never meet two-byte storage.
 */
#include "UnitText.h"

void UnitText::reserveFor(const UnitText &more)
{
    if (more.isEmpty())
        return;
    // With 100 units held and 3 more coming, room for 150 is kept, so a run of small appends
    // reallocates only now and then.
    const qsizetype capacity = size() + qMax(more.size(), size() / 2);
    if (more.m_isWide && !m_isWide)
        widen(capacity);
    else if (m_isWide && (!m_wide.isDetached() || m_wide.capacity() - m_wide.size() < more.size()))
        m_wide.reserve(capacity);
    else if (!m_isWide && (!m_bytes.isDetached() || m_bytes.capacity() - m_bytes.size() < more.size()))
        m_bytes.reserve(capacity);
}

void UnitText::append(const UnitText &more)
{
    if (more.m_isWide && !m_isWide)
        widen(size() + more.size());
    if (m_isWide)
        more.visit([this](auto units) { m_wide.append(units); });
    else
        m_bytes.append(more.m_bytes);
}

UnitText UnitText::joined(const UnitText &front, const UnitText &back)
{
    UnitText text;
    if (front.m_isWide || back.m_isWide)
        text.widen(front.size() + back.size());
    else
        text.m_bytes.reserve(front.size() + back.size());
    text.append(front);
    text.append(back);
    return text;
}

void UnitText::widen(qsizetype capacity)
{
    QString wide;
    wide.reserve(qMax(capacity, m_bytes.size()));
    wide.append(QLatin1StringView(m_bytes));
    m_wide = std::move(wide);
    m_bytes = QByteArray();
    m_isWide = true;
}
