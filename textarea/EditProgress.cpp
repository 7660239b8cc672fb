#include "EditProgress.h"

#include <utility>

EditProgress::EditProgress(qsizetype work, Tell tell)
    : m_tell(std::move(tell))
    , m_total(qMax<qsizetype>(work, 1))
    , m_left(double(m_total))
{
    report(0);
}

// The rest of the total is shared out over the work left as now estimated,
// so a late change of the estimate bends the pace, never the count.
void EditProgress::advance(qsizetype work)
{
    if (m_left <= 0 || work <= 0)
        return;
    const double step = qMin(double(work), m_left);
    m_done += (double(m_total) - m_done) * step / m_left;
    m_left -= step;
    if (qint64(m_done) - m_told >= kProgressStep)
        report(qint64(m_done));
}

void EditProgress::replan(qsizetype change)
{
    m_left = qMax(1.0, m_left + double(change));
}

void EditProgress::finish()
{
    m_done = double(m_total);
    m_left = 0;
    if (m_told < m_total)
        report(m_total);
}

void EditProgress::report(qint64 done)
{
    if (m_total < kProgressStep)
        return;
    m_told = done;
    m_tell(done, m_total);
}
