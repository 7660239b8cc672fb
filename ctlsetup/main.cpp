/*
 * Runs the registration window over a Qt shell opener.
 */
#include "Form1.h"
#include "version.h"

#include "platform/QtShellOpen.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationVersion(QStringLiteral(CTLSETUP_VERSION_TEXT));

    // Declared before the form, which keeps a reference to it, so the shell outlives the form.
    QtShellOpen shell;
    Form1 form(shell);
    form.show();
    return app.exec();
}
