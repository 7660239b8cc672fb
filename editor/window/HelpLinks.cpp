/*
 * Hands the address to the shell's "open", shown normally, without waiting or reporting.
 */
#include "HelpLinks.h"

#include "platform/ShellOpen.h"

void OpenAddress(ShellOpen &shell, QWidget *owner, const QString &address)
{
    shell.Open(owner, QStringLiteral("open"), address, QString(""), QStringLiteral("C:\\"),
               ShellOpen::ShowNormal);
}
