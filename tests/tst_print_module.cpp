#include "platform/PlatformError.h"
#include "platform/PrintModule.h"

#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <QtTest>

// The print module as the program loads it: built beside the test as it is
// installed beside the program.
class tst_print_module : public QObject
{
    Q_OBJECT

private slots:
    void aFailureInsideTheModuleReachesTheProgramAsPlatformError();
};

// The module's printer dialog, cancelled, throws from inside the module;
// the program's catch of PlatformError takes it, code and all.
void tst_print_module::aFailureInsideTheModuleReachesTheProgramAsPlatformError()
{
    PrintModule module;
    PrintSystem *system = nullptr;
    try {
        system = &module.System();
    } catch (const PlatformError &error) {
        QFAIL(qPrintable(error.description));
    }
    QTimer::singleShot(0, qApp, [] {
        if (auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget()))
            dialog->reject();
    });
    int code = 0;
    try {
        system->ShowPrinterDialog(nullptr, true);
    } catch (const PlatformError &error) {
        code = error.code;
    }
    QCOMPARE(code, kDialogCancelled);
}

QTEST_MAIN(tst_print_module)
#include "tst_print_module.moc"
