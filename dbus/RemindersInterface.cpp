/*
 * Serves reminder calls that arrive over the session bus. Each slot first checks the store, the
 * reminder number and whether an editor holds the reminder, and only then passes the work to the
 * reminders' owner. A check that fails answers the call at once with a named error through fail.
 * The slot then returns an empty or zero value, which is never sent. Changes made through the
 * owner come back through its changed signal to followChanges, which passes them on as Changed.
 * Calendar export and import give the path to CalendarFiles and turn its report into string lists.
 */
#include "dbus/RemindersInterface.h"

#include "app/CalendarFiles.h"
#include "app/Reminders.h"
#include "core/ReminderRules.h"
#include "dbus/ProgramCommands.h"
#include "dbus/ReminderFields.h"

#include <QDBusConnection>
#include <QFileInfo>

#include <limits>

RemindersInterface::RemindersInterface(QObject* object, Reminders& reminders,
                                       ProgramCommands& commands, QString version)
    : QDBusAbstractAdaptor(object), m_reminders(reminders), m_commands(commands),
      m_version(std::move(version)) {
    registerReminderEntry();
    // Every change the owner reports, whoever made it, reaches bus listeners as Changed.
    connect(&m_reminders, &Reminders::changed, this, &RemindersInterface::followChanges);
}

void RemindersInterface::followChanges(const std::vector<std::int32_t>& numbers) {
    QList<uint> changed;
    for (std::int32_t n : numbers)
        if (n >= 0)
            changed << uint(n);
    emit Changed(changed);
}

void RemindersInterface::fail(const QDBusMessage& message, const char* name, const QString& text) {
    // Marking the reply delayed stops Qt from also sending the slot's own return value, so the
    // caller sees only this error.
    message.setDelayedReply(true);
    QDBusConnection::sessionBus().send(message.createErrorReply(QLatin1String(name), text));
}

bool RemindersInterface::storeReady(const QDBusMessage& message) const {
    // Both conditions are needed, so while the file cannot be written every slot that checks here
    // fails, Get and List included.
    if (m_reminders.isLoaded() && m_reminders.fileWritable())
        return true;
    fail(message, StoreUnavailable,
         QStringLiteral("The reminder file %1 cannot be read now")
             .arg(QString::fromStdString(m_reminders.filePath())));
    return false;
}

std::int32_t RemindersInterface::existing(uint number, const QDBusMessage& message) const {
    // The range test comes first because a number above 2147483647 would turn negative in the
    // cast; such a number is reported NotFound instead.
    if (number <= uint(std::numeric_limits<std::int32_t>::max()) &&
        m_reminders.repository().findRow(std::int32_t(number)) != nullptr)
        return std::int32_t(number);
    fail(message, NotFound, QStringLiteral("There is no reminder %1").arg(number));
    return -1;
}

std::int32_t RemindersInterface::changeable(uint number, const QDBusMessage& message) const {
    if (!storeReady(message))
        return -1;
    const std::int32_t n = existing(number, message);
    // n is -1 when existing has already answered NotFound, so Busy is never sent as a second
    // reply.
    if (n >= 0 && m_commands.isBeingEdited(n)) {
        fail(message, Busy, QStringLiteral("Reminder %1 is open in an editor").arg(number));
        return -1;
    }
    return n;
}

uint RemindersInterface::Add(const QVariantMap& fields, const QDBusMessage& message) {
    if (!storeReady(message))
        return 0;
    // Fields absent from the map keep the defaults made for the local time now; missingField then
    // rejects a reminder still lacking a needed field.
    Reminder reminder = newReminderDefaults(m_reminders.clock().now().local);
    if (const Status status = applyFields(fields, reminder); !status) {
        fail(message, InvalidArgument, QString::fromStdString(status.error));
        return 0;
    }
    if (const QString missing = missingField(reminder); !missing.isEmpty()) {
        fail(message, InvalidArgument, missing);
        return 0;
    }
    const Status result = m_reminders.add(reminder);
    if (!result) {
        fail(message, InvalidArgument, QString::fromStdString(result.message()));
        return 0;
    }
    // A successful Status carries the new reminder's number, which becomes the call's result.
    return uint(*result.number);
}

void RemindersInterface::Update(uint number, const QVariantMap& changes,
                                const QDBusMessage& message) {
    const std::int32_t n = changeable(number, message);
    if (n < 0)
        return;
    // A copy, so a change rejected below leaves the stored reminder as it was.
    Reminder reminder = *m_reminders.reminder(n);
    if (const Status status = applyFields(changes, reminder); !status) {
        fail(message, InvalidArgument, QString::fromStdString(status.error));
        return;
    }
    if (const QString missing = missingField(reminder); !missing.isEmpty()) {
        fail(message, InvalidArgument, missing);
        return;
    }
    const Status result = m_reminders.update(n, reminder);
    if (!result)
        fail(message, InvalidArgument, QString::fromStdString(result.message()));
}

