// A second process for tst_recent_files: saves keys into the settings store
// kept in a given folder, as another running copy of the editor would.
//
//   settings_writer FOLDER SECTION PREFIX COUNT
//
// saves PREFIX1 to PREFIX<COUNT>, each with the value "<PREFIX><n> value".
#include "platform/QtSettingsStore.h"

#include <QCoreApplication>
#include <QSettings>
#include <QStringList>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() != 5)
        return 2;
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, arguments.at(1));
    QtSettingsStore store;
    const QString &prefix = arguments.at(3);
    const int count = arguments.at(4).toInt();
    for (int n = 1; n <= count; ++n) {
        const QString key = prefix + QString::number(n);
        store.SaveSetting(QStringLiteral("Fernmoss"), arguments.at(2), key, key + QStringLiteral(" value"));
    }
    return 0;
}
