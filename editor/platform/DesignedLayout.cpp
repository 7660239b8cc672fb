#include "DesignedLayout.h"

#include "Twips.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTextBoundaryFinder>

#include <algorithm>

namespace {

// The room left between a control and a text that would reach into it.
constexpr int kSpacing = TwipsToPixels(120);

// How much more than `room` the text needs, in each direction.
QSize Shortfall(const QSize &text, const QSize &room)
{
    return QSize(std::max(0, text.width() - room.width()), std::max(0, text.height() - room.height()));
}

// The size a control needs, at least its designed size, for its text in its
// own font. The style's margins around the text count, but not the minimum
// width some styles give every captioned button: that is a look, not a need.
QSize NeededSize(const QWidget *widget, const QSize &designed)
{
    if (const auto *label = qobject_cast<const QLabel *>(widget)) {
        if (label->wordWrap()) {
            // As wide as its widest word, which no line breaks, and as high
            // as the lines then take.
            int width = designed.width();
            for (const QString &word : label->text().split(u' ', Qt::SkipEmptyParts))
                width = std::max(width, label->fontMetrics().horizontalAdvance(word) + 2 * label->margin());
            return QSize(width, std::max(designed.height(), label->heightForWidth(width)));
        }
        return designed.expandedTo(label->sizeHint());
    }
    if (const auto *button = qobject_cast<const QAbstractButton *>(widget)) {
        QStyleOptionButton option;
        option.initFrom(button);
        option.rect = QRect(QPoint(), designed);
        QStyle::SubElement contents = QStyle::SE_PushButtonContents;
        if (const auto *push = qobject_cast<const QPushButton *>(button)) {
            if (push->autoDefault() || push->isDefault())
                option.features |= QStyleOptionButton::AutoDefaultButton;
        } else {
            contents = qobject_cast<const QRadioButton *>(button) ? QStyle::SE_RadioButtonContents
                                                                  : QStyle::SE_CheckBoxContents;
        }
        const QSize room = button->style()->subElementRect(contents, &option, button).size();
        const QSize text = button->fontMetrics().size(Qt::TextShowMnemonic, button->text());
        return designed + Shortfall(text, room);
    }
    if (const auto *edit = qobject_cast<const QLineEdit *>(widget)) {
        // The frame, and the line edit's own pixel above and below the text.
        const int frame = edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, edit);
        return designed.expandedTo(QSize(0, edit->fontMetrics().height() + 2 * frame + 2));
    }
    return designed;
}

// Where a control's text reaches, placed at `box`: a label's text from its
// top-left corner, any other control all of its box.
QRect TextReach(const QWidget *widget, const QRect &box)
{
    if (const auto *label = qobject_cast<const QLabel *>(widget); label && !label->wordWrap())
        return QRect(box.topLeft(), label->sizeHint()).intersected(box);
    return box;
}

struct Slot
{
    QWidget *widget;
    QRect designed;
    QRect box;
};

// The two directions, with ends one past the last pixel.
int Start(const QRect &r, Qt::Orientation o) { return o == Qt::Horizontal ? r.left() : r.top(); }
int End(const QRect &r, Qt::Orientation o) { return Start(r, o) + (o == Qt::Horizontal ? r.width() : r.height()); }
Qt::Orientation Across(Qt::Orientation o) { return o == Qt::Horizontal ? Qt::Vertical : Qt::Horizontal; }
bool Share(const QRect &a, const QRect &b, Qt::Orientation o)
{
    return Start(a, o) < End(b, o) && Start(b, o) < End(a, o);
}
void MoveTo(QRect &r, Qt::Orientation o, int start)
{
    if (o == Qt::Horizontal)
        r.moveLeft(start);
    else
        r.moveTop(start);
}

// Where `slot` starts in direction `o`, pushed by every control designed before it.
int PushedStart(const Slot &slot, const QList<Slot> &column, Qt::Orientation o)
{
    int start = Start(slot.designed, o);
    for (const Slot &before : column) {
        if (Start(before.designed, o) >= Start(slot.designed, o) || !Share(before.box, slot.box, Across(o)))
            continue;
        const int gap = Start(slot.designed, o) - End(before.designed, o);
        if (gap >= 0) {
            start = std::max(start, End(before.box, o) + gap);
            continue;
        }
        // The designed boxes overlap: text that starts above moves the control
        // down, text on the same line moves it right.
        const bool aboveIt = before.designed.top() < slot.designed.top();
        if (aboveIt != (o == Qt::Vertical))
            continue;
        QRect placed = slot.box;
        MoveTo(placed, o, start);
        if (TextReach(before.widget, before.box).intersects(placed))
            start = std::max(start, End(before.box, o) + kSpacing);
    }
    return start;
}

// Moves every control in direction `o`, in the order of their designed starts;
// controls designed to start alike start alike.
void Push(QList<Slot> &column, Qt::Orientation o)
{
    QList<int> starts;
    for (const Slot &slot : column)
        starts << Start(slot.designed, o);
    std::sort(starts.begin(), starts.end());
    starts.erase(std::unique(starts.begin(), starts.end()), starts.end());
    for (int designed : starts) {
        int start = 0;
        for (const Slot &slot : column) {
            if (Start(slot.designed, o) == designed)
                start = std::max(start, PushedStart(slot, column, o));
        }
        for (Slot &slot : column) {
            if (Start(slot.designed, o) == designed)
                MoveTo(slot.box, o, start);
        }
    }
}

} // namespace

QSize PlaceDesignedControls(const QList<DesignedControl> &controls, int top)
{
    QList<Slot> column;
    for (const DesignedControl &control : controls) {
        const QRect designed = TwipsToPixels(control.twips.x(), control.twips.y(), control.twips.width(),
                                             control.twips.height());
        column << Slot{control.widget, designed,
                      QRect(designed.topLeft(), NeededSize(control.widget, designed.size()) + control.extra)};
    }
    // Across first, with the designed rows, then down with the columns the
    // controls now take; then all of them below the title, if it reaches them.
    Push(column, Qt::Horizontal);
    Push(column, Qt::Vertical);
    int highest = top;
    for (const Slot &slot : column)
        highest = std::min(highest, slot.box.top());
    const int titleRoom = top - highest;
    QSize grown(0, 0);
    for (Slot &slot : column) {
        slot.box.translate(0, titleRoom);
        slot.widget->setGeometry(slot.box);
        grown = grown.expandedTo(QSize(End(slot.box, Qt::Horizontal) - End(slot.designed, Qt::Horizontal),
                                       End(slot.box, Qt::Vertical) - End(slot.designed, Qt::Vertical)));
    }
    return grown;
}

QString BreakAtBlanksOnly(const QString &text)
{
    // A word joiner at every line-break chance that follows no blank.
    static const QChar wordJoiner(0x2060);
    QString joined;
    QTextBoundaryFinder breaks(QTextBoundaryFinder::Line, text);
    qsizetype from = 0;
    for (qsizetype at = breaks.toNextBoundary(); at > 0 && at < text.size(); at = breaks.toNextBoundary()) {
        joined += QStringView(text).mid(from, at - from);
        if (!text.at(at - 1).isSpace())
            joined += wordJoiner;
        from = at;
    }
    joined += QStringView(text).mid(from);
    return joined;
}
