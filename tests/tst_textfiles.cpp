#include "FileBytes.h"
#include "ResourceLimit.h"
#include "platform/FileName.h"
#include "platform/PlatformError.h"
#include "platform/QtTextFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <memory>
#include <pwd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace {

// Writes `bytes` through the file layer in three pieces; the failure it
// throws, or code 0.
PlatformError writeThrough(const QString &path, const QByteArray &bytes)
{
    QtTextFiles files;
    try {
        files.WriteAll(path, [&bytes](const TextFiles::PieceWriter &write) {
            const qsizetype third = bytes.size() / 3;
            write(QByteArrayView(bytes).first(third));
            write(QByteArrayView(bytes).sliced(third, third));
            write(QByteArrayView(bytes).sliced(2 * third));
        });
    } catch (const PlatformError &error) {
        return error;
    }
    return {};
}

// What makes a file what it is besides its text.
struct Identity
{
    ino_t inode = 0;
    uid_t owner = 0;
    gid_t group = 0;
    mode_t mode = 0;
    QMap<QByteArray, QByteArray> attributes;
    bool operator==(const Identity &other) const
    {
        return inode == other.inode && owner == other.owner && group == other.group && mode == other.mode
            && attributes == other.attributes;
    }
};

char *toString(const Identity &identity)
{
    QString text = QStringLiteral("inode %1, %2:%3, mode %4")
                       .arg(identity.inode)
                       .arg(identity.owner)
                       .arg(identity.group)
                       .arg(identity.mode, 4, 8, QChar(u'0'));
    for (auto attribute = identity.attributes.cbegin(); attribute != identity.attributes.cend(); ++attribute)
        text += QStringLiteral(", %1=%2").arg(QString::fromLatin1(attribute.key()),
                                              QString::fromLatin1(attribute.value().toHex()));
    return qstrdup(qPrintable(text));
}

Identity identityOf(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat status = {};
    stat(name.constData(), &status);
    Identity identity{status.st_ino, status.st_uid, status.st_gid, mode_t(status.st_mode & 07777), {}};
    QByteArray list(64 * 1024, '\0');
    list.truncate(qMax<ssize_t>(0, listxattr(name.constData(), list.data(), list.size())));
    for (const QByteArray &attribute : list.split('\0')) {
        if (attribute.isEmpty())
            continue;
        QByteArray value(64 * 1024, '\0');
        value.truncate(qMax<ssize_t>(0, getxattr(name.constData(), attribute.constData(), value.data(), value.size())));
        identity.attributes.insert(attribute, value);
    }
    return identity;
}

QString outputOf(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(-1);
    return process.exitCode() == 0 ? QString::fromLocal8Bit(process.readAllStandardOutput()) : QString();
}

bool hardLink(const QString &file, const QString &name)
{
    return link(QFile::encodeName(file).constData(), QFile::encodeName(name).constData()) == 0;
}

bool isRoot()
{
    return geteuid() == 0;
}

uid_t nobody()
{
    return getpwnam("nobody")->pw_uid;
}

gid_t nogroup()
{
    return getgrnam("nogroup")->gr_gid;
}

} // namespace

// The file layer: reading only regular files, and writing that keeps the
// file what it is and loses nothing when it fails.
class TextFilesTest : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void readRefusesWhatIsNotAFile_data();
    void readRefusesWhatIsNotAFile();
    void readsAFileThatSaysItIsEmptyToItsEnd();

    void writeKeepsWhatTheFileIs_data();
    void writeKeepsWhatTheFileIs();
    void newFileGetsTheModeTheUmaskLeaves();
    void failedWriteLeavesTheFileAsItWas_data();
    void failedWriteLeavesTheFileAsItWas();
    void writesInPlaceWhereTheFolderTakesNoNewFile();
    void fullDiskLeavesTheFileAsItWas_data();
    void fullDiskLeavesTheFileAsItWas();
    void killedDuringInPlaceWriteKeepsTheCopy();

    void fileNamesKeepTheirBytes_data();
    void fileNamesKeepTheirBytes();
    void nameThatIsNotUtf8OpensAndSaves_data();
    void nameThatIsNotUtf8OpensAndSaves();

