#pragma once

#include "EditorContext.h"
#include "platform/QtCommonDialog.h"
#include "platform/QtMessageBox.h"
#include "platform/QtMousePointer.h"
#include "platform/QtTextFiles.h"
#include "platform/WindowCaption.h"

#include <QMainWindow>
#include <QPrinter>

class ScintillaTextArea;

// The editor's main window. It owns the platform services and the editor's
// state; its handlers only call the procedures of the subsystems.
class frmSDI : public QMainWindow, public WindowCaption
{
    Q_OBJECT

public:
    explicit frmSDI(QWidget *parent = nullptr);
    ~frmSDI() override;

    // Shows the window, then opens the file named by the argument text.
    void Form_Load(const QString &argumentText);

    QString Caption() const override;
    void SetCaption(const QString &caption) override;

    EditorContext &context() { return m_context; }

private:
    void txtNote_Change();

    ScintillaTextArea *txtNote;
    QtMessageBox m_messageBox;
    QtMousePointer m_mousePointer;
    QtTextFiles m_files;
    // The one printer of the editor: printing and the printer setup share it.
    QPrinter m_printer;
    QtCommonDialog CMDialog1;
    EditorContext m_context;
};
