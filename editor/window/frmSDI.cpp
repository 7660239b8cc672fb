#include "frmSDI.h"

#include "document/DocumentTitle.h"
#include "document/Startup.h"
#include "platform/ScintillaTextArea.h"
#include "platform/Twips.h"

frmSDI::frmSDI(QWidget *parent)
    : QMainWindow(parent)
    , txtNote(new ScintillaTextArea(this))
    , m_messageBox(this)
    , CMDialog1(this, m_printer)
    , m_context{*txtNote, *this, m_messageBox, m_mousePointer, m_files, CMDialog1, {}}
{
    setObjectName(QStringLiteral("frmSDI"));
    txtNote->setObjectName(QStringLiteral("txtNote"));
    setWindowTitle(UntitledTitle);
    setCentralWidget(txtNote);
    resize(TwipsToPixels(6630, 5190));
    txtNote->SetChangeHandler([this] { txtNote_Change(); });
}

frmSDI::~frmSDI() = default;

void frmSDI::Form_Load(const QString &argumentText)
{
    show();
    StartDocument(m_context, argumentText);
}

QString frmSDI::Caption() const
{
    return windowTitle();
}

void frmSDI::SetCaption(const QString &caption)
{
    setWindowTitle(caption);
}

void frmSDI::txtNote_Change()
{
    m_context.document.DocumentModified = true;
}
