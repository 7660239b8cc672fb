#include "frmAbout.h"

#include "Artwork.h"
#include "HelpLinks.h"
#include "SunkenLine.h"
#include "TitleColour.h"
#include "platform/Twips.h"

#include <QLabel>
#include <QPushButton>

namespace {

// The box's labels: name, text, and left, top, width, height in twips.
struct LabelRow
{
    const char *name;
    QString text;
    int left, top, width, height;
};

} // namespace

frmAbout::frmAbout(QWidget *owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                         | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(QStringLiteral("About Fernmoss"));
    setWindowIcon(WindowIcon());

    // A picture box with a sunken border that sizes itself to its picture.
    auto *picIcon = new QLabel(this);
    picIcon->setObjectName(QStringLiteral("picIcon"));
    picIcon->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    picIcon->setLineWidth(2);
    picIcon->setPixmap(AboutPicture().pixmap(QSize(90, 200), devicePixelRatio()));
    picIcon->setGeometry(TwipsToPixels(120), TwipsToPixels(120), 90 + 2 * picIcon->frameWidth(),
                         200 + 2 * picIcon->frameWidth());

    const LabelRow labels[] = {
        {"lblTitle", QStringLiteral("Fernmoss"), 1560, 240, 3885, 240},
        {"lblVersion", QStringLiteral("Version 1.0 Beta 2"), 1560, 480, 3885, 225},
        {"Label1", QStringLiteral("Quernfield Software"), 1560, 1080, 3015, 255},
        {"Label4", QStringLiteral("Quernfield Software on the Internet"), 1560, 1680, 2895, 255},
        {"Label2", QStringLiteral("World Wide Web: ") + HomePageAddress, 1560, 2040, 3615, 255},
        {"Label3", QStringLiteral("E-Mail: ") + SupportMailAddress, 1560, 2280, 3015, 375},
    };
    // The boxes were drawn for a smaller system font: a text that does not
    // fit its box on one line widens the box rather than being cut off.
    QList<QLabel *> placed;
    for (const LabelRow &row : labels) {
        auto *label = new QLabel(row.text, this);
        label->setObjectName(QLatin1String(row.name));
        label->setTextFormat(Qt::PlainText);
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        const QRect box = TwipsToPixels(row.left, row.top, row.width, row.height);
        label->setGeometry(QRect(box.topLeft(), box.size().expandedTo(label->sizeHint())));
        placed << label;
    }
    KeepTitleColour(findChild<QLabel *>(QStringLiteral("lblTitle")));

    auto *line = new SunkenLine(Qt::Horizontal, this);
    line->setObjectName(QStringLiteral("Image2"));
    line->setGeometry(TwipsToPixels(1560, 1440, 3360, 30));

    auto *cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    // Below any text that grew into the button's place.
    QRect okBox = TwipsToPixels(3600, 2475, 1380, 345);
    for (const QLabel *label : placed) {
        if (label->geometry().intersects(okBox))
            okBox.moveTop(label->geometry().bottom() + 1 + TwipsToPixels(120));
    }
    cmdOK->setGeometry(okBox);
    // Enter presses OK; Esc closes the box as the close box does.
    cmdOK->setDefault(true);
    cmdOK->setFocus();
    connect(cmdOK, &QPushButton::clicked, this, &frmAbout::cmdOK_Click);

    const QPoint margin(TwipsToPixels(120), TwipsToPixels(120));
    setFixedSize(TwipsToPixels(5250, 3300).expandedTo(QSize(childrenRect().right() + margin.x() + 1,
                                                             childrenRect().bottom() + margin.y() + 1)));
}

void frmAbout::cmdOK_Click()
{
    accept();
}

void ShowAbout(QWidget *owner)
{
    frmAbout box(owner);
    box.exec();
}
