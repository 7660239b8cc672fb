// The floor of an empty start: the least a Qt 6 editor window is, a
// QMainWindow holding a QPlainTextEdit, started the way the editors are.
#include <QApplication>
#include <QMainWindow>
#include <QPlainTextEdit>

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Untitled - Qt"));
    window.setCentralWidget(new QPlainTextEdit);
    window.show();
    return application.exec();
}
