#include "window/frmSDI.h"

#include <QApplication>
#include <QStringList>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    // The whole argument text names the file to open, blanks and quotes
    // included: the arguments as the shell split them, joined again by blanks.
    const QString argumentText = QApplication::arguments().mid(1).join(u' ');

    frmSDI window;
    window.Form_Load(argumentText);
    return app.exec();
}
