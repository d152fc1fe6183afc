/*
 * Implements the org.freedesktop.Application adaptor. Each call is mapped to a ProgramCommands
 * member and run through a zero-delay timer, so the D-Bus call is answered before the command
 * runs. Unknown action names, and any URI that is not a local .ics file, get an InvalidArgs error
 * reply instead.
 */
#include "dbus/ApplicationInterface.h"

#include "dbus/ProgramCommands.h"

#include <QDBusConnection>
#include <QTimer>
#include <QUrl>

#include <string>
#include <vector>

ApplicationInterface::ApplicationInterface(QObject* object, ProgramCommands& commands)
    : QDBusAbstractAdaptor(object), m_commands(commands) {
}

template <class Command> void ApplicationInterface::later(Command command) {
    // The timer is tied to this adaptor, so the command is dropped if the adaptor is destroyed
    // before the event loop runs it.
    QTimer::singleShot(0, this, [this, command] { (m_commands.*command)(); });
}

void ApplicationInterface::Activate(const QVariantMap&) {
    later(&ProgramCommands::openList);
}

void ApplicationInterface::ActivateAction(const QString& name, const QVariantList&,
                                          const QVariantMap&, const QDBusMessage& message) {
    if (name == QLatin1String("new-reminder"))
        later(&ProgramCommands::newReminder);
    else if (name == QLatin1String("open-list"))
        later(&ProgramCommands::openList);
    else if (name == QLatin1String("journal"))
        later(&ProgramCommands::showJournal);
    else if (name == QLatin1String("sound-off"))
        later(&ProgramCommands::soundOff);
    else if (name == QLatin1String("quit"))
        later(&ProgramCommands::exit);
    else {
        // Marking the reply delayed keeps Qt from sending its automatic empty reply besides the
        // explicit error.
        message.setDelayedReply(true);
        QDBusConnection::sessionBus().send(
            message.createErrorReply(QStringLiteral("org.freedesktop.DBus.Error.InvalidArgs"),
                                     QStringLiteral("There is no action %1").arg(name)));
    }
}

void ApplicationInterface::Open(const QStringList& uris, const QVariantMap&,
                                const QDBusMessage& message) {
    std::vector<std::string> paths;
    for (const QString& uri : uris) {
        const QUrl url(uri);
        const QString path = url.isLocalFile() ? url.toLocalFile() : QString();
        // One bad URI refuses the whole call, and any valid paths already collected are discarded.
        if (path.isEmpty() || !path.endsWith(QLatin1String(".ics"), Qt::CaseInsensitive)) {
            message.setDelayedReply(true);
            QDBusConnection::sessionBus().send(message.createErrorReply(
                QStringLiteral("org.freedesktop.DBus.Error.InvalidArgs"),
                QStringLiteral("Chimewell opens only calendar files (.ics): %1").arg(uri)));
            return;
        }
        paths.push_back(path.toStdString());
    }
    // The paths are copied into the lambda because the local vector is gone before the timer
    // fires. An empty list imports nothing and gets the ordinary empty reply.
    if (!paths.empty())
        QTimer::singleShot(0, this, [this, paths] { m_commands.openCalendarFiles(paths); });
}
