#include "Form1.h"

#include "RegisterControl.h"
#include "platform/DesignedLayout.h"
#include "platform/Twips.h"

#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

// The icon lives in this program's resources, which sit in a static library:
// nothing would otherwise pull them into the executable.
static QIcon LoadWindowIcon()
{
    Q_INIT_RESOURCE(ctlsetup);
    QIcon icon;
    for (int size : {16, 32, 48, 64})
        icon.addFile(QStringLiteral(":/icons/ctlsetup-%1.png").arg(size), QSize(size, size));
    return icon;
}

Form1::Form1(ShellOpen &shell, QWidget *parent)
    : QWidget(parent,
              // A fixed single border: title, system menu and close box, but
              // no minimise or maximise button.
              Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                  | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint)
    , m_shell(shell)
{
    setWindowTitle(QStringLiteral("Fernmoss OCX Files Registration"));
    setWindowIcon(LoadWindowIcon());

    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setTextFormat(Qt::PlainText);
    Label1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Label1->setWordWrap(true);
    const QString explanation = QStringLiteral(
        "This program will register richtx32.ocx and softbttn.ocx for use with Fernmoss 1.0. "
        "Please place the two files in the c:\\windows\\system directory before registering the "
        "files or else you will get either an error message or a crash. You may exit the program "
        "when you get two messages saying that registration was successful.");
    // The explanation names a folder, c:\windows\system: a line breaks only
    // at a blank, never inside it. The word joiners that see to that are for
    // the eye only: a screen reader reads the words as they are.
    Label1->setText(BreakAtBlanksOnly(explanation));
    Label1->setAccessibleName(explanation);

    Command1 = AddButton("Command1", QStringLiteral("Register Files"));
    Command2 = AddButton("Command2", QStringLiteral("Exit"));
    // The explanation's box holds eight lines of a small system font. Where
    // the system's font needs more lines, the box grows downwards and takes
    // the buttons and the bottom of the window with it, so that no part of
    // the explanation is cut off.
    const QSize grown = PlaceDesignedControls({
        {Label1, {120, 120, 3375, 1575}},
        {Command1, {480, 1920, 1215, 375}},
        {Command2, {1800, 1920, 1215, 375}},
    });
    connect(Command1, &QPushButton::clicked, this, &Form1::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &Form1::Command2_Click);
    setTabOrder(Command1, Command2);
    Command1->setFocus();

    setFixedSize(TwipsToPixels(3540, 2415) + grown);
    if (const QScreen *screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());
}

QPushButton *Form1::AddButton(const char *name, const QString &caption)
{
    auto *button = new QPushButton(caption, this);
    button->setObjectName(QLatin1String(name));
    // Outside a dialog a push button ignores Enter unless it is auto-default;
    // with it, Enter presses whichever button has the focus. The window has no
    // default or cancel button of its own.
    button->setAutoDefault(true);
    return button;
}

void Form1::Command1_Click()
{
    RegisterControl(m_shell, this, QStringLiteral("richtx32.ocx"));
    RegisterControl(m_shell, this, QStringLiteral("softbttn.ocx"));
}

void Form1::Command2_Click()
{
    close();
}
