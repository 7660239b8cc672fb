#include "PortalFileChooser.h"

#include "CommonDialog.h"
#include "FileName.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusServiceWatcher>
#include <QEventLoop>
#include <QFileInfo>
#include <QGuiApplication>
#include <QRandomGenerator>
#include <QUrl>
#include <QWidget>

namespace {

const QString kService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kFileChooser = QStringLiteral("org.freedesktop.portal.FileChooser");

// One pattern of a file type: 0 for a glob, and the glob.
struct Pattern
{
    uint kind = 0;
    QString glob;
};

// A file type as the portal takes it: a label and its patterns.
struct Filter
{
    QString label;
    QList<Pattern> patterns;
};

QDBusArgument &operator<<(QDBusArgument &argument, const Pattern &pattern)
{
    argument.beginStructure();
    argument << pattern.kind << pattern.glob;
    argument.endStructure();
    return argument;
}

const QDBusArgument &operator>>(const QDBusArgument &argument, Pattern &pattern)
{
    argument.beginStructure();
    argument >> pattern.kind >> pattern.glob;
    argument.endStructure();
    return argument;
}

QDBusArgument &operator<<(QDBusArgument &argument, const Filter &filter)
{
    argument.beginStructure();
    argument << filter.label << filter.patterns;
    argument.endStructure();
    return argument;
}

const QDBusArgument &operator>>(const QDBusArgument &argument, Filter &filter)
{
    argument.beginStructure();
    argument >> filter.label >> filter.patterns;
    argument.endStructure();
    return argument;
}

} // namespace

Q_DECLARE_METATYPE(Pattern)
Q_DECLARE_METATYPE(Filter)

namespace {

QList<Filter> Filters()
{
    QList<Filter> filters;
    for (const FileFilter &filter : FileFilters()) {
        QList<Pattern> patterns;
        for (const QString &glob : filter.patterns)
            patterns.append({0, glob});
        filters.append({filter.label, patterns});
    }
    return filters;
}

// A folder as the portal takes it: its path's bytes, ending in a NUL.
QByteArray FolderBytes(const QString &folder)
{
    return EncodeFileName(folder) + '\0';
}

// The portal's answer to one request, which comes as a signal on an object
// of its own.
class Response : public QObject
{
    Q_OBJECT

public:
    QEventLoop loop;
    uint code = 2;
    QVariantMap results;

public slots:
    void received(uint response, const QVariantMap &answers)
    {
        code = response;
        results = answers;
        loop.quit();
    }
};

// The window the dialog belongs to, as the portal names windows: the X11
// window id where there is one; elsewhere none, and the dialog stands alone.
QString ParentHandle(QWidget *parent)
{
    if (!parent || QGuiApplication::platformName() != QLatin1String("xcb"))
        return QString();
    return QStringLiteral("x11:%1").arg(parent->window()->winId(), 0, 16);
}

} // namespace

namespace PortalFileChooser {

bool Available()
{
    const QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return false;
    const QDBusConnectionInterface *names = bus.interface();
    return names->isServiceRegistered(kService)
        || names->activatableServiceNames().value().contains(kService);
}

Choice ChooseFile(QWidget *parent, bool open, const QString &fileName)
{
    qDBusRegisterMetaType<Pattern>();
    qDBusRegisterMetaType<QList<Pattern>>();
    qDBusRegisterMetaType<Filter>();
    qDBusRegisterMetaType<QList<Filter>>();
    QDBusConnection bus = QDBusConnection::sessionBus();

    // The request's object path follows from the sender and a token, so
    // its answer can be listened for before the request is made.
    const QString token = QStringLiteral("fernmoss%1").arg(QRandomGenerator::global()->generate());
    const QString sender = bus.baseService().mid(1).replace(QLatin1Char('.'), QLatin1Char('_'));
    const QString request = kPath + QStringLiteral("/request/") + sender + QLatin1Char('/') + token;
    Response response;
    bus.connect(kService, request, QStringLiteral("org.freedesktop.portal.Request"), QStringLiteral("Response"),
                &response, SLOT(received(uint, QVariantMap)));

    QVariantMap options;
    options.insert(QStringLiteral("handle_token"), token);
    options.insert(QStringLiteral("modal"), true);
    const QList<Filter> filters = Filters();
    options.insert(QStringLiteral("filters"), QVariant::fromValue(filters));
    options.insert(QStringLiteral("current_filter"), QVariant::fromValue(filters.constFirst()));
    if (!fileName.isEmpty()) {
        const QFileInfo file(fileName);
        options.insert(QStringLiteral("current_folder"), FolderBytes(file.absolutePath()));
        if (!open)
            options.insert(QStringLiteral("current_name"), file.fileName());
    }
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kFileChooser,
                                                       open ? QStringLiteral("OpenFile") : QStringLiteral("SaveFile"));
    call << ParentHandle(parent) << (open ? QStringLiteral("Open") : QStringLiteral("Save As")) << options;
    const QDBusMessage reply = bus.call(call);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return {};
    // An older portal names the request its own way: its answer comes there.
    const QString named = reply.arguments().constFirst().value<QDBusObjectPath>().path();
    if (named != request) {
        bus.connect(kService, named, QStringLiteral("org.freedesktop.portal.Request"), QStringLiteral("Response"),
                    &response, SLOT(received(uint, QVariantMap)));
    }
    // A portal that goes away answers nothing more.
    QDBusServiceWatcher watcher(kService, bus, QDBusServiceWatcher::WatchForUnregistration);
    QObject::connect(&watcher, &QDBusServiceWatcher::serviceUnregistered, &response.loop, &QEventLoop::quit);

    // The portal's dialog is modal to the window; here nothing else of the
    // editor takes input until it answers.
    QWidget blocker(parent ? parent->window() : nullptr, Qt::Window);
    blocker.setAttribute(Qt::WA_DontShowOnScreen);
    blocker.setWindowModality(Qt::ApplicationModal);
    blocker.show();
    response.loop.exec();

    const QStringList uris = response.results.value(QStringLiteral("uris")).toStringList();
    if (response.code != 0 || uris.isEmpty())
        return {true, QString()};
    return {true, LocalFileName(QUrl(uris.constFirst()))};
}

} // namespace PortalFileChooser

#include "PortalFileChooser.moc"
