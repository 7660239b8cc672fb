#include "frmSDI.h"

#include "Artwork.h"
#include "EditContextMenu.h"
#include "HelpLinks.h"
#include "Layout.h"
#include "MenuBar.h"
#include "NewWindow.h"
#include "Toolbar.h"
#include "frmAbout.h"
#include "document/DocumentCommands.h"
#include "document/DocumentTitle.h"
#include "document/RecentFiles.h"
#include "document/Startup.h"
#include "editing/EditingCommands.h"
#include "editing/FontAndColor.h"
#include "textarea/PlainTextArea.h"
#include "platform/FileName.h"
#include "platform/Twips.h"
#include "printing/PrintCommands.h"
#include "search/frmFind.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDropEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QSessionManager>
#include <QWindow>

#include <new>

namespace {

// The local file a drag carries (the first, when it carries several), or "".
QString DraggedFile(const QMimeData *data)
{
    for (const QUrl &url : data->urls()) {
        if (url.isLocalFile())
            return LocalFileName(url);
    }
    return QString();
}

} // namespace

frmSDI::frmSDI(QWidget *parent, ShellOpen *shell, ProcessStarter *processes)
    : QMainWindow(parent)
    , m_client(new QWidget(this))
    , txtNote(new PlainTextArea(m_client))
    , m_messageBox(this)
    , m_shell(shell ? *shell : m_qtShell)
    , m_processes(processes ? *processes : m_qtProcesses)
    , CMDialog1(this, [this]() -> PrintSystem & { return m_printModule.System(); })
    , m_context{m_textArea, *this, m_messageBox, m_mousePointer, m_files, CMDialog1, m_settings, m_recentMenu,
                m_clipboard, m_keystrokes, m_clock, m_printSurface, m_memory, {}, {}}
{
    setObjectName(QStringLiteral("frmSDI"));
    setWindowTitle(UntitledTitle);
    setWindowIcon(WindowIcon());

    const MenuBarParts menus = BuildMenuBar(*menuBar(), *this, MenuTable());
    mnuOptions = menus.menus.value(QStringLiteral("mnuOptions"));
    mnuOptionsToolbar = menus.entries.value(QStringLiteral("mnuOptionsToolbar"));
    mnuRecentFile = menus.recentFiles;
    m_entries = menus.entries.values();
    m_recentMenu.setActions(mnuRecentFile);
    connect(mnuOptions, &QMenu::aboutToShow, this, &frmSDI::mnuOptions_Click);
    connect(qGuiApp, &QGuiApplication::commitDataRequest, this, &frmSDI::commitData);

    m_client->setObjectName(QStringLiteral("client"));
    m_client->resize(TwipsToPixels(6630, 5190));
    picToolbar = BuildToolbar(
        m_client, [&menus](const char *entry) { return menus.entries.value(QLatin1String(entry)); },
        [this] { m_textArea.SetFocus(); });
    connect(picToolbar, &ToolbarStrip::clicked, this, &frmSDI::picToolbar_Click);

    txtNote->setObjectName(QStringLiteral("txtNote"));
    txtNote->setGeometry(TwipsToPixels(0, 461, 6615, 4695));
    connect(txtNote, &PlainTextArea::textChanged, this, &frmSDI::txtNote_Change);
    connect(txtNote, &PlainTextArea::outOfMemory, this, &frmSDI::ShowOutOfMemory);
    connect(txtNote, &PlainTextArea::editProgress, this, &frmSDI::ShowEditProgress);
    connect(txtNote, &PlainTextArea::longEditFinished, this, [this] { m_editHourglass.reset(); });
    // The text area's context menu offers the Edit menu's entries.
    txtNote->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(txtNote, &QWidget::customContextMenuRequested, this,
            [this, edit = menus.menus.value(QStringLiteral("mnuEdit"))](const QPoint &point) {
                // A scroll area tells the point in its viewport.
                ShowEditContextMenu(edit->actions(), *txtNote, txtNote->viewport()->mapToGlobal(point));
            });

    setCentralWidget(m_client);
    m_client->installEventFilter(this);
    txtNote->installEventFilter(this);
    // Files are dropped on the window, the text area included.
    setAcceptDrops(true);
    txtNote->viewport()->installEventFilter(this);
    resize(TwipsToPixels(6630, 5190) + QSize(0, menuBar()->sizeHint().height()));
}