private:
    std::unique_ptr<QTemporaryDir> folder;
    QString path(const QString &name) const { return folder->filePath(name); }
    // Where copies of files written in place go, inside the sandbox.
    QString copyFolder() const { return path(QStringLiteral("cache/fernmoss")); }
    QStringList copies() const { return QDir(copyFolder()).entryList(QDir::Files | QDir::Hidden); }
    // The files in the test's folder, hidden ones too.
    QStringList names() const { return QDir(folder->path()).entryList(QDir::Files | QDir::Hidden | QDir::System); }
};

void TextFilesTest::init()
{
    folder = std::make_unique<QTemporaryDir>();
    QVERIFY(folder->isValid());
    qputenv("XDG_CACHE_HOME", QFile::encodeName(path(QStringLiteral("cache"))));
}

void TextFilesTest::readRefusesWhatIsNotAFile_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("description");
    // No one ever writes into the pipe: a read that waited would hang.
    QTest::newRow("named pipe") << "pipe" << int(TextFiles::NotAFile) << "This is a named pipe, not a file.";
    QTest::newRow("device") << "/dev/zero" << int(TextFiles::NotAFile) << "This is a device, not a file.";
    QTest::newRow("folder") << "folder" << int(TextFiles::OpenFailed) << "Is a directory";
    QTest::newRow("missing") << "missing" << int(TextFiles::OpenFailed) << "No such file or directory";
}

void TextFilesTest::readRefusesWhatIsNotAFile()
{
    QFETCH(QString, kind);
    QFETCH(int, code);
    QFETCH(QString, description);
    const QString target = kind.startsWith(u'/') ? kind : path(kind);
    if (kind == QStringLiteral("pipe"))
        QCOMPARE(mkfifo(QFile::encodeName(target).constData(), 0600), 0);
    else if (kind == QStringLiteral("folder"))
        QVERIFY(QDir(folder->path()).mkdir(kind));

    QtTextFiles files;
    bool used = false;
    PlatformError error;
    try {
        files.ReadAll(target, [&used](QByteArrayView, qint64, qint64) {
            used = true;
            return false;
        });
    } catch (const PlatformError &thrown) {
        error = thrown;
    }

    QCOMPARE(error.code, code);
    QCOMPARE(error.description, description);
    QVERIFY(!used);
}

// Files under /proc say they are empty; their whole text is still read.
void TextFilesTest::readsAFileThatSaysItIsEmptyToItsEnd()
{
    QtTextFiles files;
    QByteArray text;
    QList<qint64> sizes;
    files.ReadAll(QStringLiteral("/proc/self/status"), [&](QByteArrayView piece, qint64 done, qint64 size) {
        text += piece;
        sizes.append(size);
        return done == text.size();
    });

    QVERIFY(text.startsWith("Name:"));
    // The last line there is always this one.
    QVERIFY(text.contains("\nnonvoluntary_ctxt_switches:"));
    QVERIFY(text.endsWith('\n'));
    QCOMPARE(sizes, QList<qint64>(sizes.size(), -1));
}

void TextFilesTest::writeKeepsWhatTheFileIs_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("mode 0640") << "0640";
    QTest::newRow("mode 0604") << "0604";
    QTest::newRow("owner and group") << "owner";
    QTest::newRow("access list") << "acl";
    QTest::newRow("user attribute") << "attribute";
    QTest::newRow("hard link") << "hard link";
    QTest::newRow("symbolic link") << "symlink";
}

