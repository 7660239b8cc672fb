#include "document/FileReadAhead.h"
#include "platform/FileName.h"
#include "platform/QtTextArea.h"
#include "platform/QtTextFiles.h"
#include "platform/SystemMemory.h"
#include "window/ProgramVersion.h"
#include "window/frmSDI.h"

#include <QApplication>
#include <QStringList>

#include <csignal>
#include <optional>

namespace {

// The whole argument text names the file to open, blanks and quotes
// included: the arguments as the shell split them, joined again by blanks.
// It keeps the name's own bytes, UTF-8 or not.
QString ArgumentText(int argc, char *argv[])
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments.append(DecodeFileName(argv[i]));
    return arguments.join(u' ');
}

} // namespace

int main(int argc, char *argv[])
{
    // A write past the file size limit (ulimit -f) then fails with "File too
    // large", which a save reports, its file as it was, instead of ending
    // the program in the middle of the save.
    std::signal(SIGXFSZ, SIG_IGN);

    // The named file is read on a thread of its own while Qt starts and the
    // window is built; a large one is then ready, or nearly, when the window
    // shows. Reading and decoding depend on nothing the application sets
    // up: the locale's character set and the wording of a failure come from
    // the environment, not from the process's locale.
    const QString argumentText = ArgumentText(argc, argv);
    QtTextFiles files;
    SystemMemory memory;
    std::optional<FileReadAhead> readAhead;
    if (!argumentText.isEmpty())
        readAhead.emplace(files, memory, argumentText, QtTextArea::NewLoadedText());

    // Qt is shown the program's name alone: it would take "-reverse",
    // "-style" and the like as options of its own, though here they name a
    // file. Its settings stay open through its environment variables.
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    // The recent-file list names its store itself, so none of these move it.
    QApplication::setApplicationName(QStringLiteral(FERNMOSS_PRODUCT_NAME));
    QApplication::setApplicationVersion(QStringLiteral(FERNMOSS_VERSION_TEXT));
    QApplication::setOrganizationName(QStringLiteral(FERNMOSS_COMPANY_NAME));
    // Ties the windows to the installed desktop entry and its icon.
    QApplication::setDesktopFileName(QStringLiteral("fernmoss"));

    // The window loads from the event loop, so that a close during the load
    // ends the program as any close of the last window does.
    frmSDI window;
    QMetaObject::invokeMethod(
        &window, [&] { window.Form_Load(argumentText, readAhead ? &*readAhead : nullptr); }, Qt::QueuedConnection);
    return app.exec();
}
