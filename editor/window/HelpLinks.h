#pragma once

#include <QString>

class QWidget;
class ShellOpen;

// The maker's addresses, shown in the About box and opened by the Help menu.
inline const QString HomePageAddress = QStringLiteral("http://www.quernfield.example/");
inline const QString SupportMailAddress = QStringLiteral("support@quernfield.example");
// The subject stays as written, blanks and colon included: the mail program
// gets the whole address from the shell.
inline const QString SupportMailLink =
    QStringLiteral("mailto:") + SupportMailAddress + QStringLiteral("?Subject=Fernmoss 1.0 Beta 2: Support");

// Hands the address to the shell's open on behalf of the owner window and
// returns at once. Whatever the shell makes of it is the shell's business:
// the editor reports nothing and carries on unchanged.
void OpenAddress(ShellOpen &shell, QWidget *owner, const QString &address);
