#pragma once

#include "PrintSystem.h"
#include "QtPrintSurface.h"

#include <QPrinter>

// The print system on Qt's printer: the print surface and Qt's print
// dialog share one QPrinter. Made by the print module (PrintModule).
class QtPrintSystem : public PrintSystem
{
public:
    PrintSurface &Surface() override { return m_surface; }
    void ShowPrinterDialog(QWidget *parent, bool setupOnly) override;

    QPrinter &printer() { return m_printer; }

private:
    QPrinter m_printer;
    QtPrintSurface m_surface{[this]() -> QPrinter & { return m_printer; }};
};
