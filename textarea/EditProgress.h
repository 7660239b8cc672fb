#pragma once

#include <QtGlobal>

#include <functional>

// How far a long edit has come over all its steps, told as `done` of one
// `total` that stays as first told: 0 at the start, never less than told
// before, the total once the edit is made. The work is counted in units of
// text gone through, each weighed by what its step does with it (kRead,
// kIndex, kWrite). It is estimated before the first step; a step that finds more or
// less to do than estimated (line breaks to convert, a text to widen) plans
// the rest again, and the rest then fills what is left of the total.
class EditProgress
{
public:
    using Tell = std::function<void(qint64 done, qint64 total)>;
    // The work between two tellings; an edit of less work tells nothing.
    static constexpr qsizetype kProgressStep = 4 * 1024 * 1024;
    // What a unit costs a step, as measured on texts of hundreds of
    // megabytes: reading it (a scan for breaks, a move within the storage)
    // about a nanosecond; reading it and indexing the lines it starts about
    // four times that; copying it into memory just taken, which the system
    // must first hand over, about eight times.
    static constexpr qsizetype kRead = 1;
    static constexpr qsizetype kIndex = 4;
    static constexpr qsizetype kWrite = 8;

    // Tells 0 of the work at once when it is long.
    EditProgress(qsizetype work, Tell tell);

    // `work` of the estimated work is done.
    void advance(qsizetype work);
    // The work left turned out `change` more (or less) than estimated.
    void replan(qsizetype change);
    // The edit is made: the whole total is told.
    void finish();

private:
    void report(qint64 done);

    Tell m_tell;
    qint64 m_total;
    // Where the telling stands, and the estimated work it has yet to cover.
    double m_done = 0;
    double m_left;
    qint64 m_told = 0;
};
