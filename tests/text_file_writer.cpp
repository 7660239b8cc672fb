// A second process for tst_textfiles: writes a file through QtTextFiles as
// another user, in a mount of its own or until it is killed.
//
//   text_file_writer PATH SOURCE [PAUSE_AT]
//
// writes the bytes of SOURCE to PATH, 64 KiB at a time. A failure prints
// its code and description on two lines and exits with 1. With PAUSE_AT,
// the PAUSE_AT-th time the writer asks for the text, the helper prints
// "first piece written" once the first piece has been handed over and waits
// to be killed.
#include "platform/PlatformError.h"
#include "platform/QtTextFiles.h"

#include <QCoreApplication>
#include <QFile>
#include <QStringList>

#include <cstdio>
#include <unistd.h>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() < 3)
        return 2;
    QFile source(arguments.at(2));
    if (!source.open(QIODevice::ReadOnly))
        return 2;
    const QByteArray text = source.readAll();
    const int pauseAt = arguments.size() > 3 ? arguments.at(3).toInt() : 0;
    int calls = 0;
    QtTextFiles files;
    try {
        files.WriteAll(arguments.at(1), [&](const TextFiles::PieceWriter &write) {
            ++calls;
            constexpr qsizetype kPiece = 64 * 1024;
            for (qsizetype from = 0; from < text.size(); from += kPiece) {
                write(QByteArrayView(text).sliced(from, qMin(kPiece, text.size() - from)));
                if (calls == pauseAt && from == 0) {
                    std::puts("first piece written");
                    std::fflush(stdout);
                    for (;;)
                        pause();
                }
            }
        });
    } catch (const PlatformError &error) {
        std::printf("%d\n%s\n", error.code, error.description.toLocal8Bit().constData());
        return 1;
    }
    return 0;
}
