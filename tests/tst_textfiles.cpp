/*
 * Tests the QtTextFiles reading and saving layer and the DecodeFileName/EncodeFileName pair
 * against real files, in a fresh temporary folder for each row. Every save goes through
 * writeThrough, which feeds the text in three pieces and checks the stamp the save returns against
 * the path's. The tests then compare bytes, the names in the folder and an Identity snapshot taken
 * before and after. init points XDG_CACHE_HOME into the sandbox, so copies kept for in-place
 * writes land under cache inside the test folder, where copies() can look for them. Cases that
 * need the superuser, setfacl, user attributes or mounts skip themselves when these are missing;
 * some run the program TEXT_FILE_WRITER names in another process, under setpriv or unshare.
 */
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
// throws, or code 0. `afterDecision` runs between the save's steps.
PlatformError writeThrough(const QString &path, const QByteArray &bytes, const std::function<void()> &afterDecision = {})
{
    // Each call makes its own QtTextFiles, so the hook set here belongs to this save only.
    QtTextFiles files;
    files.afterDecision = afterDecision;
    try {
        // Whenever WriteAll calls the producer, it gets the same three pieces, because the
        // producer only reads `bytes`.
        const FileStamp written = files.WriteAll(path, [&bytes](const TextFiles::PieceWriter &write) {
            // Integer division: for 10 bytes, third is 3, so the pieces are 3, 3 and 4 bytes long.
            // The last slice takes whatever remains, so no byte is dropped. Below 3 bytes, the
            // first two pieces are empty.
            const qsizetype third = bytes.size() / 3;
            write(QByteArrayView(bytes).first(third));
            write(QByteArrayView(bytes).sliced(third, third));
            write(QByteArrayView(bytes).sliced(2 * third));
        });
        // What the save says it left is what the path leads to now, replaced
        // or written in place.
        if (files.Stamp(path) != written)
            return {-1, QStringLiteral("The save gave another stamp than the file's")};
    } catch (const PlatformError &error) {
        // The thrown error is handed back unchanged, so callers can compare both its code and its
        // description.
        return error;
    }
    return {};
}

// What makes a file what it is besides its text.
struct Identity
{
    // A replaced file gets a new inode; a file written in place keeps its own.
    ino_t inode = 0;
    uid_t owner = 0;
    gid_t group = 0;
    // Only the permission, set-id and sticky bits: identityOf masks off the file-type bits.
    mode_t mode = 0;
    // Attribute names mapped to their raw values, so an attribute added, lost or changed makes two
    // identities differ.
    QMap<QByteArray, QByteArray> attributes;
    // Every field counts, the inode too; a test that expects a new inode copies the old one over
    // before comparing.
    bool operator==(const Identity &other) const
    {
        return inode == other.inode && owner == other.owner && group == other.group && mode == other.mode
            && attributes == other.attributes;
    }
};

// QTest uses this overload to print both sides when a QCOMPARE of two Identity values fails, and
// it frees the qstrdup copy itself.
char *toString(const Identity &identity)
{
    // The mode is printed in octal, four digits wide with leading zeros, so mode 0640 prints as
    // 0640.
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
    // The path goes to the system calls in the encoding Qt uses for file names.
    const QByteArray name = QFile::encodeName(path);
    struct stat status = {};
    // stat follows symbolic links, so a link's identity is that of the file it leads to.
    stat(name.constData(), &status);
    // 07777 keeps the permission, set-id and sticky bits: a regular file whose st_mode is 0100640
    // gives 0640.
    Identity identity{status.st_ino, status.st_uid, status.st_gid, mode_t(status.st_mode & 07777), {}};
    QByteArray list(64 * 1024, '\0');
    // listxattr returns the bytes used, or -1 on failure. qMax turns -1 into 0, which leaves an
    // empty list.
    list.truncate(qMax<ssize_t>(0, listxattr(name.constData(), list.data(), list.size())));
    // The list holds names that each end in a NUL, so splitting on NUL leaves an empty piece at
    // the end, which is skipped.
    for (const QByteArray &attribute : list.split('\0')) {
        if (attribute.isEmpty())
            continue;
        QByteArray value(64 * 1024, '\0');
        // The same clamp as for the list: a failed read gives an empty value rather than a
        // negative length.
        value.truncate(qMax<ssize_t>(0, getxattr(name.constData(), attribute.constData(), value.data(), value.size())));
        identity.attributes.insert(attribute, value);
    }
    return identity;
}

// Runs a program to its end and returns its standard output, or an empty string for a nonzero exit
// code. A program that cannot start writes no output either, so the result is empty then too.
QString outputOf(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(-1);
    return process.exitCode() == 0 ? QString::fromLocal8Bit(process.readAllStandardOutput()) : QString();
}

// Adds a second name for the same inode. In these tests, a file with more than one name is what
// sends a save down the in-place path instead of replacing the file.
bool hardLink(const QString &file, const QString &name)
{
    return link(QFile::encodeName(file).constData(), QFile::encodeName(name).constData()) == 0;
}

bool isRoot()
{
    return geteuid() == 0;
}

// Looked up by name in the user database; the tests call this only after isRoot has passed.
uid_t nobody()
{
    return getpwnam("nobody")->pw_uid;
}

