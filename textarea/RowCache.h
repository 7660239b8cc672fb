#pragma once

#include <QHash>

#include <algorithm>
#include <utility>
#include <vector>

// What the view keeps for rows, by their index, within bounds whatever asks
// for rows: painting, or an input method or an assistive tool going through
// a hidden area row by row. Beyond `mostRows` rows or `mostUnits` units of
// text the least recently used go, down to three quarters of the bounds, so
// letting go costs little a row; the rows in view, used last, stay. An edit
// moves the rows behind it rather than dropping them.
template<typename Entry>
class RowCache
{
public:
    RowCache(qsizetype mostRows, qsizetype mostUnits) : m_mostRows(mostRows), m_mostUnits(mostUnits) {}

    // The entry of `row`, or null; used now.
    Entry *find(qsizetype row)
    {
        const auto slot = m_slots.find(row);
        if (slot == m_slots.end())
            return nullptr;
        slot->used = ++m_uses;
        return &slot->entry;
    }
    // Keeps `entry`, of `units` units of text, for `row`; the least
    // recently used go beyond the bounds, never this one.
    Entry &insert(qsizetype row, Entry entry, qsizetype units)
    {
        if (const auto old = m_slots.constFind(row); old != m_slots.cend())
            m_units -= old->units;
        m_units += units;
        m_slots.insert(row, Slot{std::move(entry), units, ++m_uses});
        if (m_slots.size() > m_mostRows || m_units > m_mostUnits)
            trim();
        return m_slots[row].entry;
    }
    // After an edit that put other rows in place of those from `first` to
    // `last`, `delta` rows more than there were: theirs go, those behind
    // them move with their rows.
    void shift(qsizetype first, qsizetype last, qsizetype delta)
    {
        // A key typed in a row moves nothing: only that row goes.
        if (delta == 0 && last - first < m_slots.size()) {
            for (qsizetype row = first; row <= last; ++row) {
                if (const auto slot = m_slots.constFind(row); slot != m_slots.cend()) {
                    m_units -= slot->units;
                    m_slots.erase(slot);
                }
            }
            return;
        }
        QHash<qsizetype, Slot> moved;
        moved.reserve(m_slots.size());
        for (auto slot = m_slots.begin(); slot != m_slots.end(); ++slot) {
            if (slot.key() < first)
                moved.insert(slot.key(), std::move(slot.value()));
            else if (slot.key() > last)
                moved.insert(slot.key() + delta, std::move(slot.value()));
            else
                m_units -= slot->units;
        }
        m_slots = std::move(moved);
    }
    void clear()
    {
        m_slots.clear();
        m_units = 0;
    }
    // Calls use(row, entry) for every row kept.
    template<typename Use>
    void forEach(Use &&use) const
    {
        for (auto slot = m_slots.cbegin(); slot != m_slots.cend(); ++slot)
            use(slot.key(), slot->entry);
    }
    qsizetype size() const { return m_slots.size(); }
    qsizetype units() const { return m_units; }

private:
    struct Slot
    {
        Entry entry;
        qsizetype units = 0;
        quint64 used = 0;
    };

    // Keeps the most recently used down to three quarters of the bounds.
    void trim()
    {
        std::vector<std::pair<quint64, qsizetype>> byUse;
        byUse.reserve(size_t(m_slots.size()));
        for (auto slot = m_slots.cbegin(); slot != m_slots.cend(); ++slot)
            byUse.emplace_back(slot->used, slot.key());
        std::sort(byUse.begin(), byUse.end(), std::greater<>());
        qsizetype rows = 0;
        qsizetype units = 0;
        bool full = false;
        for (const auto &[used, row] : byUse) {
            const auto slot = m_slots.constFind(row);
            full = full
                   || (rows > 0 && (4 * (rows + 1) > 3 * m_mostRows || 4 * (units + slot->units) > 3 * m_mostUnits));
            if (full) {
                m_slots.erase(slot);
            } else {
                ++rows;
                units += slot->units;
            }
        }
        m_units = units;
    }

    QHash<qsizetype, Slot> m_slots;
    qsizetype m_units = 0;
    quint64 m_uses = 0;
    qsizetype m_mostRows;
    qsizetype m_mostUnits;
};