frmSDI::~frmSDI() = default;

void frmSDI::Form_Load(const QString &argumentText, FileReadAhead *readAhead)
{
    show();
    // A named file is read once the window is on the screen, where the window
    // manager placed it: a message about the file is centred over it rather
    // than over the corner where the window was before it was placed. The
    // editor is busy from here on: what the user does meanwhile waits for
    // the file.
    std::optional<Hourglass> busy;
    if (!argumentText.isEmpty()) {
        busy.emplace(m_mousePointer);
        QDeadlineTimer patience(2000);
        while (!windowHandle()->isExposed() && !patience.hasExpired())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, int(patience.remainingTime()));
    }
    StartDocument(m_context, argumentText, readAhead);
}

QString frmSDI::Caption() const
{
    return windowTitle();
}

void frmSDI::SetCaption(const QString &caption)
{
    setWindowTitle(caption);
    // The title keeps a file name's own bytes; the title bar shows those
    // that are not UTF-8 as replacement characters.
    const QString shown = ShownFileName(caption);
    if (shown != caption && windowHandle())
        windowHandle()->setTitle(shown);
}

// Every way of closing the window passes the close steps, which may refuse.
void frmSDI::closeEvent(QCloseEvent *event)
{
    if (QueryClose(m_context))
        event->accept();
    else
        event->ignore();
}

// The desktop logging out asks before it ends the editor: the same close
// steps, and a refusal cancels the logout.
void frmSDI::commitData(QSessionManager &manager)
{
    if (manager.allowsInteraction() && !QueryClose(m_context))
        manager.cancel();
}

bool frmSDI::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_client && event->type() == QEvent::Resize)
        Form_Resize();
    // The window's shortcut keys belong to the window, whatever keys the
    // text area claims ahead of shortcuts as a text control does (Delete and
    // the clipboard keys among them).
    if (watched == txtNote && event->type() == QEvent::ShortcutOverride
        && IsWindowShortcut(QKeySequence(static_cast<QKeyEvent *>(event)->keyCombination()))) {
        event->ignore();
        return true;
    }
    if (watched == txtNote->viewport() && TakeFileDrop(event))
        return true;
    return QMainWindow::eventFilter(watched, event);
}

void frmSDI::dragEnterEvent(QDragEnterEvent *event)
{
    TakeFileDrop(event);
}

void frmSDI::dragMoveEvent(QDragMoveEvent *event)
{
    TakeFileDrop(event);
}

void frmSDI::dropEvent(QDropEvent *event)
{
    TakeFileDrop(event);
}

// A file dragged onto the window is opened as Open opens the file its
// dialog chose. It is copied, never moved: the file stays where it is. The
// open waits until the drop is over, so that a save prompt does not hold up
// the program the file came from.
bool frmSDI::TakeFileDrop(QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop)
        return false;
    auto *drop = static_cast<QDropEvent *>(event);
    const QString path = DraggedFile(drop->mimeData());
    if (path.isEmpty() || !(drop->possibleActions() & Qt::CopyAction)) {
        drop->ignore();
        return false;
    }
    drop->setDropAction(Qt::CopyAction);
    drop->accept();
    if (type == QEvent::Drop)
        QMetaObject::invokeMethod(this, [this, path] { RunCommand([this, path] { OpenFileCommand(m_context, path); }); },
                                  Qt::QueuedConnection);
    return true;
}

bool frmSDI::IsWindowShortcut(const QKeySequence &key) const
{
    for (const QAction *entry : m_entries) {
        if (entry->shortcuts().contains(key) && entry->isEnabled())
            return true;
    }
    return false;
}

// The strip is aligned to the top of the client area: it always spans the
// client area's width, and its buttons stay where they are.
void frmSDI::Form_Resize()
{
    picToolbar->resize(m_client->width(), picToolbar->height());
    LayoutWindow(*m_client, *picToolbar, *txtNote);
}

