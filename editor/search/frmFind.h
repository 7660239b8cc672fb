#pragma once

#include <QDialog>

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
struct EditorContext;

// The Find dialog. It is made afresh for every opening and filled from the
// search state; while it is open each click on Find searches the text area.
class frmFind : public QDialog
{
    Q_OBJECT

public:
    frmFind(EditorContext &context, QWidget *owner);

    QLabel *Label1;
    QLineEdit *txtFind;
    QPushButton *cmdFind;
    QPushButton *cmdcancel;
    QCheckBox *chkCase;
    QGroupBox *Frame1;
    QRadioButton *optDirection[2];

protected:
    void changeEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void PlaceControls();
    void Form_Load();
    void txtFind_Change();
    void chkCase_Click();
    void optDirection_Click(int index);
    void cmdFind_Click();
    void cmdCancel_Click();

    EditorContext &m_context;
    QButtonGroup *m_directionGroup;
};

// Opens the Find dialog, filled with the selected text or the last search
// string, and returns when it has been closed.
void ShowFindDialog(EditorContext &context, QWidget *owner);

// Repeats the last search, or opens the Find dialog when there is nothing to
// search for yet.
void FindNext(EditorContext &context, QWidget *owner);
