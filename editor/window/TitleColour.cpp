#include "TitleColour.h"

#include "DarkFace.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>

namespace {

// The title's colour is set on the label itself, so the label's own palette
// no longer tells the window's text colour: read the window's.
void ApplyTitleColour(QLabel *title)
{
    const QPalette around = title->parentWidget() ? title->parentWidget()->palette() : QApplication::palette(title);
    const QColor colour = IsDarkFace(around.color(QPalette::Window)) ? around.color(QPalette::WindowText)
                                                                      : QColor(Qt::black);
    // Setting the palette raises another palette change; it finds the colour
    // already right and stops there.
    if (title->palette().color(QPalette::WindowText) == colour)
        return;
    QPalette palette = title->palette();
    palette.setColor(QPalette::WindowText, colour);
    title->setPalette(palette);
}

class TitleColourKeeper : public QObject
{
public:
    explicit TitleColourKeeper(QLabel *title)
        : QObject(title)
        , m_title(title)
    {
        title->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_title && event->type() == QEvent::PaletteChange)
            ApplyTitleColour(m_title);
        return false;
    }

private:
    QLabel *m_title;
};

} // namespace

void KeepTitleColour(QLabel *title)
{
    ApplyTitleColour(title);
    new TitleColourKeeper(title);
}