// Looked up by name in the group database; the tests call this, like nobody(), only as the
// superuser.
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
    // QTest runs this before every row of every test, so each row starts in an empty folder.
    void init();

    void readRefusesWhatIsNotAFile_data();
    void readRefusesWhatIsNotAFile();
    void readsAFileThatSaysItIsEmptyToItsEnd();

    void writeKeepsWhatTheFileIs_data();
    void writeKeepsWhatTheFileIs();
    void writeGoesThroughLinks_data();
    void writeGoesThroughLinks();
    void newFileGetsTheModeTheUmaskLeaves();
    void savesNamesAsLongAsTheSystemAllows_data();
    void savesNamesAsLongAsTheSystemAllows();
    void copyFolderIsUsedOnlyWhenItIsTheUsers_data();
    void copyFolderIsUsedOnlyWhenItIsTheUsers();
    void fileSwappedDuringTheSaveIsNotWritten_data();
    void fileSwappedDuringTheSaveIsNotWritten();
    void failedWriteLeavesTheFileAsItWas_data();
    void failedWriteLeavesTheFileAsItWas();
    void writesInPlaceWhereTheFolderTakesNoNewFile();
    void writesOnMountsOfItsOwn_data();
    void writesOnMountsOfItsOwn();
    void killedSaveIsTakenUpByTheNext_data();
    void killedSaveIsTakenUpByTheNext();

    void fileNamesKeepTheirBytes_data();
    void fileNamesKeepTheirBytes();
    void nameThatIsNotUtf8OpensAndSaves_data();
    void nameThatIsNotUtf8OpensAndSaves();

private:
    // init replaces this for each row. The previous QTemporaryDir is destroyed then, and it
    // removes its folder with whatever the row left in it.
    std::unique_ptr<QTemporaryDir> folder;
    QString path(const QString &name) const { return folder->filePath(name); }
    // Where copies of files written in place go, inside the sandbox.
    QString copyFolder() const { return path(QStringLiteral("cache/fernmoss")); }
    // Lists files only, hidden ones too. A copy folder that was never made gives an empty list.
    QStringList copies() const { return QDir(copyFolder()).entryList(QDir::Files | QDir::Hidden); }
    // The files in the test's folder, hidden ones too.
    QStringList names() const { return QDir(folder->path()).entryList(QDir::Files | QDir::Hidden | QDir::System); }
};

void TextFilesTest::init()
{
    folder = std::make_unique<QTemporaryDir>();
    QVERIFY(folder->isValid());
    // Set before any QtTextFiles is made in the row, because the layer takes its copy folder from
    // XDG_CACHE_HOME; the copies land where copyFolder() expects them.
    qputenv("XDG_CACHE_HOME", QFile::encodeName(path(QStringLiteral("cache"))));
}

void TextFilesTest::readRefusesWhatIsNotAFile_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("description");
    // No one ever writes into the pipe: a read that waited would hang.
    QTest::newRow("named pipe") << "pipe" << int(TextFiles::NotAFile) << "This is a named pipe, not a file.";
    // A kind that begins with a slash is used as the path itself. /dev/zero would give bytes
    // forever if it were read.
    QTest::newRow("device") << "/dev/zero" << int(TextFiles::NotAFile) << "This is a device, not a file.";
    QTest::newRow("folder") << "folder" << int(TextFiles::NotAFile) << "This is a folder, not a file.";
    // A missing path fails at the open, and the description is the system's own message.
    QTest::newRow("missing") << "missing" << int(TextFiles::OpenFailed) << "No such file or directory";
}

void TextFilesTest::readRefusesWhatIsNotAFile()
{
    QFETCH(QString, kind);
    QFETCH(int, code);
    QFETCH(QString, description);
    // Kinds other than system paths are names inside the test folder.
    const QString target = kind.startsWith(u'/') ? kind : path(kind);
    // Only the pipe and the folder need to be made; missing is left absent.
    if (kind == QStringLiteral("pipe"))
        QCOMPARE(mkfifo(QFile::encodeName(target).constData(), 0600), 0);
    else if (kind == QStringLiteral("folder"))
        QVERIFY(QDir(folder->path()).mkdir(kind));

    QtTextFiles files;
    bool used = false;
    PlatformError error;
    try {
        // The callback returns false after its first piece. It must never run at all, since each
        // case is refused before any byte is handed over.
        files.ReadAll(target, [&used](QByteArrayView, qint64, qint64) {
            used = true;
            return false;
        });
    } catch (const PlatformError &thrown) {
        error = thrown;
    }

    // If nothing was thrown, the default PlatformError stays, and its code 0 fails this
    // comparison.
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
    // Each call gets a piece, the count of bytes done so far and the size the file reported. It
    // returns true only while `done` matches the bytes gathered so far.
    files.ReadAll(QStringLiteral("/proc/self/status"), [&](QByteArrayView piece, qint64 done, qint64 size) {
        text += piece;
        sizes.append(size);
        return done == text.size();
    });

    QVERIFY(text.startsWith("Name:"));
    // The last line there is always this one.
    QVERIFY(text.contains("\nnonvoluntary_ctxt_switches:"));
    QVERIFY(text.endsWith('\n'));
    // Every call was told the size -1, so the zero size the file reports is never passed on as the
    // file's length.
    QCOMPARE(sizes, QList<qint64>(sizes.size(), -1));
}

