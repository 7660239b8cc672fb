#include "frmAbout.h"

#include "Artwork.h"
#include "HelpLinks.h"
#include "SunkenLine.h"
#include "TitleColour.h"
#include "platform/DesignedLayout.h"
#include "platform/Twips.h"

#include <QLabel>
#include <QPushButton>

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
    QList<DesignedControl> controls = {{picIcon, {120, 120, 1410, 3060}}};

    const auto addLabel = [&](const char *name, const QString &text, const QRect &twips) {
        auto *label = new QLabel(text, this);
        label->setObjectName(QLatin1String(name));
        label->setTextFormat(Qt::PlainText);
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        controls << DesignedControl{label, twips};
    };
    addLabel("lblTitle", QStringLiteral("Fernmoss"), {1560, 240, 3885, 240});
    addLabel("lblVersion", QStringLiteral("Version 1.0 Beta 2"), {1560, 480, 3885, 225});
    addLabel("Label1", QStringLiteral("Quernfield Software"), {1560, 1080, 3015, 255});
    addLabel("Label4", QStringLiteral("Quernfield Software on the Internet"), {1560, 1680, 2895, 255});
    addLabel("Label2", QStringLiteral("World Wide Web: ") + HomePageAddress, {1560, 2040, 3615, 255});
    addLabel("Label3", QStringLiteral("E-Mail: ") + SupportMailAddress, {1560, 2280, 3015, 375});
    KeepTitleColour(findChild<QLabel *>(QStringLiteral("lblTitle")));

    auto *line = new SunkenLine(Qt::Horizontal, this);
    line->setObjectName(QStringLiteral("Image2"));
    controls << DesignedControl{line, {1560, 1440, 3360, 30}};

    auto *cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    controls << DesignedControl{cmdOK, {3600, 2475, 1380, 345}};
    // Enter presses OK; Esc closes the box as the close box does.
    cmdOK->setDefault(true);
    cmdOK->setFocus();
    connect(cmdOK, &QPushButton::clicked, this, &frmAbout::cmdOK_Click);

    // The box was drawn for a smaller system font; with a larger one the
    // texts need more room, and the box grows by as much as they take.
    setFixedSize(TwipsToPixels(5250, 3300) + PlaceDesignedControls(controls));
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
