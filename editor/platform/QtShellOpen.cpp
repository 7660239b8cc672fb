#include "QtShellOpen.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

namespace {

bool IsAddress(const QString &file)
{
    const QString scheme = QUrl(file).scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https")
        || scheme == QLatin1String("mailto");
}

QString FindProgram(const QString &file)
{
    QString program = QStandardPaths::findExecutable(file);
    const QLatin1String windowsSuffix(".exe");
    if (program.isEmpty() && file.endsWith(windowsSuffix, Qt::CaseInsensitive))
        program = QStandardPaths::findExecutable(file.chopped(windowsSuffix.size()));
    return program;
}

} // namespace

// The owner window and the show command have no counterpart here: the window
// manager places and shows a started program's window, and no system message
// is raised on the owner's behalf.
void QtShellOpen::Open(QWidget * /*owner*/, const QString &operation, const QString &file,
                       const QString &parameters, const QString &directory, int /*showCommand*/)
{
    if (!operation.isEmpty() && operation.compare(QLatin1String("open"), Qt::CaseInsensitive) != 0)
        return;
    if (file.isEmpty())
        return;

    if (IsAddress(file)) {
        QDesktopServices::openUrl(QUrl(file));
        return;
    }

    if (!directory.isEmpty() && !QFileInfo(directory).isDir())
        return;

    const QString program = FindProgram(file);
    if (!program.isEmpty()) {
        const QStringList arguments = parameters.isEmpty() ? QStringList() : QStringList{parameters};
        QProcess::startDetached(program, arguments, directory);
        return;
    }

    const QFileInfo document(QDir(directory).filePath(file));
    if (document.exists())
        QDesktopServices::openUrl(QUrl::fromLocalFile(document.absoluteFilePath()));
}