void TextFilesTest::writeKeepsWhatTheFileIs()
{
    QFETCH(QString, kind);
    const QString file = path(QStringLiteral("doc.txt"));
    const QByteArray name = QFile::encodeName(file);
    const QString other = path(QStringLiteral("other.txt"));
    QString written = file;
    writeBytes(file, "old text\n");
    if (kind.startsWith(u'0')) {
        QCOMPARE(chmod(name.constData(), kind.toUInt(nullptr, 8)), 0);
    } else if (kind == QStringLiteral("owner")) {
        if (!isRoot())
            QSKIP("Only the superuser can give a file to another user");
        QCOMPARE(chown(name.constData(), nobody(), nogroup()), 0);
    } else if (kind == QStringLiteral("acl")) {
        QProcess setfacl;
        setfacl.start(QStringLiteral("setfacl"), {QStringLiteral("-m"), QStringLiteral("u:nobody:rw,g::r"), file});
        setfacl.waitForFinished(-1);
        if (setfacl.error() == QProcess::FailedToStart)
            QSKIP("setfacl is not installed (Debian package acl)");
        if (setfacl.exitCode() != 0)
            QSKIP(qPrintable(QStringLiteral("This file system takes no access list: ")
                             + QString::fromLocal8Bit(setfacl.readAllStandardError())));
    } else if (kind == QStringLiteral("attribute")) {
        if (setxattr(name.constData(), "user.fernmoss.note", "kept", 4, 0) != 0)
            QSKIP("This file system takes no user attributes");
    } else if (kind == QStringLiteral("hard link")) {
        QVERIFY(hardLink(file, other));
    } else {
        written = path(QStringLiteral("link.txt"));
        QVERIFY(QFile::link(file, written));
    }
    const QStringList namesBefore = names();
    const Identity before = identityOf(file);
    const QString accessList = outputOf(QStringLiteral("getfacl"), {QStringLiteral("-p"), file});

    const QByteArray text = QByteArray("new text, longer than the old one\n").repeated(100);
    QCOMPARE(writeThrough(written, text).code, 0);

    QCOMPARE(readBytes(file), text);
    Identity after = identityOf(file);
    // Only a hard link keeps its inode: every other file is replaced.
    if (kind != QStringLiteral("hard link"))
        after.inode = before.inode;
    QCOMPARE(after, before);
    QCOMPARE(outputOf(QStringLiteral("getfacl"), {QStringLiteral("-p"), file}), accessList);
    if (kind == QStringLiteral("acl"))
        QVERIFY2(accessList.contains(QStringLiteral("\ngroup::r--\n")), qPrintable(accessList));
    if (kind == QStringLiteral("hard link"))
        QCOMPARE(readBytes(other), text);
    if (kind == QStringLiteral("symlink"))
        QVERIFY(QFileInfo(written).isSymLink());
    // Nothing is left beside the file, and no copy once the write is done.
    QCOMPARE(names(), namesBefore);
    QCOMPARE(copies(), QStringList());
}

void TextFilesTest::newFileGetsTheModeTheUmaskLeaves()
{
    const mode_t saved = umask(027);
    const PlatformError error = writeThrough(path(QStringLiteral("new.txt")), "new\n");
    umask(saved);

    QCOMPARE(error.code, 0);
    QCOMPARE(readBytes(path(QStringLiteral("new.txt"))), QByteArray("new\n"));
    QCOMPARE(identityOf(path(QStringLiteral("new.txt"))).mode, mode_t(0640));
}

void TextFilesTest::failedWriteLeavesTheFileAsItWas_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("description");
    const int notAFile = TextFiles::NotAFile;
    const int writeFailed = TextFiles::WriteFailed;
    // No one ever reads from the pipe: a write that waited would hang.
    QTest::newRow("named pipe") << "pipe" << notAFile << "^This is a named pipe, not a file\\.$";
    // A null device of the test's own: should the write go through, no
    // device of the system is replaced.
    QTest::newRow("device") << "device" << notAFile << "^This is a device, not a file\\.$";
    QTest::newRow("socket") << "socket" << notAFile << "^This is a socket, not a file\\.$";
    QTest::newRow("folder") << "folder" << writeFailed << "^Is a directory$";
    QTest::newRow("missing folder") << "missing/doc.txt" << writeFailed << "^No such file or directory$";
    // Past the limit a write comes back short, and the next one says why.
    QTest::newRow("file too large") << "limit" << writeFailed << "^File too large$";
    QTest::newRow("file too large, in place")
        << "limit, in place" << writeFailed
        << "^File too large\\. The file was put back as it was\\. A copy of the original is kept in (.+)\\.$";
}

