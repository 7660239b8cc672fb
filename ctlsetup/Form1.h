#pragma once

#include <QWidget>

class QLabel;
class QPushButton;
class ShellOpen;

// The utility's only window: an explanation and the two buttons that register
// the editor's controls or end the program.
class Form1 : public QWidget
{
    Q_OBJECT

public:
    explicit Form1(ShellOpen &shell, QWidget *parent = nullptr);

private slots:
    void Command1_Click();
    void Command2_Click();

private:
    QPushButton *AddButton(const char *name, const QString &caption);

    ShellOpen &m_shell;
    QLabel *Label1;
    QPushButton *Command1;
    QPushButton *Command2;
};
