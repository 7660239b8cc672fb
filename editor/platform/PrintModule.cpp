#include "PrintModule.h"

#include "PlatformError.h"

#include <QCoreApplication>
#include <QLibrary>

PrintModule::PrintModule() = default;
PrintModule::~PrintModule() = default;

PrintSystem &PrintModule::System()
{
    if (m_system)
        return *m_system;
    // The module stays loaded to the end: its code runs until the print
    // system it made is gone.
    QLibrary module(QCoreApplication::applicationDirPath() + QStringLiteral("/" FERNMOSS_PRINT_MODULE));
    using Make = PrintSystem *(*)();
    const auto make = reinterpret_cast<Make>(module.resolve("fernmoss_make_print_system"));
    if (!make) {
        throw PlatformError{PrintSurface::NoPrinter,
                            QCoreApplication::translate("PrintModule", "The printing part of the editor cannot be "
                                                                      "loaded: %1")
                                .arg(module.errorString())};
    }
    m_system.reset(make());
    return *m_system;
}
