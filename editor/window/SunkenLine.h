#pragma once

#include <QWidget>

// A sunken line: dark grey (95, 95, 95) above or left, light grey
// (192, 192, 192) below or right, each half of the line's thickness. It is a
// picture without a command, so it takes the clicks that land on it and does
// nothing with them.
class SunkenLine : public QWidget
{
public:
    SunkenLine(Qt::Orientation orientation, QWidget *parent);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    Qt::Orientation m_orientation;
};
