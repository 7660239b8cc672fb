#pragma once

#include <QDialog>

// The About box: the program's name, version and maker, and the maker's
// addresses. Fixed border without minimise or maximise; as a dialog owned
// by the main window it has no task-bar entry of its own.
class frmAbout : public QDialog
{
    Q_OBJECT

public:
    explicit frmAbout(QWidget *owner);

private:
    void cmdOK_Click();
};

// Shows a fresh About box, modal and owned by the window; returns once the
// box has been closed (OK, Enter, Esc or its close box).
void ShowAbout(QWidget *owner);
