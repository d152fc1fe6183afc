// A StatusNotifierWatcher and host in one, for measuring what a tray icon sends over the
// session bus (bench/measure_idle.sh): it takes the watcher's name, accepts items, and
// fetches an item's properties at every NewIcon, as a panel's tray does. It prints each
// fetch's icon sizes to stdout ("icon 16 22 24 32").
#include <QCoreApplication>
#include <QDBusAbstractAdaptor>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QTextStream>
#include <cstdio>

namespace {

// Names both the NewIcon signal that is listened to and the interface whose properties GetAll
// fetches.
const QString ItemInterface = QStringLiteral("org.kde.StatusNotifierItem");

// Reads the sizes out of an IconPixmap value: an array of (width, height, bytes).
QString iconSizes(const QVariant& value) {
    QString sizes;
    const auto arg = value.value<QDBusArgument>();
    // Height and bytes are read only to move past each structure. Two pixmaps of 16×16 and 22×22
    // give " 16 22", printed as "icon 16 22".
    arg.beginArray();
    while (!arg.atEnd()) {
        int width = 0;
        int height = 0;
        QByteArray bytes;
        arg.beginStructure();
        arg >> width >> height >> bytes;
        arg.endStructure();
        sizes += QLatin1Char(' ') + QString::number(width);
    }
    arg.endArray();
    return sizes;
}

class Host final : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

public slots:
    void itemRegistered(const QString& service, const QString& sender) {
        // An argument starting with '/' is an object path, not a bus name, so the caller's unique
        // name stands for the item.
        const QString name = service.startsWith(QLatin1Char('/')) ? sender : service;
        // An item registered twice is listed twice.
        m_items << name;
        QDBusConnection::sessionBus().connect(name, QStringLiteral("/StatusNotifierItem"),
                                              ItemInterface, QStringLiteral("NewIcon"), this,
                                              SLOT(newIcon(QDBusMessage)));
        // Fetching at once measures the first icon without waiting for a NewIcon.
        fetch(name);
    }
    // The signal's own message names the item that sent it.
    void newIcon(const QDBusMessage& signal) { fetch(signal.service()); }
    QStringList items() const { return m_items; }

private:
    void fetch(const QString& service) {
        QDBusMessage call = QDBusMessage::createMethodCall(
            service, QStringLiteral("/StatusNotifierItem"),
            QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("GetAll"));
        call << ItemInterface;
        // The watcher is parented to the host and deleted once its reply has been handled.
        auto* watcher =
            new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(call), this);
        connect(watcher, &QDBusPendingCallWatcher::finished, this, [](QDBusPendingCallWatcher* w) {
            const QDBusPendingReply<QVariantMap> reply = *w;
            w->deleteLater();
            // A failed fetch prints nothing, so each "icon" line is one successful reply.
            if (reply.isError())
                return;
            const QVariantMap values = reply.value();
            std::printf("icon%s\n",
                        qPrintable(iconSizes(values.value(QStringLiteral("IconPixmap")))));
            std::fflush(stdout);
        });
    }

    QStringList m_items;
};

class Watcher final : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierWatcher")
    Q_PROPERTY(bool IsStatusNotifierHostRegistered READ hostRegistered)
    Q_PROPERTY(int ProtocolVersion READ protocolVersion)
    Q_PROPERTY(QStringList RegisteredStatusNotifierItems READ items)
public:
    Watcher(QObject* parent, Host& host) : QDBusAbstractAdaptor(parent), m_host(host) {}
    // A host is always reported as present, which lets items register with this watcher.
    bool hostRegistered() const { return true; }
    int protocolVersion() const { return 0; }
    QStringList items() const { return m_host.items(); }

public slots:
    // QtDBus fills the trailing QDBusMessage with the incoming call. Its service() is the caller's
    // unique name, which itemRegistered uses when `service` is a path.
    void RegisterStatusNotifierItem(const QString& service, const QDBusMessage& message) {
        m_host.itemRegistered(service, message.service());
        emit StatusNotifierItemRegistered(service);
    }
    // Host registrations are accepted and ignored. StatusNotifierHostRegistered is never emitted.
    void RegisterStatusNotifierHost(const QString&) {}

signals:
    void StatusNotifierItemRegistered(const QString& service);
    void StatusNotifierHostRegistered();

private:
    Host& m_host;
};

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QDBusConnection bus = QDBusConnection::sessionBus();
    Host host;
    QObject root;
    // The adaptor is owned by `root`, and its properties and slots appear on whatever path `root`
    // is registered under.
    new Watcher(&root, host);
    // Taking the name fails when another watcher already holds it. The error is printed and the
    // program exits with 1.
    if (!bus.registerObject(QStringLiteral("/StatusNotifierWatcher"), &root) ||
        !bus.registerService(QStringLiteral("org.kde.StatusNotifierWatcher"))) {
        std::fprintf(stderr, "cannot take the watcher's name: %s\n",
                     qPrintable(bus.lastError().message()));
        return 1;
    }
    // Flushed at once so that a reader of a piped stdout learns the watcher's name is held.
    std::printf("ready\n");
    std::fflush(stdout);
    return QCoreApplication::exec();
}

#include "sni_host.moc"
