#pragma once

#include <QColor>
#include <QList>
#include <QWidget>

#include <functional>

class QAction;

// The toolbar strip picToolbar: a row of picture buttons at fixed places
// under the menu bar. A button runs its menu entry's action, so the entry's
// handler is the only copy of the command; some buttons also put the focus in
// the text area before or after it.
struct ToolbarButton
{
    enum FocusStep { NoFocusStep, FocusBefore, FocusAfter };

    const char *name;
    int left; // twips from the strip's top-left corner
    int top;
    const char *tooltip;
    const char *picture; // a toolbar picture of the resources
    QRgb keyColour;      // drawn transparent
    const char *entry;   // the menu entry whose action the button runs
    FocusStep focus;
};

const QList<ToolbarButton> &ToolbarButtons();

// The strip's own surface: a click on it, outside its buttons and pictures,
// is reported by clicked(). Its buttons show the pictures drawn for the
// lightness of the strip's button face, and change them with the palette.
class ToolbarStrip : public QWidget
{
    Q_OBJECT

public:
    explicit ToolbarStrip(QWidget *parent);

    // Puts on each button of ToolbarButtons() its picture for the current
    // button face.
    void showPictures();

signals:
    void clicked();

protected:
    void changeEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    bool m_pressed = false;
};

// Builds the strip with its buttons and separator pictures in the client
// area. entryAction finds a menu entry's action by name; focusTextArea is the
// buttons' focus step.
ToolbarStrip *BuildToolbar(QWidget *client, const std::function<QAction *(const char *)> &entryAction,
                           const std::function<void()> &focusTextArea);