void TextFilesTest::failedWriteLeavesTheFileAsItWas()
{
    QFETCH(QString, kind);
    QFETCH(int, code);
    QFETCH(QString, description);
    const QByteArray original("original content\n");
    const QString file = path(QStringLiteral("doc.txt"));
    writeBytes(file, original);
    QString target = path(kind);
    const QByteArray name = QFile::encodeName(target);
    int socket = -1;
    const auto closeSocket = qScopeGuard([&socket] {
        if (socket >= 0)
            close(socket);
    });
    if (kind == QStringLiteral("pipe")) {
        QCOMPARE(mkfifo(name.constData(), 0600), 0);
    } else if (kind == QStringLiteral("device")) {
        if (!isRoot())
            QSKIP("Only the superuser can make a device");
        QCOMPARE(mknod(name.constData(), S_IFCHR | 0666, makedev(1, 3)), 0);
    } else if (kind == QStringLiteral("socket")) {
        sockaddr_un address = {};
        address.sun_family = AF_UNIX;
        if (size_t(name.size()) >= sizeof address.sun_path)
            QSKIP("The test folder's path is too long for a socket");
        qstrcpy(address.sun_path, name.constData());
        socket = ::socket(AF_UNIX, SOCK_STREAM, 0);
        QCOMPARE(bind(socket, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
    } else if (kind == QStringLiteral("folder")) {
        QVERIFY(QDir(folder->path()).mkdir(kind));
    } else if (kind.startsWith(QStringLiteral("limit"))) {
        target = file;
    }
    if (kind == QStringLiteral("limit, in place"))
        QVERIFY(hardLink(file, path(QStringLiteral("other.txt"))));
    const QStringList namesBefore = names();

    PlatformError error;
    {
        ResourceLimit limit(RLIMIT_FSIZE, kind.startsWith(QStringLiteral("limit")) ? 1000 : RLIM_INFINITY);
        error = writeThrough(target, QByteArray(5000, 'x'));
    }

    QCOMPARE(error.code, code);
    const QRegularExpressionMatch match = QRegularExpression(description).match(error.description);
    QVERIFY2(match.hasMatch(), qPrintable(error.description));
    QCOMPARE(readBytes(file), original);
    QCOMPARE(names(), namesBefore);
    // A copy is kept only when the file was written in place; the message
    // names it.
    if (match.lastCapturedIndex() == 1) {
        QCOMPARE(QFileInfo(match.captured(1)).path(), copyFolder());
        QCOMPARE(readBytes(match.captured(1)), original);
    } else {
        QCOMPARE(copies(), QStringList());
    }
}

// The user may write the file but not make one in its folder: the text goes
// over the file's own bytes.
void TextFilesTest::writesInPlaceWhereTheFolderTakesNoNewFile()
{
    const QString locked = path(QStringLiteral("locked"));
    QVERIFY(QDir(folder->path()).mkdir(QStringLiteral("locked")));
    const QString file = locked + QStringLiteral("/doc.txt");
    writeBytes(file, "old text\n");
    const ino_t inode = identityOf(file).inode;
    const QByteArray text = QByteArray("new text\n").repeated(1000);

    if (isRoot()) {
        // The superuser may write anywhere: the write runs as nobody, who
        // owns the file and the cache folder but not the folder.
        const QString source = path(QStringLiteral("source.txt"));
        writeBytes(source, text);
        QVERIFY(QDir(folder->path()).mkdir(QStringLiteral("cache")));
        for (const QString &name : {folder->path(), source})
            QVERIFY(QFile::setPermissions(name, QFile::permissions(name) | QFile::ReadOther | QFile::ExeOther));
        for (const QString &name : {file, path(QStringLiteral("cache"))})
            QCOMPARE(chown(QFile::encodeName(name).constData(), nobody(), nogroup()), 0);
        QProcess writer;
        writer.start(QStringLiteral("setpriv"), {QStringLiteral("--reuid=nobody"), QStringLiteral("--regid=nogroup"),
                                                  QStringLiteral("--clear-groups"), QStringLiteral(TEXT_FILE_WRITER),
                                                  file, source});
        QVERIFY(writer.waitForFinished(-1));
        QVERIFY2(writer.exitCode() == 0, writer.readAllStandardOutput() + writer.readAllStandardError());
    } else {
        QVERIFY(QFile::setPermissions(locked, QFile::ReadOwner | QFile::ExeOwner));
        const PlatformError error = writeThrough(file, text);
        QVERIFY(QFile::setPermissions(locked, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        QVERIFY2(error.code == 0, qPrintable(error.description));
    }

    QCOMPARE(readBytes(file), text);
    QCOMPARE(identityOf(file).inode, inode);
    QCOMPARE(QDir(locked).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("doc.txt")});
    QCOMPARE(copies(), QStringList());
}

void TextFilesTest::fullDiskLeavesTheFileAsItWas_data()
{
    QTest::addColumn<bool>("inPlace");
    QTest::addColumn<QString>("description");
    // A write comes back short when the disk fills; the next one says why.
    QTest::newRow("replaced") << false << "^No space left on device$";
    // A hard link is written in place, once the room is known to be there.
    QTest::newRow("in place") << true
                              << "^There is not enough room on the disk: [0-9,.\\s]+ bytes are needed and [0-9,.\\s]+ "
                                 "are free\\. Nothing was written\\.$";
}

// A disk of 64 KiB of its own, in a mount only the writer's shell sees.
void TextFilesTest::fullDiskLeavesTheFileAsItWas()
{
    QFETCH(bool, inPlace);
    QFETCH(QString, description);
    if (!isRoot())
        QSKIP("Only the superuser can mount a small disk");
    QVERIFY(QDir(folder->path()).mkdir(QStringLiteral("disk")));
    writeBytes(path(QStringLiteral("source.txt")), QByteArray(256 * 1024, 'n'));
    const QString script = QStringLiteral(R"(
        mount -t tmpfs -o size=64k tmpfs disk || exit 77
        printf 'old text\n' > disk/doc.txt
        if [ "$1" = link ]; then ln disk/doc.txt disk/other.txt; fi
        "$0" disk/doc.txt source.txt
        cp disk/doc.txt after.txt
        ls -A disk > names.txt
        exit 0)");
    QProcess shell;
    shell.setWorkingDirectory(folder->path());
    shell.start(QStringLiteral("unshare"),
                {QStringLiteral("-m"), QStringLiteral("--propagation"), QStringLiteral("private"), QStringLiteral("sh"),
                 QStringLiteral("-c"), script, QStringLiteral(TEXT_FILE_WRITER),
                 inPlace ? QStringLiteral("link") : QString()});
    QVERIFY(shell.waitForFinished(-1));
    if (shell.exitCode() != 0)
        QSKIP(qPrintable(QStringLiteral("No disk could be mounted: ")
                         + QString::fromLocal8Bit(shell.readAllStandardError())));

    const QList<QByteArray> output = shell.readAllStandardOutput().split('\n');
    QCOMPARE(output.value(0).toInt(), int(TextFiles::WriteFailed));
    QVERIFY2(QRegularExpression(description).match(QString::fromLocal8Bit(output.value(1))).hasMatch(),
             output.value(1).constData());
    QCOMPARE(readBytes(path(QStringLiteral("after.txt"))), QByteArray("old text\n"));
    QCOMPARE(readBytes(path(QStringLiteral("names.txt"))),
             inPlace ? QByteArray("doc.txt\nother.txt\n") : QByteArray("doc.txt\n"));
    QCOMPARE(copies(), QStringList());
}

// The program dies halfway through writing in place: the copy of the
// original in the cache folder holds every byte of it.
void TextFilesTest::killedDuringInPlaceWriteKeepsTheCopy()
{
    const QString file = path(QStringLiteral("doc.txt"));
    const QByteArray original = QByteArray("original line\n").repeated(20000);
    writeBytes(file, original);
    QVERIFY(hardLink(file, path(QStringLiteral("other.txt"))));
    const QString source = path(QStringLiteral("source.txt"));
    writeBytes(source, QByteArray(1024 * 1024, 'n'));

    // The writer asks for the text twice, to count it and to write it; it
    // stops in the second pass, once its first piece is in the file.
    QProcess writer;
    writer.start(QStringLiteral(TEXT_FILE_WRITER), {file, source, QStringLiteral("2")});
    while (!writer.canReadLine())
        QVERIFY(writer.waitForReadyRead(-1));
    QCOMPARE(writer.readLine(), QByteArray("first piece written\n"));
    writer.kill();
    QVERIFY(writer.waitForFinished(-1));

    const QByteArray halfWritten = readBytes(file);
    QVERIFY(halfWritten.startsWith(QByteArray(64 * 1024, 'n')));
    QCOMPARE(halfWritten.mid(64 * 1024), original.mid(64 * 1024));
    QCOMPARE(copies().size(), 1);
    QVERIFY(copies().first().startsWith(QStringLiteral("doc.txt.")));
    QCOMPARE(readBytes(copyFolder() + u'/' + copies().first()), original);
}

void TextFilesTest::fileNamesKeepTheirBytes_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("name");
    const auto escaped = [](QByteArrayView bytes) {
        QString text;
        for (const char byte : bytes)
            text += QChar(char16_t(0xDC00 | uchar(byte)));
        return text;
    };
    QTest::newRow("ASCII") << QByteArray("/docs/notes.txt") << QStringLiteral("/docs/notes.txt");
    QTest::newRow("UTF-8") << QByteArray("caf\xc3\xa9 \xf0\x9f\x98\x80") << QStringLiteral("caf\u00e9 \U0001F600");
    QTest::newRow("a Latin-1 byte") << QByteArray("caf\xe9.txt")
                                    << QStringLiteral("caf") + escaped("\xe9") + QStringLiteral(".txt");
    QTest::newRow("a sequence cut short") << QByteArray("\xe2\x82.txt") << escaped("\xe2\x82") + QStringLiteral(".txt");
    QTest::newRow("an overlong slash") << QByteArray("a\xc0\xaf" "b")
                                       << QStringLiteral("a") + escaped("\xc0\xaf") + QStringLiteral("b");
    QTest::newRow("an encoded surrogate") << QByteArray("\xed\xb3\xa9") << escaped("\xed\xb3\xa9");
    QTest::newRow("beyond U+10FFFF") << QByteArray("\xf4\x90\x80\x80") << escaped("\xf4\x90\x80\x80");
    QTest::newRow("valid after invalid") << QByteArray("\xff\xc3\xa9") << escaped("\xff") + QStringLiteral("\u00e9");
    QTest::newRow("byte-order mark") << QByteArray("\xef\xbb\xbfname") << QStringLiteral("\ufeffname");
}

// A file name's bytes become text and come back the same, whatever they
// are; those that are not UTF-8 as lone surrogates of their own.
void TextFilesTest::fileNamesKeepTheirBytes()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, name);
    QCOMPARE(DecodeFileName(bytes), name);
    QCOMPARE(EncodeFileName(name), bytes);
    // A lone surrogate no name decodes to has no byte of its own.
    QCOMPARE(EncodeFileName(name + QChar(0xD800) + QStringLiteral("x") + QChar(0xDC7F)), bytes + "?x?");
}

