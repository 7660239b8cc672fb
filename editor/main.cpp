#include "window/ProgramVersion.h"
#include "window/frmSDI.h"

#include <QApplication>
#include <QStringList>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    // The recent-file list names its store itself, so none of these move it.
    QApplication::setApplicationName(QStringLiteral(FERNMOSS_PRODUCT_NAME));
    QApplication::setApplicationVersion(QStringLiteral(FERNMOSS_VERSION_TEXT));
    QApplication::setOrganizationName(QStringLiteral(FERNMOSS_COMPANY_NAME));
    // Ties the windows to the installed desktop entry and its icon.
    QApplication::setDesktopFileName(QStringLiteral("fernmoss"));
    // The whole argument text names the file to open, blanks and quotes
    // included: the arguments as the shell split them, joined again by blanks.
    const QString argumentText = QApplication::arguments().mid(1).join(u' ');

    frmSDI window;
    window.Form_Load(argumentText);
    return app.exec();
}
