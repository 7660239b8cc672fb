#include "Toolbar.h"

#include "Artwork.h"
#include "DarkFace.h"
#include "SunkenLine.h"
#include "platform/Twips.h"

#include <QAction>
#include <QEvent>
#include <QMouseEvent>
#include <QToolButton>

namespace {

constexpr QRgb LightGrey = qRgb(192, 192, 192);
constexpr QRgb DarkRed = qRgb(128, 0, 0);
constexpr QRgb Green = qRgb(0, 128, 0);
constexpr QRgb Teal = qRgb(0, 128, 128);

// Every button is 375 twips square; the strip is 450 twips high.
constexpr int kButtonTwips = 375;
constexpr int kStripHeightTwips = 450;

// The sunken lines between the groups of buttons, 30 x 390 twips at top 40,
// and the one along the strip's top edge, 19500 x 30 twips at its corner.
struct Separator
{
    const char *name;
    int left;
};
constexpr Separator kSeparators[] = {
    {"Image1", 1150}, {"Image3", 1995}, {"Image4", 2845}, {"Image5", 4420}, {"Image6", 5260},
};

} // namespace

const QList<ToolbarButton> &ToolbarButtons()
{
    using B = ToolbarButton;
    static const QList<ToolbarButton> buttons = {
        {"imgFileNew", 0, 55, "New", "new", LightGrey, "mnuFileNew", B::FocusAfter},
        {"imgFileOpenButton", 380, 55, "Open", "open", LightGrey, "mnuFileOpen", B::FocusAfter},
        {"imgSaveButton", 750, 55, "Save", "save", LightGrey, "mnuFileSave", B::NoFocusStep},
        {"imgPrintButton", 1215, 55, "Print", "print", LightGrey, "mnuPrint", B::NoFocusStep},
        {"imgFindButton", 1595, 55, "Find", "find", DarkRed, "mnuSearchFind", B::FocusBefore},
        {"SoftBttn2", 2060, 55, "Undo", "undo", LightGrey, "mnuUndo", B::NoFocusStep},
        {"imgRedo", 2440, 55, "Redo", "redo", LightGrey, "mnuRedo", B::NoFocusStep},
        {"imgCutButton", 2900, 60, "Cut", "cut", LightGrey, "mnuEditCut", B::FocusBefore},
        {"imgCopyButton", 3275, 60, "Copy", "copy", LightGrey, "mnuEditCopy", B::FocusBefore},
        {"imgPasteButton", 3650, 60, "Paste", "paste", LightGrey, "mnuEditPaste", B::FocusBefore},
        {"SoftBttn3", 4020, 60, "Delete", "delete", LightGrey, "mnuEditDelete", B::NoFocusStep},
        {"imgFontButton", 4480, 60, "Change Font", "font", Teal, "mnuFonts", B::NoFocusStep},
        {"imgColorButton", 4860, 60, "Change Background Color", "color", LightGrey, "mnuBackColor",
         B::NoFocusStep},
        {"imgWWWButton", 5320, 60, "QRN Homepage", "www", DarkRed, "mnuWWW", B::NoFocusStep},
        {"imgMailButton", 5700, 60, "E-Mail Support (Registered Users)", "mail", Green, "mnuMail",
         B::NoFocusStep},
        {"SoftBttn1", 6080, 60, "About Fernmoss", "about", DarkRed, "mnuAbout", B::FocusAfter},
    };
    return buttons;
}

ToolbarStrip::ToolbarStrip(QWidget *parent)
    : QWidget(parent)
{
}

void ToolbarStrip::showPictures()
{
    const ButtonFace face = IsDarkFace(palette().color(QPalette::Button)) ? ButtonFace::Dark : ButtonFace::Light;
    for (const ToolbarButton &row : ToolbarButtons()) {
        if (auto *button = findChild<QToolButton *>(QLatin1String(row.name), Qt::FindDirectChildrenOnly))
            button->setIcon(ToolbarPicture(QLatin1String(row.picture), QColor::fromRgb(row.keyColour), face));
    }
}

// A palette change reaches the strip whenever its palette changes, whether
// the application's palette changed (a theme switched to dark or back) or
// the window's.
void ToolbarStrip::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::PaletteChange)
        showPictures();
    QWidget::changeEvent(event);
}

void ToolbarStrip::mousePressEvent(QMouseEvent *event)
{
    m_pressed = event->button() == Qt::LeftButton;
    event->accept();
}

void ToolbarStrip::mouseReleaseEvent(QMouseEvent *event)
{
    const bool click = m_pressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    m_pressed = false;
    event->accept();
    if (click)
        emit clicked();
}

ToolbarStrip *BuildToolbar(QWidget *client, const std::function<QAction *(const char *)> &entryAction,
                           const std::function<void()> &focusTextArea)
{
    auto *strip = new ToolbarStrip(client);
    strip->setObjectName(QStringLiteral("picToolbar"));
    strip->setGeometry(0, 0, client->width(), TwipsToPixels(kStripHeightTwips));

    for (const ToolbarButton &row : ToolbarButtons()) {
        auto *button = new QToolButton(strip);
        button->setObjectName(QLatin1String(row.name));
        button->setGeometry(TwipsToPixels(row.left, row.top, kButtonTwips, kButtonTwips));
        button->setIconSize(QSize(16, 16));
        button->setToolTip(QLatin1String(row.tooltip));
        button->setAutoRaise(true);
        // Picture buttons never take the focus from the text area.
        button->setFocusPolicy(Qt::NoFocus);

        QAction *entry = entryAction(row.entry);
        // A screen reader names the button after its command, as its menu
        // entry reads without the access key and the ellipsis ("Open",
        // "About Fernmoss"); the tooltip stays its description.
        button->setAccessibleName(entry->iconText());
        const ToolbarButton::FocusStep focus = row.focus;
        QObject::connect(button, &QToolButton::clicked, strip, [entry, focus, focusTextArea] {
            if (focus == ToolbarButton::FocusBefore)
                focusTextArea();
            entry->trigger();
            // Whatever the command did, cancelled or not.
            if (focus == ToolbarButton::FocusAfter)
                focusTextArea();
        });
    }

    strip->showPictures();

    for (const Separator &row : kSeparators) {
        auto *separator = new SunkenLine(Qt::Vertical, strip);
        separator->setObjectName(QLatin1String(row.name));
        separator->setGeometry(TwipsToPixels(row.left, 40, 30, 390));
    }
    // On a client area wider than the line, the line simply ends.
    auto *topLine = new SunkenLine(Qt::Horizontal, strip);
    topLine->setObjectName(QStringLiteral("Image2"));
    topLine->setGeometry(TwipsToPixels(0, 0, 19500, 30));
    return strip;
}
