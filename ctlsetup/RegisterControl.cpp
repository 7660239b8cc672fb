/*
 * Runs regsvr32.exe on the named control file through the shell, working in the system folder.
 */
#include "RegisterControl.h"

#include "platform/ShellOpen.h"

void RegisterControl(ShellOpen &shell, QWidget *owner, const QString &controlFile)
{
    shell.Open(owner, QStringLiteral("open"), QStringLiteral("regsvr32.exe"), controlFile,
               QStringLiteral("C:\\windows\\system"), ShellOpen::ShowNormal);
}