void TextFilesTest::nameThatIsNotUtf8OpensAndSaves_data()
{
    QTest::addColumn<bool>("inPlace");
    QTest::newRow("replaced") << false;
    QTest::newRow("written in place, another hard link naming it") << true;
}

// A file whose name is not UTF-8 is read and written under its own bytes:
// no other name is made beside it.
void TextFilesTest::nameThatIsNotUtf8OpensAndSaves()
{
    QFETCH(bool, inPlace);
    const QByteArray folderBytes = EncodeFileName(folder->path());
    const QByteArray file = folderBytes + "/caf\xe9 \xff.txt";
    const int descriptor = ::open(file.constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    QVERIFY(descriptor >= 0);
    QCOMPARE(::write(descriptor, "old text\n", 9), 9);
    ::close(descriptor);
    QList<QByteArray> expectedNames = {"caf\xe9 \xff.txt"};
    if (inPlace) {
        QCOMPARE(::link(file.constData(), (folderBytes + "/other\xe9.txt").constData()), 0);
        expectedNames.append("other\xe9.txt");
    }
    const QString name = DecodeFileName(file);

    QByteArray read;
    QtTextFiles().ReadAll(name, [&read](QByteArrayView piece, qint64, qint64) {
        read += piece;
        return true;
    });
    QCOMPARE(read, QByteArray("old text\n"));
    QCOMPARE(writeThrough(name, "new text\n").code, 0);

    QList<QByteArray> names;
    DIR *listing = ::opendir(folderBytes.constData());
    QVERIFY(listing);
    while (const dirent *entry = ::readdir(listing)) {
        if (entry->d_type != DT_DIR)
            names.append(entry->d_name);
    }
    ::closedir(listing);
    std::sort(names.begin(), names.end());
    QCOMPARE(names, expectedNames);
    for (const QByteArray &each : std::as_const(names)) {
        const int reading = ::open((folderBytes + '/' + each).constData(), O_RDONLY);
        QByteArray content(64, '\0');
        content.truncate(qMax<ssize_t>(0, ::read(reading, content.data(), content.size())));
        ::close(reading);
        QCOMPARE(content, QByteArray("new text\n"));
    }
    QCOMPARE(copies(), QStringList());
}

QTEST_MAIN(TextFilesTest)
#include "tst_textfiles.moc"
