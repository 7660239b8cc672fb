#pragma once

#include <QByteArray>
#include <QLatin1StringView>
#include <QString>
#include <QStringView>

#include <utility>

// A stretch of text kept at the width its units need: a byte a unit while
// every unit fits in one (ASCII and Latin-1, as most texts are), two bytes a
// unit once one does not. The text an edit takes away is kept so for its
// undo, at the width of the text it came from: deleting 200 MB of ASCII
// keeps 200 MB, not 400.
class UnitText
{
public:
    UnitText() = default;
    // Two bytes a unit, sharing the string's units: any string goes where a
    // UnitText is taken.
    UnitText(const QString &text) : m_wide(text), m_isWide(true) {}
    // Bytes that are each a unit of their own value.
    explicit UnitText(QByteArray latin1) : m_bytes(std::move(latin1)) {}

    qsizetype size() const { return m_isWide ? m_wide.size() : m_bytes.size(); }
    bool isEmpty() const { return size() == 0; }
    // Whether the units are kept two bytes each.
    bool isWide() const { return m_isWide; }
    // Calls `use` with the units as they are kept, a QLatin1StringView or a
    // QStringView.
    template<typename Use>
    decltype(auto) visit(Use &&use) const
    {
        return m_isWide ? use(QStringView(m_wide)) : use(QLatin1StringView(m_bytes));
    }
    QString toString() const { return m_isWide ? m_wide : QString(QLatin1StringView(m_bytes)); }

    // Makes room now for `more` behind the units, in the width both need,
    // so that appending it later takes no memory; in steps that grow with
    // the text, so a long run of keys does not copy it again and again.
    void reserveFor(const UnitText &more);
    void append(const UnitText &more);
    // `front` then `back`, in the width both need.
    static UnitText joined(const UnitText &front, const UnitText &back);

private:
    // Two bytes a unit from now on, with room for `capacity` units.
    void widen(qsizetype capacity);

    QByteArray m_bytes;
    QString m_wide;
    bool m_isWide = false;
};