void TextFilesTest::writeKeepsWhatTheFileIs_data()
{
    QTest::addColumn<QString>("kind");
    // Two modes in which the group and others bits differ, so a mix-up between them shows.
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
        // The row's digits are read as octal: "0640" becomes mode 0640.
        QCOMPARE(chmod(name.constData(), kind.toUInt(nullptr, 8)), 0);
    } else if (kind == QStringLiteral("owner")) {
        if (!isRoot())
            QSKIP("Only the superuser can give a file to another user");
        QCOMPARE(chown(name.constData(), nobody(), nogroup()), 0);
    } else if (kind == QStringLiteral("acl")) {
        QProcess setfacl;
        // -m adds an entry for nobody and sets the owning group to read only; the group line
        // checked after the save comes from this.
        setfacl.start(QStringLiteral("setfacl"), {QStringLiteral("-m"), QStringLiteral("u:nobody:rw,g::r"), file});
        setfacl.waitForFinished(-1);
        // A missing setfacl and a file system without access lists each lead to a skip rather than
        // a failure.
        if (setfacl.error() == QProcess::FailedToStart)
            QSKIP("setfacl is not installed (Debian package acl)");
        if (setfacl.exitCode() != 0)
            QSKIP(qPrintable(QStringLiteral("This file system takes no access list: ")
                             + QString::fromLocal8Bit(setfacl.readAllStandardError())));
    } else if (kind == QStringLiteral("attribute")) {
        // Four bytes, the length of "kept", with no ending NUL.
        if (setxattr(name.constData(), "user.fernmoss.note", "kept", 4, 0) != 0)
            QSKIP("This file system takes no user attributes");
    } else if (kind == QStringLiteral("hard link")) {
        QVERIFY(hardLink(file, other));
    } else {
        written = path(QStringLiteral("link.txt"));
        // link.txt is a symbolic link to doc.txt. The save goes to the link's name, while every
        // check reads doc.txt.
        QVERIFY(QFile::link(file, written));
    }
    // These are taken after the setup and just before the save, so the save alone has to keep
    // them.
    const QStringList namesBefore = names();
    const Identity before = identityOf(file);
    // Without getfacl, this output and the one after the save are both empty, and their comparison
    // still holds.
    const QString accessList = outputOf(QStringLiteral("getfacl"), {QStringLiteral("-p"), file});

    // 34 bytes repeated 100 times gives 3400 bytes, far longer than the old 9. A save that kept
    // the old length, or wrote only a part, would show.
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

void TextFilesTest::writeGoesThroughLinks_data()
{
    QTest::addColumn<QStringList>("links");
    QTest::addColumn<QString>("target");
    QTest::addColumn<bool>("existed");
    // Each link, saved through the first: name, then what it holds.
    QTest::newRow("link to nothing") << QStringList{"link.txt", "gone.txt"} << "gone.txt" << false;
    // The chain is link.txt, then middle.txt, then sub/doc.txt.
    QTest::newRow("chain of links") << QStringList{"link.txt", "middle.txt", "middle.txt", "sub/doc.txt"}
                                    << "sub/doc.txt" << true;
    // sub/middle.txt holds gone.txt, which is relative to sub. The file made is therefore
    // sub/gone.txt, not a gone.txt at the top.
    QTest::newRow("chain of links to nothing")
        << QStringList{"link.txt", "sub/middle.txt", "sub/middle.txt", "gone.txt"} << "sub/gone.txt" << false;
}

// A save through links writes where the last one leads, the file there or a
// new one; every link stays a link.
void TextFilesTest::writeGoesThroughLinks()
{
    QFETCH(QStringList, links);
    QFETCH(QString, target);
    QFETCH(bool, existed);
    // Every row gets the sub folder, which the count at the end includes.
    QVERIFY(QDir(folder->path()).mkdir(QStringLiteral("sub")));
    if (existed)
        writeBytes(path(target), "old text\n");
    // The list is read in pairs: links[i] is the link's name and links[i + 1] is the text it
    // holds. symlink stores that text as it is, so a relative target resolves from the link's own
    // folder.
    for (qsizetype i = 0; i < links.size(); i += 2)
        QCOMPARE(symlink(QFile::encodeName(links[i + 1]).constData(), QFile::encodeName(path(links[i])).constData()), 0);

    QCOMPARE(writeThrough(path(links.first()), "new text\n").code, 0);

    QCOMPARE(readBytes(path(target)), QByteArray("new text\n"));
    for (qsizetype i = 0; i < links.size(); i += 2)
        QCOMPARE(QFileInfo(path(links[i])).symLinkTarget(), QFileInfo(path(links[i])).dir().filePath(links[i + 1]));
    // Nothing else is left: the links, the file and the folder.
    const QDir::Filters all = QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;
    // For the chain, the top holds link.txt, middle.txt and sub, and sub holds doc.txt: 4 entries,
    // which is 4 / 2 + 2.
    QCOMPARE(QDir(folder->path()).entryList(all).size() + QDir(path(QStringLiteral("sub"))).entryList(all).size(),
             links.size() / 2 + 2);
}

void TextFilesTest::newFileGetsTheModeTheUmaskLeaves()
{
    // umask 027 clears group write and every bit for others; of a request for 0666, this leaves
    // 0640.
    const mode_t saved = umask(027);
    const PlatformError error = writeThrough(path(QStringLiteral("new.txt")), "new\n");
    // Restored before any check, because a failing QCOMPARE returns at once and would otherwise
    // leave the umask changed for later tests.
    umask(saved);

    QCOMPARE(error.code, 0);
    QCOMPARE(readBytes(path(QStringLiteral("new.txt"))), QByteArray("new\n"));
    QCOMPARE(identityOf(path(QStringLiteral("new.txt"))).mode, mode_t(0640));
}

