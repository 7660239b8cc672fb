/*
 * Paints a two-tone sunken line and swallows clicks on it, so they reach no widget underneath.
 */
#include "SunkenLine.h"

#include <QMouseEvent>
#include <QPainter>

SunkenLine::SunkenLine(Qt::Orientation orientation, QWidget *parent)
    : QWidget(parent)
    , m_orientation(orientation)
{
}

void SunkenLine::paintEvent(QPaintEvent * /*event*/)
{
    QPainter painter(this);
    const QRect all = rect();
    QRect dark = all;
    QRect light = all;
    if (m_orientation == Qt::Horizontal) {
        // With an odd thickness the light half gets the extra pixel. For example, 3 pixels give 1
        // dark and 2 light, and a 1-pixel line is all light.
        dark.setHeight(all.height() / 2);
        light.setTop(dark.bottom() + 1);
    } else {
        dark.setWidth(all.width() / 2);
        light.setLeft(dark.right() + 1);
    }
    painter.fillRect(dark, QColor(95, 95, 95));
    painter.fillRect(light, QColor(192, 192, 192));
}

void SunkenLine::mousePressEvent(QMouseEvent *event)
{
    event->accept();
}

void SunkenLine::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
}