QVariantMap RemindersInterface::Get(uint number, const QDBusMessage& message) {
    if (!storeReady(message))
        return {};
    const std::int32_t n = existing(number, message);
    if (n < 0)
        return {};
    const ClockReading now = m_reminders.clock().now();
    // findRow cannot return null here because existing has just found the row.
    return fieldsOf(*m_reminders.repository().findRow(n), now,
                    TimeZoneSpan::around(m_reminders.clock(), now.utc), m_commands.texts());
}

void RemindersInterface::Remove(uint number, const QDBusMessage& message) {
    const std::int32_t n = changeable(number, message);
    if (n < 0)
        return;
    (void)m_reminders.remove(n); // known to exist
}

QList<ReminderEntry> RemindersInterface::List(const QDBusMessage& message) {
    if (!storeReady(message))
        return {};
    const ClockReading now = m_reminders.clock().now();
    // Looked up once for the whole list rather than once per row.
    const TimeZoneSpan zone = TimeZoneSpan::around(m_reminders.clock(), now.utc);
    const ReminderTable& table = m_reminders.repository().table();
    QList<ReminderEntry> entries;
    // One entry per row at most, so a single allocation covers the loop.
    entries.reserve(qsizetype(table.count()));
    for (std::size_t i = 0; i < table.count(); ++i) {
        const ReminderRow& row = table.rowAt(i);
        // A row without a number cannot be asked for again.
        if (!row.hasNumber() || row.number() < 0)
            continue;
        entries.push_back({uint(row.number()), fieldsOf(row, now, zone, m_commands.texts())});
    }
    return entries;
}

bool RemindersInterface::absolute(const QString& path, const QDBusMessage& message) {
    if (QFileInfo(path).isAbsolute())
        return true;
    fail(message, InvalidArgument, QStringLiteral("The path %1 is not absolute").arg(path));
    return false;
}

namespace {

QStringList listOf(const std::vector<std::string>& lines) {
    QStringList list;
    for (const std::string& line : lines)
        list << QString::fromStdString(line);
    return list;
}

} // namespace

QStringList RemindersInterface::ExportCalendar(const QString& path, const QDBusMessage& message) {
    if (!storeReady(message) || !absolute(path, message))
        return {};
    std::vector<std::string> skipped;
    // A reminder that cannot be written goes into skipped instead of failing the whole export.
    if (const Status status = CalendarFiles(m_reminders).exportTo(path.toStdString(), &skipped);
        !status) {
        fail(message, CalendarFile, QString::fromStdString(status.message()));
        return {};
    }
    return listOf(skipped);
}

int RemindersInterface::ImportCalendar(const QString& path, const QVariantMap& options,
                                       const QDBusMessage& message, int& updated,
                                       QStringList& skipped, QStringList& notes) {
    if (!storeReady(message) || !absolute(path, message))
        return 0;
    CalendarImportOptions taken;
    // The import gets the same editor check that Update and Remove use, so it can ask about each
    // reminder number it would touch.
    taken.isBusy = [this](std::int32_t n) { return m_commands.isBeingEdited(n); };
    for (auto it = options.cbegin(); it != options.cend(); ++it) {
        // An unknown key yields nullptr and fails the call, so a misspelt option is never silently
        // ignored.
        bool* flag = it.key() == QLatin1String("dry-run")         ? &taken.dryRun
                     : it.key() == QLatin1String("allow-actions") ? &taken.allowActions
                                                                  : nullptr;
        if (flag == nullptr) {
            fail(message, InvalidArgument, QStringLiteral("There is no option %1").arg(it.key()));
            return 0;
        }
        // The type must be exactly bool: a string "true" or the integer 1 is refused rather than
        // converted.
        if (it.value().metaType() != QMetaType::fromType<bool>()) {
            fail(message, InvalidArgument,
                 QStringLiteral("The option %1 takes a boolean").arg(it.key()));
            return 0;
        }
        *flag = it.value().toBool();
    }
    const CalendarImportReport report =
        CalendarFiles(m_reminders).importFrom(path.toStdString(), taken);
    if (!report.status) {
        fail(message, CalendarFile, QString::fromStdString(report.status.message()));
        return 0;
    }
    // The out parameters are filled only on success; D-Bus returns them as extra results after the
    // imported count.
    updated = report.updated;
    skipped = listOf(report.skipped);
    notes = listOf(report.notes);
    return report.imported;
}
