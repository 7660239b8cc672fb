#include "QtPrintSystem.h"

#include "PlatformError.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QPrintDialog>
#include <QPushButton>

void QtPrintSystem::ShowPrinterDialog(QWidget *parent, bool setupOnly)
{
    QPrintDialog dialog(&m_printer, parent);
    // Printing to a file is offered in both forms: on a system without
    // printers it is the one destination the user can set up.
    QAbstractPrintDialog::PrintDialogOptions options =
        QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintShowPageSize;
    if (!setupOnly)
        options |= QAbstractPrintDialog::PrintPageRange | QAbstractPrintDialog::PrintCollateCopies;
    dialog.setOptions(options);
    if (setupOnly) {
        // The set-up form prints nothing, so neither its title nor its
        // confirming button may promise to.
        dialog.setWindowTitle(QCoreApplication::translate("QtPrintSystem", "Print Setup"));
        if (auto *buttons = dialog.findChild<QDialogButtonBox *>(QString(), Qt::FindDirectChildrenOnly)) {
            if (QPushButton *ok = buttons->button(QDialogButtonBox::Ok))
                ok->setText(QCoreApplication::translate("QtPrintSystem", "OK"));
        }
    }
    if (dialog.exec() != QDialog::Accepted)
        ThrowDialogCancelled();
}
