/*
 * Launches a second editor process and turns a platform failure into a single warning box.
 */
#include "NewWindow.h"

#include "platform/MessageBox.h"
#include "platform/PlatformError.h"
#include "platform/ProcessStarter.h"

void StartNewWindow(ProcessStarter &processes, MessageBox &messageBox, const QString &programFolder)
{
    try {
        // The name is joined on with a backslash.
        processes.Start(programFolder + QStringLiteral("\\fernmoss.exe"), ProcessStarter::NormalFocus);
    } catch (const PlatformError &error) {
        // The platform's description follows the fixed text after a blank line.
        messageBox.Show(QStringLiteral("A new Fernmoss window could not be opened.\n\n") + error.description,
                        MessageBox::OkWarning);
    }
}