void TextFilesTest::savesNamesAsLongAsTheSystemAllows_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("inPlace");
    // 246 n's plus ".txt" make 250 bytes; the next rows reach 255, the usual limit for one name on
    // Linux.
    QTest::newRow("250 bytes") << QString(246, u'n') + QStringLiteral(".txt") << false;
    QTest::newRow("255 bytes") << QString(251, u'n') + QStringLiteral(".txt") << false;
    // The same 255-byte name, with a second hard link so the save writes in place.
    QTest::newRow("255 bytes, in place") << QString(251, u'n') + QStringLiteral(".txt") << true;
    // Each of the 84 characters takes three bytes in UTF-8: 252 bytes for a name only 84
    // characters long.
    QTest::newRow("84 CJK characters, 252 bytes") << QString(84, QChar(0x6587)) << false;
}

// The files a save makes on the way have short names of their own.
void TextFilesTest::savesNamesAsLongAsTheSystemAllows()
{
    QFETCH(QString, name);
    QFETCH(bool, inPlace);
    const QString file = path(name);
    writeBytes(file, "old text\n");
    if (inPlace)
        QVERIFY(hardLink(file, path(QStringLiteral("other.txt"))));
    const QStringList namesBefore = names();

    const PlatformError error = writeThrough(file, "new text\n");

    QVERIFY2(error.code == 0, qPrintable(error.description));
    QCOMPARE(readBytes(file), QByteArray("new text\n"));
    // No temporary file or other new name is left beside the file.
    QCOMPARE(names(), namesBefore);
    QCOMPARE(copies(), QStringList());
}

void TextFilesTest::copyFolderIsUsedOnlyWhenItIsTheUsers_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("refusal");
    // open is a folder anyone may write, and the copy folder's own name becomes a link to it.
    QTest::newRow("link to a folder anyone may write") << "link" << "it is a symbolic link, not a folder";
    // A folder owned by nobody is refused whatever its mode, 0700 here and 0770 in the next row.
    QTest::newRow("another user's") << "0700 nobody" << "it belongs to another user";
    QTest::newRow("another user's, open to the group") << "0770 nobody" << "it belongs to another user";
    // The user's own folder is closed to others, then used.
    QTest::newRow("the user's own, open to the group") << "0770" << "";
    // A relative cache folder is no base folder: ~/.cache is used.
    QTest::newRow("relative XDG_CACHE_HOME") << "relative" << "";
}

// A file written in place, with a copy of its original kept only where no
// one else can read or replace it.
void TextFilesTest::copyFolderIsUsedOnlyWhenItIsTheUsers()
{
    QFETCH(QString, kind);
    QFETCH(QString, refusal);
    const QString open = path(QStringLiteral("open"));
    QVERIFY(QDir(folder->path()).mkpath(QStringLiteral("open")));
    QVERIFY(QDir(folder->path()).mkpath(QStringLiteral("cache")));
    // 0x7777 sets every read, write and execute flag in Qt's permissions for owner, user, group
    // and others.
    QVERIFY(QFile::setPermissions(open, QFile::Permissions(0x7777)));
    QString used = copyFolder();
    const QString startFolder = QDir::currentPath();
    const QByteArray home = qgetenv("HOME");
    // Puts back the working folder and HOME when the test leaves, through a failed check or a skip
    // too. XDG_CACHE_HOME needs no restoring, since init sets it again for each row.
    const auto restore = qScopeGuard([&startFolder, &home] {
        QDir::setCurrent(startFolder);
        qputenv("HOME", home);
    });
    if (kind == QStringLiteral("link")) {
        QVERIFY(QFile::link(open, copyFolder()));
    } else if (kind == QStringLiteral("relative")) {
        // A relative value, with cache present in the working folder. Had the layer used it,
        // copies would land in the test folder's cache, which the check below rules out.
        qputenv("XDG_CACHE_HOME", "cache");
        qputenv("HOME", QFile::encodeName(path(QStringLiteral("home"))));
        QVERIFY(QDir::setCurrent(folder->path()));
        used = path(QStringLiteral("home/.cache/fernmoss"));
    } else {
        if (kind.endsWith(QStringLiteral("nobody")) && !isRoot())
            QSKIP("Only the superuser can give a folder to another user");
        QVERIFY(QDir(folder->path()).mkpath(QStringLiteral("cache/fernmoss")));
        const QByteArray name = QFile::encodeName(copyFolder());
        if (kind.endsWith(QStringLiteral("nobody")))
            QCOMPARE(chown(name.constData(), nobody(), nogroup()), 0);
        // The first four characters of the row give the mode: "0770 nobody" gives 0770.
        QCOMPARE(chmod(name.constData(), kind.left(4).toUInt(nullptr, 8)), 0);
    }
    const QString file = path(QStringLiteral("doc.txt"));
    writeBytes(file, "old text\n");
    // A second name makes the save write in place, and so keep a copy.
    QVERIFY(hardLink(file, path(QStringLiteral("other.txt"))));

    const PlatformError error = writeThrough(file, "new text\n");

    if (refusal.isEmpty()) {
        QVERIFY2(error.code == 0, qPrintable(error.description));
        QCOMPARE(readBytes(file), QByteArray("new text\n"));
        // In each accepted row, the copy folder ends up as 0700: the user's own 0770 folder is
        // closed to others, and the folders the layer makes are 0700 as well.
        QCOMPARE(identityOf(used).mode, mode_t(0700));
        if (kind == QStringLiteral("relative"))
            QVERIFY(!QFileInfo::exists(path(QStringLiteral("cache/fernmoss"))));
    } else {
        // A refused copy folder stops the save before the file is touched, so the old text is
        // still there.
        QCOMPARE(error.code, int(TextFiles::WriteFailed));
        QCOMPARE(error.description, QStringLiteral("A copy of the file could not be kept in %1: %2. Nothing was written.")
                                        .arg(copyFolder(), refusal));
        QCOMPARE(readBytes(file), QByteArray("old text\n"));
    }
    // Nothing came through the link into the open folder, and no copy was left in the folder used.
    QCOMPARE(QDir(open).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot), QStringList());
    QCOMPARE(QDir(used).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot), QStringList());
}

