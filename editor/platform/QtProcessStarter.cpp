#include "QtProcessStarter.h"

#include "PlatformError.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>

namespace {

// The code the system gives for a program file it cannot find.
constexpr int kFileNotFound = 53;

} // namespace

QString QtProcessStarter::NativeProgram(const QString &path)
{
    const qsizetype split = path.lastIndexOf(u'\\');
    const QString folder = split < 0 ? QString() : path.left(split);
    QString name = path.mid(split + 1);
#ifndef Q_OS_WIN
    const QLatin1String windowsSuffix(".exe");
    if (name.endsWith(windowsSuffix, Qt::CaseInsensitive))
        name.chop(windowsSuffix.size());
#endif
    return folder.isEmpty() ? name : QDir::cleanPath(QDir(folder).filePath(name));
}

// The window manager shows and focuses a new program's window on its own, so
// the window style has nothing to translate into.
void QtProcessStarter::Start(const QString &path, int /*windowStyle*/)
{
    const QString program = NativeProgram(path);
    const QFileInfo file(program);
    const QString shown = QDir::toNativeSeparators(program);
    if (!file.isFile())
        throw PlatformError{kFileNotFound, QStringLiteral("%1 was not found.").arg(shown)};
    if (!file.isExecutable())
        throw PlatformError{kFileNotFound, QStringLiteral("%1 is not a program.").arg(shown)};

    QProcess process;
    process.setProgram(file.absoluteFilePath());
    process.setArguments({});
    if (!process.startDetached())
        throw PlatformError{kFileNotFound, QStringLiteral("%1 could not be started.").arg(shown)};
}
