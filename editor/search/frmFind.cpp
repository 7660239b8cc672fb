#include "frmFind.h"

#include "EditorContext.h"
#include "platform/DesignedLayout.h"
#include "platform/Twips.h"
#include "search/FindNextMatch.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {

// The dialog's face; where it is not installed, the nearest sans-serif face
// at the same size stands in.
QFont DialogFont()
{
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(8.25);
    return font;
}

template<typename Widget>
Widget *AddControl(QWidget *parent, const char *name)
{
    auto *control = new Widget(parent);
    control->setObjectName(QLatin1String(name));
    return control;
}

} // namespace

frmFind::frmFind(EditorContext &context, QWidget *owner)
    // A fixed dialog border: title, system menu and close box only.
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                         | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint)
    , m_context(context)
{
    setObjectName(QStringLiteral("frmFind"));
    setWindowTitle(QStringLiteral("Find"));

    Label1 = AddControl<QLabel>(this, "Label1");
    Label1->setText(QStringLiteral("Fi&nd:"));

    txtFind = AddControl<QLineEdit>(this, "txtFind");
    txtFind->setToolTip(QStringLiteral("Text to Find"));
    Label1->setBuddy(txtFind);

    // Enter presses Find while it is enabled; when a button has the focus,
    // Enter presses that one, as on every dialog of the platform.
    cmdFind = AddControl<QPushButton>(this, "cmdFind");
    cmdFind->setText(QStringLiteral("&Find"));
    cmdFind->setToolTip(QStringLiteral("Start Search"));
    cmdFind->setDefault(true);

    cmdcancel = AddControl<QPushButton>(this, "cmdcancel");
    cmdcancel->setText(QStringLiteral("Cancel"));

    chkCase = AddControl<QCheckBox>(this, "chkCase");
    chkCase->setText(QStringLiteral("Match &Case"));
    chkCase->setToolTip(QStringLiteral("Case Sensitivity"));

    Frame1 = AddControl<QGroupBox>(this, "Frame1");
    Frame1->setTitle(QStringLiteral("Direction"));
    optDirection[SearchUp] = AddControl<QRadioButton>(Frame1, "optDirection0");
    optDirection[SearchUp]->setText(QStringLiteral("&Up"));
    optDirection[SearchUp]->setToolTip(QStringLiteral("Search to Beginning of Document"));
    optDirection[SearchDown] = AddControl<QRadioButton>(Frame1, "optDirection1");
    optDirection[SearchDown]->setText(QStringLiteral("&Down"));
    optDirection[SearchDown]->setToolTip(QStringLiteral("Search to End of Document"));
    optDirection[SearchDown]->setChecked(true);
    m_directionGroup = new QButtonGroup(this);
    m_directionGroup->addButton(optDirection[SearchUp], SearchUp);
    m_directionGroup->addButton(optDirection[SearchDown], SearchDown);

    setFont(DialogFont());

    setTabOrder(txtFind, chkCase);
    setTabOrder(chkCase, optDirection[SearchUp]);
    setTabOrder(optDirection[SearchUp], optDirection[SearchDown]);
    setTabOrder(optDirection[SearchDown], cmdFind);
    setTabOrder(cmdFind, cmdcancel);
    txtFind->setFocus();

    Form_Load();

    connect(txtFind, &QLineEdit::textChanged, this, &frmFind::txtFind_Change);
    connect(chkCase, &QCheckBox::toggled, this, &frmFind::chkCase_Click);
    // Ticking an option by click, by arrow key or from the program all end
    // here, with the index of the option now ticked.
    connect(m_directionGroup, &QButtonGroup::idToggled, this, [this](int index, bool checked) {
        if (checked)
            optDirection_Click(index);
    });
    connect(cmdFind, &QPushButton::clicked, this, &frmFind::cmdFind_Click);
    connect(cmdcancel, &QPushButton::clicked, this, &frmFind::cmdCancel_Click);
}

// The controls at their designed places, grown to what their texts need in
// the dialog's font, and the option buttons below the frame's title.
void frmFind::PlaceControls()
{
    const QSize optionsGrown = PlaceDesignedControls(
        {{optDirection[SearchUp], {240, 240, 612, 252}}, {optDirection[SearchDown], {960, 240, 852, 252}}},
        Frame1->contentsRect().top());
    const QSize grown = PlaceDesignedControls({
        {Label1, {120, 120, 975, 255}},
        {txtFind, {600, 120, 3015, 285}},
        {cmdFind, {3720, 120, 1092, 372}},
        {cmdcancel, {3720, 600, 1092, 372}},
        {chkCase, {120, 720, 1335, 495}},
        {Frame1, {1560, 720, 2052, 612}, optionsGrown},
    });
    setFixedSize(TwipsToPixels(4950, 1395) + grown);
}

void frmFind::changeEvent(QEvent *event)
{
    // Laid out afresh for every font the dialog is given, its own included.
    if (event->type() == QEvent::FontChange)
        PlaceControls();
    QDialog::changeEvent(event);
}

void frmFind::keyPressEvent(QKeyEvent *event)
{
    // Esc presses Cancel, which keeps the box's text. The close box only
    // rejects the dialog and keeps nothing.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        cmdcancel->click();
        return;
    }
    QDialog::keyPressEvent(event);
}

void frmFind::Form_Load()
{
    cmdFind->setEnabled(false);
    const int direction = m_context.search.SearchDirection;
    if (direction == SearchUp || direction == SearchDown)
        optDirection[direction]->setChecked(true);
}

void frmFind::txtFind_Change()
{
    m_context.search.NewSearch = true;
    cmdFind->setEnabled(!txtFind->text().isEmpty());
}

void frmFind::chkCase_Click()
{
    m_context.search.MatchCase = chkCase->isChecked();
}

void frmFind::optDirection_Click(int index)
{
    m_context.search.SearchDirection = index;
}

void frmFind::cmdFind_Click()
{
    m_context.search.FindWhat = txtFind->text();
    FindNextMatch(m_context);
}

void frmFind::cmdCancel_Click()
{
    m_context.search.FindWhat = txtFind->text();
    m_context.search.MatchCase = chkCase->isChecked();
    reject();
}

void ShowFindDialog(EditorContext &context, QWidget *owner)
{
    frmFind dialog(context, owner);
    const QString selected = context.txtNote.SelText();
    dialog.txtFind->setText(selected.isEmpty() ? context.search.FindWhat : selected);
    context.search.NewSearch = true;
    if (context.search.MatchCase)
        dialog.chkCase->setChecked(true);
    dialog.exec();
}

void FindNext(EditorContext &context, QWidget *owner)
{
    if (!context.search.FindWhat.isEmpty())
        FindNextMatch(context);
    else
        ShowFindDialog(context, owner);
}