void TextFilesTest::fileSwappedDuringTheSaveIsNotWritten_data()
{
    QTest::addColumn<bool>("inPlace");
    QTest::newRow("replaced") << false;
    QTest::newRow("in place") << true;
}

// Another program puts the file aside and a link to another file in its
// place once the save has opened it: neither file is written.
void TextFilesTest::fileSwappedDuringTheSaveIsNotWritten()
{
    QFETCH(bool, inPlace);
    const QString file = path(QStringLiteral("doc.txt"));
    const QString moved = path(QStringLiteral("moved.txt"));
    const QString other = path(QStringLiteral("other.txt"));
    writeBytes(file, "original\n");
    writeBytes(other, "another file\n");
    if (inPlace)
        QVERIFY(hardLink(file, path(QStringLiteral("second name.txt"))));

    // QVERIFY inside the lambda only returns from the lambda, but a failure there is still
    // recorded and fails the test.
    const PlatformError error = writeThrough(file, "new text\n", [&] {
        QVERIFY(QFile::rename(file, moved));
        QVERIFY(QFile::link(other, file));
    });

    QCOMPARE(error.code, int(TextFiles::WriteFailed));
    QCOMPARE(error.description, QStringLiteral("Another program put something else in the file's place while it "
                                               "was being saved. Nothing was written."));
    // The original is unchanged under its new name, and the other file is unchanged too.
    QCOMPARE(readBytes(moved), QByteArray("original\n"));
    QCOMPARE(readBytes(other), QByteArray("another file\n"));
    QVERIFY(QFileInfo(file).isSymLink());
    // Listed in name order, as QDir sorts; exactly these names, so no temporary file was left.
    QStringList expected{QStringLiteral("doc.txt"), QStringLiteral("moved.txt"), QStringLiteral("other.txt")};
    if (inPlace)
        expected.append(QStringLiteral("second name.txt"));
    QCOMPARE(names(), expected);
    QCOMPARE(copies(), QStringList());
}

