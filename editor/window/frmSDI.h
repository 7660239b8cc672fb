#pragma once

#include "EditorContext.h"
#include "RecentFileActions.h"
#include "platform/DeferredPrintSurface.h"
#include "platform/PrintModule.h"
#include "platform/QtClipboard.h"
#include "platform/QtClock.h"
#include "platform/QtCommonDialog.h"
#include "platform/QtKeystrokeSender.h"
#include "platform/QtMessageBox.h"
#include "platform/QtMousePointer.h"
#include "platform/QtProcessStarter.h"
#include "platform/QtSettingsStore.h"
#include "platform/QtShellOpen.h"
#include "platform/QtTextArea.h"
#include "platform/SystemMemory.h"
#include "platform/QtTextFiles.h"
#include "platform/WindowCaption.h"

#include <QHash>
#include <QList>
#include <QMainWindow>

#include <functional>
#include <memory>
#include <optional>

class FileReadAhead;
class QAction;
class QMenu;
class QSessionManager;
class PlainTextArea;
class ToolbarStrip;
struct MenuEntry;

// The editor's main window: the menu bar, the toolbar strip picToolbar and
// the text area txtNote under it. It owns the platform services and the
// editor's state; its handlers only call the procedures of the subsystems.
class frmSDI : public QMainWindow, public WindowCaption
{
    Q_OBJECT

public:
    // The shell and the process start are the Qt ones unless given.
    explicit frmSDI(QWidget *parent = nullptr, ShellOpen *shell = nullptr, ProcessStarter *processes = nullptr);
    ~frmSDI() override;

    // Shows the window, then opens the file named by the argument text,
    // taking it from the read of it begun before, when given.
    void Form_Load(const QString &argumentText, FileReadAhead *readAhead = nullptr);

    QString Caption() const override;
    void SetCaption(const QString &caption) override;

    EditorContext &context() { return m_context; }

    // Runs the command of a menu entry or toolbar button, or, while a long
    // piece of work runs, once it is done. One that runs out of memory stops
    // there and says so; the text is as it was.
    void RunCommand(const std::function<void()> &command);

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private slots:
    void mnuFileNew_Click();
    void mnuFileOpen_Click();
    void mnuFileSave_Click();
    void mnuFileSaveAs_Click();
    void mnuPrint_Click();
    void mnuPrintSetup_Click();
    void mnuOptionsLaunch_Click();
    void mnuRecentFile_Click(int Index);
    void mnuFileExit_Click();

    void mnuUndo_Click();
    void mnuRedo_Click();
    void mnuEditCut_Click();
    void mnuEditCopy_Click();
    void mnuEditPaste_Click();
    void mnuEditDelete_Click();
    void mnuEditSelectAll_Click();
    void mnuEditTime_Click();

    void mnuSearchFind_Click();
    void mnuSearchFindNext_Click();

    void mnuOptions_Click();
    void mnuOptionsToolbar_Click();
    void mnuFonts_Click();
    void mnuBackColor_Click();

    void mnuWWW_Click();
    void mnuMail_Click();
    void mnuAbout_Click();

    void picToolbar_Click();

private:
    // The menu bar as a table, one row per entry (MenuTable.cpp).
    static const QList<MenuEntry> &MenuTable();

    void Form_Resize();
    bool IsWindowShortcut(const QKeySequence &key) const;
    bool TakeFileDrop(QEvent *event);
    void txtNote_Change();
    void ShowOutOfMemory();
    void ShowEditProgress(qint64 done, qint64 total);
    void commitData(QSessionManager &manager);

    QWidget *m_client;
    PlainTextArea *txtNote;
    QtTextArea m_textArea{*txtNote};
    ToolbarStrip *picToolbar = nullptr;
    QMenu *mnuOptions = nullptr;
    QAction *mnuOptionsToolbar = nullptr;
    // The recent-file slots, index 0 to 5.
    QList<QAction *> mnuRecentFile;
    QList<QAction *> m_entries;

    QtMessageBox m_messageBox;
    QtMousePointer m_mousePointer;
    // The hourglass of a long edit the text area began itself (a middle
    // click or a drop), until the edit ends.
    std::optional<Hourglass> m_editHourglass;
    QtTextFiles m_files;
    QtSettingsStore m_settings;
    RecentFileActions m_recentMenu;
    QtShellOpen m_qtShell;
    QtProcessStarter m_qtProcesses;
    ShellOpen &m_shell;
    ProcessStarter &m_processes;
    QtClipboard m_clipboard;
    QtKeystrokeSender m_keystrokes;
    QtClock m_clock;
    // Printing and the printer setup share the print system, loaded when
    // either is first used.
    PrintModule m_printModule;
    DeferredPrintSurface m_printSurface{[this]() -> PrintSystem & { return m_printModule.System(); }};
    QtCommonDialog CMDialog1;
    SystemMemory m_memory;
    EditorContext m_context;
};