void frmSDI::txtNote_Change()
{
    m_context.document.DocumentModified = true;
}

// A command that comes while a long piece of work runs (a drop queued
// before it began) waits until that work is done: every command runs to its
// end before the next one begins.
void frmSDI::RunCommand(const std::function<void()> &command)
{
    m_mousePointer.AfterWork([this, command] {
        try {
            command();
        } catch (const std::bad_alloc &) {
            ShowOutOfMemory();
        }
    });
}

void frmSDI::ShowOutOfMemory()
{
    m_messageBox.Show(QStringLiteral("There is not enough memory to finish this. The text was left as it was."),
                      MessageBox::OkWarning, kApplicationTitle);
}

// A long edit shows the hourglass and its progress however it came: the
// Paste command shows the hourglass already, a middle-click paste or a drop
// gets it here. An edit cannot be cancelled half made: it goes on to its end.
void frmSDI::ShowEditProgress(qint64 done, qint64 total)
{
    if (!m_editHourglass)
        m_editHourglass.emplace(m_mousePointer);
    m_mousePointer.ShowProgress(done, total);
}

void frmSDI::mnuFileNew_Click()
{
    NewCommand(m_context);
}

void frmSDI::mnuFileOpen_Click()
{
    OpenCommand(m_context);
}

void frmSDI::mnuFileSave_Click()
{
    SaveCommand(m_context);
}

void frmSDI::mnuFileSaveAs_Click()
{
    SaveAsCommand(m_context);
}

void frmSDI::mnuPrint_Click()
{
    PrintCommand(m_context);
}

void frmSDI::mnuPrintSetup_Click()
{
    PrintSetupCommand(m_context);
}

void frmSDI::mnuOptionsLaunch_Click()
{
    StartNewWindow(m_processes, m_messageBox, QCoreApplication::applicationDirPath());
}

void frmSDI::mnuRecentFile_Click(int Index)
{
    RecentFileCommand(m_context, Index);
}

// The close steps run in closeEvent and may refuse.
void frmSDI::mnuFileExit_Click()
{
    close();
}

void frmSDI::mnuUndo_Click()
{
    UndoEdit(m_context);
}

// The undo is a single-level toggle: Redo is the same step as Undo.
void frmSDI::mnuRedo_Click()
{
    mnuUndo_Click();
}

void frmSDI::mnuEditCut_Click()
{
    CutText(m_context);
}

void frmSDI::mnuEditCopy_Click()
{
    CopyText(m_context);
}

void frmSDI::mnuEditPaste_Click()
{
    PasteText(m_context);
}

void frmSDI::mnuEditDelete_Click()
{
    DeleteForward(m_context);
}

void frmSDI::mnuEditSelectAll_Click()
{
    SelectAll(m_context);
}

void frmSDI::mnuEditTime_Click()
{
    InsertTimeDate(m_context);
}

void frmSDI::mnuSearchFind_Click()
{
    ShowFindDialog(m_context, this);
}

void frmSDI::mnuSearchFindNext_Click()
{
    FindNext(m_context, this);
}

// Runs each time the Options menu opens, so the check mark it shows is
// always the strip's visibility.
void frmSDI::mnuOptions_Click()
{
    mnuOptionsToolbar->setChecked(!picToolbar->isHidden());
}

void frmSDI::mnuOptionsToolbar_Click()
{
    picToolbar->setVisible(picToolbar->isHidden());
    mnuOptionsToolbar->setChecked(!picToolbar->isHidden());
    LayoutWindow(*m_client, *picToolbar, *txtNote);
}

void frmSDI::mnuFonts_Click()
{
    ChooseFont(m_context);
}

void frmSDI::mnuBackColor_Click()
{
    ChooseBackColor(m_context);
}

void frmSDI::mnuWWW_Click()
{
    OpenAddress(m_shell, this, HomePageAddress);
}

void frmSDI::mnuMail_Click()
{
    OpenAddress(m_shell, this, SupportMailLink);
}

void frmSDI::mnuAbout_Click()
{
    ShowAbout(this);
}

void frmSDI::picToolbar_Click()
{
    m_textArea.SetFocus();
}