void TextFilesTest::failedWriteLeavesTheFileAsItWas_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("description");
    // Stored as int, because the code column holds int.
    const int notAFile = TextFiles::NotAFile;
    const int writeFailed = TextFiles::WriteFailed;
    // No one ever reads from the pipe: a write that waited would hang.
    QTest::newRow("named pipe") << "pipe" << notAFile << "^This is a named pipe, not a file\\.$";
    // A null device of the test's own: should the write go through, no
    // device of the system is replaced.
    QTest::newRow("device") << "device" << notAFile << "^This is a device, not a file\\.$";
    QTest::newRow("socket") << "socket" << notAFile << "^This is a socket, not a file\\.$";
    // The descriptions from here on are the system's own messages, matched as regular expressions
    // anchored at both ends.
    QTest::newRow("folder") << "folder" << writeFailed << "^Is a directory$";
    // The missing folder is never made, so doc.txt under it cannot be created.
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
    // Each kind is a name in the test folder; the limit rows later switch to doc.txt itself.
    QString target = path(kind);
    const QByteArray name = QFile::encodeName(target);
    int socket = -1;
    // Closes the bound socket whenever the test leaves, the socket file's name staying in the
    // folder until the folder is removed.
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
        // sun_path is a fixed array that must hold the ending NUL too, so a longer path could not
        // be bound.
        if (size_t(name.size()) >= sizeof address.sun_path)
            QSKIP("The test folder's path is too long for a socket");
        qstrcpy(address.sun_path, name.constData());
        socket = ::socket(AF_UNIX, SOCK_STREAM, 0);
        // Binding makes the socket file at the path.
        QCOMPARE(bind(socket, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
    } else if (kind == QStringLiteral("folder")) {
        QVERIFY(QDir(folder->path()).mkdir(kind));
    } else if (kind.startsWith(QStringLiteral("limit"))) {
        // Both limit rows save to doc.txt, an ordinary file.
        target = file;
    }
    if (kind == QStringLiteral("limit, in place"))
        QVERIFY(hardLink(file, path(QStringLiteral("other.txt"))));
    const QStringList namesBefore = names();

    PlatformError error;
    {
        // 5000 bytes against a limit of 1000 for the limit rows, and no limit for the others. The
        // block ends right after the save, so the limit object lives only through it.
        ResourceLimit limit(RLIMIT_FSIZE, kind.startsWith(QStringLiteral("limit")) ? 1000 : RLIM_INFINITY);
        error = writeThrough(target, QByteArray(5000, 'x'));
    }

    QCOMPARE(error.code, code);
    // The row's description is a pattern, tried against the error's text.
    const QRegularExpressionMatch match = QRegularExpression(description).match(error.description);
    QVERIFY2(match.hasMatch(), qPrintable(error.description));
    QCOMPARE(readBytes(file), original);
    QCOMPARE(names(), namesBefore);
    // A copy is kept only when the file was written in place; the message
    // names it.
    if (match.lastCapturedIndex() == 1) {
        // The named copy lies in the copy folder and holds the original bytes.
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
    // The inode before the save, to show afterwards that the same file was written over.
    const ino_t inode = identityOf(file).inode;
    // "new text\n" repeated 1000 times, 9000 bytes.
    const QByteArray text = QByteArray("new text\n").repeated(1000);

    if (isRoot()) {
        // The superuser may write anywhere: the write runs as nobody, who
        // owns the file and the cache folder but not the folder.
        const QString source = path(QStringLiteral("source.txt"));
        // The text reaches the writer program through a file, because it runs in another process.
        writeBytes(source, text);
        QVERIFY(QDir(folder->path()).mkdir(QStringLiteral("cache")));
        // Others need to pass through the test folder and read source.txt, since the writer runs
        // as nobody.
        for (const QString &name : {folder->path(), source})
            QVERIFY(QFile::setPermissions(name, QFile::permissions(name) | QFile::ReadOther | QFile::ExeOther));
        // nobody owns doc.txt and cache, but not locked, which stays the superuser's and so takes
        // no new file from nobody.
        for (const QString &name : {file, path(QStringLiteral("cache"))})
            QCOMPARE(chown(QFile::encodeName(name).constData(), nobody(), nogroup()), 0);
        QProcess writer;
        // setpriv switches to nobody and nogroup with no extra groups, then runs the writer
        // program on doc.txt with source.txt's text.
        writer.start(QStringLiteral("setpriv"), {QStringLiteral("--reuid=nobody"), QStringLiteral("--regid=nogroup"),
                                                  QStringLiteral("--clear-groups"), QStringLiteral(TEXT_FILE_WRITER),
                                                  file, source});
        QVERIFY(writer.waitForFinished(-1));
        QVERIFY2(writer.exitCode() == 0, writer.readAllStandardOutput() + writer.readAllStandardError());
    } else {
        // Read and enter only: the owner can still open doc.txt for writing, but cannot make a new
        // file beside it.
        QVERIFY(QFile::setPermissions(locked, QFile::ReadOwner | QFile::ExeOwner));
        const PlatformError error = writeThrough(file, text);
        // Write permission comes back before any check, so the temporary folder can still be
        // removed if a check fails.
        QVERIFY(QFile::setPermissions(locked, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        QVERIFY2(error.code == 0, qPrintable(error.description));
    }

    QCOMPARE(readBytes(file), text);
    QCOMPARE(identityOf(file).inode, inode);
    // No temporary file was left in the locked folder.
    QCOMPARE(QDir(locked).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("doc.txt")});
    QCOMPARE(copies(), QStringList());
}

void TextFilesTest::writesOnMountsOfItsOwn_data()
{
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QString>("description");
    QTest::addColumn<QByteArray>("names");
    // A 64 KiB tmpfs mounted on disk, with doc.txt in it. Each row's setup runs in the writer's
    // shell before the writer starts.
    const QString smallDisk = QStringLiteral("mount -t tmpfs -o size=64k tmpfs disk; printf 'old text\\n' > disk/doc.txt;");
    // A write comes back short when the disk fills; the next one says why.
    QTest::newRow("full disk, replaced") << smallDisk << "^No space left on device$" << QByteArray("doc.txt\n");
    // A hard link is written in place, once the room is known to be there.
    QTest::newRow("full disk, in place")
        << smallDisk + QStringLiteral("ln disk/doc.txt disk/other.txt")
        << "^There is not enough room on the disk: [0-9,.\\s]+ bytes are needed and [0-9,.\\s]+ are free\\. Nothing "
           "was written\\.$"
        << QByteArray("doc.txt\nother.txt\n");
    // The copy of the original would not fit in the copy folder.
    QTest::newRow("full copy folder, in place")
        << QStringLiteral("mount -t tmpfs -o size=64k tmpfs cache; yes 'old text' | head -c 100000 > disk/doc.txt; "
                          "ln disk/doc.txt disk/other.txt")
        << "^There is not enough room on the disk of .+/cache/fernmoss for a copy of the file: [0-9,.\\s]+ bytes "
           "are needed and [0-9,.\\s]+ are free\\. Nothing was written\\.$"
        << QByteArray("doc.txt\nother.txt\n");
    // A file mounted where it stands cannot be renamed over ("Device or
    // resource busy"): it is written in place.
    QTest::newRow("bind-mounted file")
        << QStringLiteral("printf 'old text\\n' > bound.txt; printf 'old text\\n' > disk/doc.txt; "
                          "mount --bind bound.txt disk/doc.txt")
        << "" << QByteArray("doc.txt\n");
}

// The writer works in a mount namespace of its own: a disk of 64 KiB or a
// file mounted over another, which only the writer's shell sees.
void TextFilesTest::writesOnMountsOfItsOwn()
{
    QFETCH(QString, setup);
    QFETCH(QString, description);
    QFETCH(QByteArray, names);
    if (!isRoot())
        QSKIP("Only the superuser can mount");
    for (const QString &name : {QStringLiteral("disk"), QStringLiteral("cache")})
        QVERIFY(QDir(folder->path()).mkdir(name));
    // 256 KiB of text, four times the 64 KiB disk, so the whole text can never fit.
    const QByteArray source(256 * 1024, 'n');
    writeBytes(path(QStringLiteral("source.txt")), source);
    // The setup runs in a subshell with set -e, and any failing step exits 77. doc.txt is copied
    // before and after the writer runs, and the names in disk and in the copy folder are listed
    // for the checks.
    const QString script = QStringLiteral(R"(
        (set -e; %1) || exit 77
        cp disk/doc.txt before.txt
        "$0" disk/doc.txt source.txt
        cp disk/doc.txt after.txt
        ls -A disk > names.txt
        ls -A cache/fernmoss > copies.txt
        exit 0)").arg(setup);
    QProcess shell;
    shell.setWorkingDirectory(folder->path());
    // -m gives the shell a mount namespace of its own, and private propagation keeps its mounts
    // there. The word after the script becomes $0 of sh -c, which is how the script calls the
    // writer.
    shell.start(QStringLiteral("unshare"), {QStringLiteral("-m"), QStringLiteral("--propagation"),
                                            QStringLiteral("private"), QStringLiteral("sh"), QStringLiteral("-c"),
                                            script, QStringLiteral(TEXT_FILE_WRITER)});
    QVERIFY(shell.waitForFinished(-1));
    // The script ends with exit 0 whatever the writer returned, so a nonzero code means the setup
    // or unshare failed.
    if (shell.exitCode() != 0)
        QSKIP(qPrintable(QStringLiteral("Nothing could be mounted: ")
                         + QString::fromLocal8Bit(shell.readAllStandardError())));

    // The writer's standard output, as the checks read it: on failure, the error code on the first
    // line and the description on the second.
    const QList<QByteArray> output = shell.readAllStandardOutput().split('\n');
    if (description.isEmpty()) {
        QCOMPARE(output.value(0), QByteArray());
        QCOMPARE(readBytes(path(QStringLiteral("after.txt"))), source);
        // bound.txt, mounted over disk/doc.txt, got the text: the save wrote into the mounted file
        // itself.
        QCOMPARE(readBytes(path(QStringLiteral("bound.txt"))), source);
    } else {
        QCOMPARE(output.value(0).toInt(), int(TextFiles::WriteFailed));
        QVERIFY2(QRegularExpression(description).match(QString::fromLocal8Bit(output.value(1))).hasMatch(),
                 output.value(1).constData());
        QCOMPARE(readBytes(path(QStringLiteral("after.txt"))), readBytes(path(QStringLiteral("before.txt"))));
    }
    QCOMPARE(readBytes(path(QStringLiteral("names.txt"))), names);
    // An empty listing, also when the copy folder was never made, since ls then writes only to
    // standard error.
    QCOMPARE(readBytes(path(QStringLiteral("copies.txt"))), QByteArray());
}

void TextFilesTest::killedSaveIsTakenUpByTheNext_data()
{
    QTest::addColumn<bool>("inPlace");
    QTest::newRow("replaced") << false;
    QTest::newRow("in place") << true;
}

// The program dies halfway through a save. Beside a replaced file stays a
// temporary file, which the file's next save removes; a file written in
// place holds part of the new text, and its whole original is in a copy
// that the next open names, once. Neither is taken for left over while the
// save still runs.
void TextFilesTest::killedSaveIsTakenUpByTheNext()
{
    QFETCH(bool, inPlace);
    const QString file = path(QStringLiteral("doc.txt"));
    // 20000 lines of 14 bytes, 280000 bytes in all, so a write cut short leaves the tail of the
    // original in place.
    const QByteArray original = QByteArray("original line\n").repeated(20000);
    writeBytes(file, original);
    if (inPlace)
        QVERIFY(hardLink(file, path(QStringLiteral("other.txt"))));
    const QString source = path(QStringLiteral("source.txt"));
    writeBytes(source, QByteArray(1024 * 1024, 'n'));
    const QStringList namesBefore = names();

    // Written in place, the text is asked for twice, to count it and to
    // write it; the writer stops in the last pass, once its first piece is
    // in the file.
    QProcess writer;
    writer.start(QStringLiteral(TEXT_FILE_WRITER), {file, source, inPlace ? QStringLiteral("2") : QStringLiteral("1")});
    // Waits with no timeout for the writer's line; the test hangs if the line never comes.
    while (!writer.canReadLine())
        QVERIFY(writer.waitForReadyRead(-1));
    QCOMPARE(writer.readLine(), QByteArray("first piece written\n"));
    // A temporary file beside a replaced file starts with a dot; a copy in the copy folder does
    // not.
    const QRegularExpression pattern(inPlace ? QStringLiteral("^fernmoss-[0-9a-f]{8}-[A-Za-z0-9]{6}$")
                                             : QStringLiteral("^\\.fernmoss-[0-9a-f]{8}-[A-Za-z0-9]{6}$"));
    // For a replaced file, only the folder's names that match the pattern are kept.
    const QStringList madeBySave = inPlace ? copies() : QStringList(names()).filter(pattern);
    QCOMPARE(madeBySave.size(), 1);
    QVERIFY2(pattern.match(madeBySave.first()).hasMatch(), qPrintable(madeBySave.first()));

    QtTextFiles files;
    if (inPlace) {
        QCOMPARE(files.KeptCopies(file), QStringList());
    } else {
        // A save of the same file meanwhile leaves the running one's alone.
        QCOMPARE(writeThrough(file, "meanwhile\n").code, 0);
        QVERIFY(names().contains(madeBySave.first()));
    }
    // On Unix, QProcess::kill sends SIGKILL, so the writer runs no cleanup of its own.
    writer.kill();
    QVERIFY(writer.waitForFinished(-1));

    if (inPlace) {
        const QByteArray halfWritten = readBytes(file);
        // Only the first 64 KiB hold new text; past them, the file still has the original from the
        // same offset on.
        QVERIFY(halfWritten.startsWith(QByteArray(64 * 1024, 'n')));
        QCOMPARE(halfWritten.mid(64 * 1024), original.mid(64 * 1024));
        const QString copy = copyFolder() + u'/' + madeBySave.first();
        QCOMPARE(readBytes(copy), original);
        // A fresh QtTextFiles asked by the other name gets nothing, though other.txt is the same
        // inode.
        QCOMPARE(QtTextFiles().KeptCopies(path(QStringLiteral("other.txt"))), QStringList());
        QCOMPARE(files.KeptCopies(file), QStringList{copy});
        // The first call returns the copy's full path, and the same call again returns none.
        QCOMPARE(files.KeptCopies(file), QStringList());
    } else {
        QCOMPARE(readBytes(file), QByteArray("meanwhile\n"));
        // This save removes the temporary file the killed writer left, so the folder is back to
        // the names it had before.
        QCOMPARE(writeThrough(file, "next\n").code, 0);
        QCOMPARE(names(), namesBefore);
    }
}

void TextFilesTest::fileNamesKeepTheirBytes_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("name");
    // Each byte b becomes the lone low surrogate U+DC00 | b; the byte 0xE9 becomes U+DCE9.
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
    // The literal is split in two so that the b is not read as another hex digit of the escape
    // before it.
    QTest::newRow("an overlong slash") << QByteArray("a\xc0\xaf" "b")
                                       << QStringLiteral("a") + escaped("\xc0\xaf") + QStringLiteral("b");
    QTest::newRow("an encoded surrogate") << QByteArray("\xed\xb3\xa9") << escaped("\xed\xb3\xa9");
    QTest::newRow("beyond U+10FFFF") << QByteArray("\xf4\x90\x80\x80") << escaped("\xf4\x90\x80\x80");
    QTest::newRow("valid after invalid") << QByteArray("\xff\xc3\xa9") << escaped("\xff") + QStringLiteral("\u00e9");
    // The byte-order mark is valid UTF-8 and stays a character of the name.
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
    // The folder's path in the layer's own name encoding, so that raw name bytes can be joined to
    // it.
    const QByteArray folderBytes = EncodeFileName(folder->path());
    const QByteArray file = folderBytes + "/caf\xe9 \xff.txt";
    // The file is made with open directly, so no text conversion touches its name; O_EXCL fails if
    // the name already exists.
    const int descriptor = ::open(file.constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    QVERIFY(descriptor >= 0);
    QCOMPARE(::write(descriptor, "old text\n", 9), 9);
    ::close(descriptor);
    QList<QByteArray> expectedNames = {"caf\xe9 \xff.txt"};
    if (inPlace) {
        QCOMPARE(::link(file.constData(), (folderBytes + "/other\xe9.txt").constData()), 0);
        expectedNames.append("other\xe9.txt");
    }
    // The raw name decoded into the form the layer takes, its bytes that are not UTF-8 as lone
    // surrogates.
    const QString name = DecodeFileName(file);

    QByteArray read;
    // Returns true for every piece, gathering the whole text.
    QtTextFiles().ReadAll(name, [&read](QByteArrayView piece, qint64, qint64) {
        read += piece;
        return true;
    });
    QCOMPARE(read, QByteArray("old text\n"));
    QCOMPARE(writeThrough(name, "new text\n").code, 0);

    QList<QByteArray> names;
    // The folder is read with readdir, so the names come back as raw bytes rather than through Qt.
    DIR *listing = ::opendir(folderBytes.constData());
    QVERIFY(listing);
    while (const dirent *entry = ::readdir(listing)) {
        // Skips . and .. along with any folder, leaving only the file's names.
        if (entry->d_type != DT_DIR)
            names.append(entry->d_name);
    }
    ::closedir(listing);
    // Sorted bytewise, which puts "caf" before "other", the order of expectedNames.
    std::sort(names.begin(), names.end());
    QCOMPARE(names, expectedNames);
    for (const QByteArray &each : std::as_const(names)) {
        const int reading = ::open((folderBytes + '/' + each).constData(), O_RDONLY);
        QByteArray content(64, '\0');
        // 64 bytes is more than the 9 expected, so a file with extra bytes would show.
        content.truncate(qMax<ssize_t>(0, ::read(reading, content.data(), content.size())));
        ::close(reading);
        QCOMPARE(content, QByteArray("new text\n"));
    }
    QCOMPARE(copies(), QStringList());
}

// Makes the application object and runs every private slot in turn, each row after init.
QTEST_MAIN(TextFilesTest)
#include "tst_textfiles.moc"
