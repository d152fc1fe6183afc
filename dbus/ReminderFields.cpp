/*
 * Translates between reminders and the string-keyed variant maps that travel over the session bus.
 * applyFields checks a dictionary key by key against a copy of a Reminder and writes the copy back
 * only when every key passes; a date and a time of day are merged into the moment after the loop.
 * fieldsOf goes the other way, building the same keys from a stored row and adding the computed
 * "next", "description" and "created". applyFields accepts those three keys and ignores them, so
 * every key fieldsOf writes is one applyFields takes. missingField turns missingEntry's
 * completeness check into a message that begins with a key, like the refusals. integersOf reads
 * integer lists whether they arrive as an unread bus argument or as a QList<uint>.
 */
#include "dbus/ReminderFields.h"

#include "core/Occurrence.h"
#include "core/ReminderRepository.h"
#include "core/ReminderRules.h"
#include "core/Utf8.h"

#include <QDBusArgument>
#include <QDate>
#include <QList>
#include <QRegularExpression>

#include <limits>
#include <optional>

namespace {

constexpr int MaxStartDelay = 1439; // the editor's limit: a day less a minute

// The failure text is "key: rule", for example "monthDay: must be from 1 to 31", so the caller
// learns which key was refused.
Status refused(const QString& key, const QString& rule) {
    return Status::failure((key + QStringLiteral(": ") + rule).toStdString());
}

// Only an exact QString counts; a number or a byte array holding text is refused rather than
// converted.
bool isString(const QVariant& v) {
    return v.metaType().id() == QMetaType::QString;
}

// Only integer types are taken, including the bus byte (UChar); bool, double and strings give
// nothing, so "5" or 5.0 is refused as "must be an integer".
std::optional<qint64> integerOf(const QVariant& v) {
    switch (v.metaType().id()) {
    case QMetaType::UChar:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
        return v.toLongLong();
    // An unsigned 64-bit value above the signed maximum is clamped rather than cast, so it fails
    // the caller's range check instead of wrapping negative; 2^64-1 becomes 9223372036854775807
    // and is then out of range.
    case QMetaType::ULongLong: {
        const qulonglong u = v.toULongLong();
        if (u > qulonglong(std::numeric_limits<qint64>::max()))
            return std::numeric_limits<qint64>::max();
        return qint64(u);
    }
    default:
        return std::nullopt;
    }
}

} // namespace

// Lists read over the bus arrive as a QDBusArgument that has not been read yet, so the signature
// decides how to read it: only arrays of unsigned ("au") or signed ("ai") 32-bit integers are
// taken. Anything else, a QVariantList included, gives nothing.
std::optional<QList<qint64>> integersOf(const QVariant& v) {
    QList<qint64> out;
    if (v.metaType() == QMetaType::fromType<QDBusArgument>()) {
        const auto arg = v.value<QDBusArgument>();
        const QString signature = arg.currentSignature();
        if (signature == QLatin1String("au")) {
            QList<uint> list;
            arg >> list;
            for (uint u : list)
                out << u;
            return out;
        }
        if (signature == QLatin1String("ai")) {
            QList<int> list;
            arg >> list;
            for (int i : list)
                out << i;
            return out;
        }
        return std::nullopt;
    }
    // A local QList<uint>, as reminderFrom and fieldsOf build it, is taken without going through
    // the bus.
    if (v.metaType() == QMetaType::fromType<QList<uint>>()) {
        for (uint u : v.value<QList<uint>>())
            out << u;
        return out;
    }
    return std::nullopt;
}

namespace {

// "YYYY-MM-DDTHH:MM" (":00" seconds allowed) or "HH:MM"; a year the editor takes.
std::optional<CalendarTime> parseMoment(const QString& text, bool withDate) {
    // Seconds are accepted only as ":00", so a moment never carries seconds. Anything else, such
    // as "T09:05:30", is refused.
    static const QRegularExpression dated(
        QStringLiteral("^(\\d{4})-(\\d{2})-(\\d{2})T(\\d{2}):(\\d{2})(:00)?$"));
    static const QRegularExpression timeOnly(QStringLiteral("^(\\d{2}):(\\d{2})$"));
    const QRegularExpressionMatch m = (withDate ? dated : timeOnly).match(text);
    if (!m.hasMatch())
        return std::nullopt;
    CalendarTime c;
    int at = 1;
    if (withDate) {
        c.year = m.captured(at++).toInt();
        c.month = m.captured(at++).toInt();
        c.day = m.captured(at++).toInt();
        // The regex checks only the shape, so the calendar check happens here. "2023-02-30" fails
        // QDate, and years below 100 are refused.
        if (c.year < 100 || !QDate(c.year, c.month, c.day).isValid())
            return std::nullopt;
    }
    c.hour = m.captured(at++).toInt();
    c.minute = m.captured(at).toInt();
    // Hours and minutes are checked here for both forms, because the regex takes any two digits:
    // "24:00" and "12:60" give nothing.
    if (c.hour > 23 || c.minute > 59)
        return std::nullopt;
    return c;
}

QString twoDigits(int n) {
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

QString timeText(const CalendarTime& c) {
    return twoDigits(c.hour) + QLatin1Char(':') + twoDigits(c.minute);
}

// Produces the form parseMoment accepts. For example, 2025, 3, 7, 9, 5 gives "2025-03-07T09:05",
// and the year is zero-padded to four digits.
QString dateTimeText(const CalendarTime& c) {
    return QStringLiteral("%1-%2-%3T")
               .arg(c.year, 4, 10, QLatin1Char('0'))
               .arg(twoDigits(c.month), twoDigits(c.day)) +
           timeText(c);
}

// The count of the instant's duration, which fieldsOf hands out as milliseconds since the epoch
// for "next" and "created".
qint64 msSinceEpoch(UtcInstant t) {
    return t.time_since_epoch().count();
}

// A text or a path, refused rather than cut when longer than its column holds.
Status takeText(const QString& key, const QVariant& value, int maxLength, std::string& into) {
    if (!isString(value))
        return refused(key, QStringLiteral("must be a string"));
    std::string text = value.toString().toStdString();
    // The length is measured by utf8Length, not in bytes or UTF-16 units, and a value one over
    // maxLength is refused whole.
    if (utf8Length(text) > static_cast<std::size_t>(maxLength))
        return refused(key, QStringLiteral("must be at most %1 characters").arg(maxLength));
    into = std::move(text);
    return {};
}

Status takeFlag(const QString& key, const QVariant& value, bool& into) {
    // Only a real bool is taken; 0 or 1 as an integer is refused.
    if (value.metaType().id() != QMetaType::Bool)
        return refused(key, QStringLiteral("must be a boolean"));
    into = value.toBool();
    return {};
}

Status takeInteger(const QString& key, const QVariant& value, qint64 low, qint64 high,
                   qint64& into) {
    // Both bounds are inclusive: with 1 to 31, both 1 and 31 pass, while 0 and 32 are refused.
    const std::optional<qint64> n = integerOf(value);
    if (!n)
        return refused(key, QStringLiteral("must be an integer"));
    if (*n < low || *n > high)
        return refused(key, QStringLiteral("must be from %1 to %2").arg(low).arg(high));
    into = *n;
    return {};
}

} // namespace

// Keys are handled in the map's key order, one at a time. The first refused key returns its status
// at once, and r keeps its old value.
Status applyFields(const QVariantMap& fields, Reminder& r) {
    // Applied to a copy: a refused dictionary changes nothing.
    Reminder out = r;
    // The date and the time of day are set after the kind, whatever the order of the keys.
    std::optional<CalendarTime> date;
    std::optional<CalendarTime> time;
    // Later keys see earlier effects on the copy; "kind" and the schedule keys are independent of
    // one another, so their relative order does not matter.
    for (auto it = fields.cbegin(); it != fields.cend(); ++it) {
        const QString& key = it.key();
        const QVariant& value = it.value();
        Status status;
        if (key == QLatin1String("message")) {
            status = takeText(key, value, MaxMessageLength, out.message);
        } else if (key == QLatin1String("kind")) {
            // A kind that is not a string becomes empty text and falls through to the refusal
            // below.
            const QString kind = isString(value) ? value.toString() : QString();
            // "after-start" only sets the flag and leaves out.kind as it was, so switching back
            // later with "once", "weekly" or "monthly" restores a definite kind.
            if (kind == QLatin1String("after-start")) {
                out.afterStart = true;
            } else if (kind == QLatin1String("once") || kind == QLatin1String("weekly") ||
                       kind == QLatin1String("monthly")) {
                out.afterStart = false;
                out.kind = kind == QLatin1String("once")     ? ScheduleKind::Once
                           : kind == QLatin1String("weekly") ? ScheduleKind::Weekly
                                                             : ScheduleKind::Monthly;
            } else {
                status =
                    refused(key, QStringLiteral("must be once, weekly, monthly or after-start"));
            }
        } else if (key == QLatin1String("at") || key == QLatin1String("time")) {
            const bool withDate = key == QLatin1String("at");
            const std::optional<CalendarTime> c =
                isString(value) ? parseMoment(value.toString(), withDate) : std::nullopt;
            if (!c)
                status = refused(key, withDate ? QStringLiteral("must be a local date and time "
                                                                "YYYY-MM-DDTHH:MM")
                                               : QStringLiteral("must be a time of day HH:MM"));
            else
                (withDate ? date : time) = c;
        } else if (key == QLatin1String("weekdays")) {
            const std::optional<QList<qint64>> days = integersOf(value);
            if (!days) {
                status = refused(key, QStringLiteral("must be an array of integers"));
            } else {
                // The list replaces the previous days wholly. An empty list clears every day, and
                // missingField then reports the weekly reminder as having none.
                out.days = {};
                for (qint64 day : *days) {
                    if (day < 1 || day > 7) {
                        status = refused(key, QStringLiteral("days are 1 (Monday) to 7 (Sunday)"));
                        // Leaving the loop with a failure status makes the check below return it,
                        // so the copy with half-set days is thrown away.
                        break;
                    }
                    out.days[std::size_t(day - 1)] = true;
                }
            }
        } else if (key == QLatin1String("monthDay")) {
            qint64 day = 0;
            status = takeInteger(key, value, 1, 31, day);
            if (status)
                out.monthDay = static_cast<std::uint16_t>(day);
        } else if (key == QLatin1String("minutes")) {
            qint64 minutes = 0;
            // The upper bound of 1439 minutes matches the editor, and zero means at start.
            status = takeInteger(key, value, 0, MaxStartDelay, minutes);
            if (status)
                out.minutesAfterStart = static_cast<std::int32_t>(minutes);
        } else if (key == QLatin1String("showAlert")) {
            status = takeFlag(key, value, out.showAlert);
        } else if (key == QLatin1String("click")) {
            status = takeFlag(key, value, out.click);
        } else if (key == QLatin1String("flash")) {
            status = takeFlag(key, value, out.flashTray);
        } else if (key == QLatin1String("sound") || key == QLatin1String("open")) {
            // An empty path takes the action away.
            const bool sound = key == QLatin1String("sound");
            std::string& path = sound ? out.soundPath : out.openPath;
            status = takeText(key, value, MaxPathLength, path);
            // A successful take of an empty string clears the path and turns the action off. A
            // non-empty path turns it on.
            if (status)
                (sound ? out.playSound : out.openFile) = !path.empty();
        } else if (key == QLatin1String("power")) {
            // A non-string is mapped to "?" so that it reaches the refusal, rather than being read
            // as the empty text that switches power off.
            const QString power = isString(value) ? value.toString() : QStringLiteral("?");
            if (power.isEmpty()) {
                out.power = false;
            } else if (power == QLatin1String("off") || power == QLatin1String("reboot")) {
                out.power = true;
                out.powerAction =
                    power == QLatin1String("off") ? PowerAction::PowerOff : PowerAction::Reboot;
            } else {
                status = refused(key, QStringLiteral("must be off, reboot or empty"));
            }
        } else if (key != QLatin1String("next") && key != QLatin1String("description") &&
                   key != QLatin1String("created")) {
            status = refused(key, QStringLiteral("is not a key of a reminder"));
        }
        if (!status)
            return status;
    }
    // Only the parts given replace the current moment. For example, with a moment of 2025-01-10
    // 08:00 and only time "21:15", the result is 2025-01-10 21:15. With "at" 2025-02-01T07:30 and
    // time "09:00", the result is 2025-02-01 09:00.
    if (date || time) {
        CalendarTime c = calendarTime(out.moment);
        if (date)
            c = *date;
        if (time) {
            c.hour = time->hour;
            c.minute = time->minute;
        }
        // Seconds and milliseconds are zeroed so the moment falls on a whole minute whatever the
        // old moment held.
        c.second = 0;
        c.millisecond = 0;
        out.moment = makeMoment(c);
    }
    // The reminder is replaced only here, after every key has passed.
    r = std::move(out);
    return {};
}

// Empty text means the reminder is complete. Each message starts with the key a caller should set,
// in the same "key: rule" shape as refused.
QString missingField(const Reminder& reminder) {
    switch (missingEntry(reminder)) {
    case MissingEntry::None:
        return {};
    case MissingEntry::Weekday:
        return QStringLiteral("weekdays: a weekly reminder needs at least one day");
    case MissingEntry::Action:
        return QStringLiteral("showAlert: a reminder needs something to do: showAlert, sound, "
                              "open, flash or power");
    case MissingEntry::SoundFile:
        return QStringLiteral("sound: the sound to play needs its file");
    case MissingEntry::FileToOpen:
        return QStringLiteral("open: the file to open needs its path");
    }
    // Reached only for a MissingEntry value that the switch does not name.
    return {};
}

// The schedule keys depend on the kind: after-start gives "minutes", once gives a dated "at", and
// weekly and monthly give "time" plus "weekdays" or "monthDay", all in the text forms parseMoment
// reads.
QVariantMap fieldsOf(const ReminderRow& row, const ClockReading& now, const TimeZoneSpan& zone,
                     const Texts& texts) {
    const Reminder r = reminderFromRow(row);
    QVariantMap f;
    f.insert(QStringLiteral("message"), QString::fromStdString(r.message));
    const CalendarTime c = calendarTime(r.moment);
    if (r.afterStart) {
        f.insert(QStringLiteral("kind"), QStringLiteral("after-start"));
        // A negative stored delay is handed out as 0, since the value goes out as an unsigned
        // number.
        f.insert(QStringLiteral("minutes"), uint(std::max(0, r.minutesAfterStart)));
    } else if (r.kind == ScheduleKind::Once) {
        f.insert(QStringLiteral("kind"), QStringLiteral("once"));
        f.insert(QStringLiteral("at"), dateTimeText(c));
    } else if (r.kind == ScheduleKind::Weekly) {
        f.insert(QStringLiteral("kind"), QStringLiteral("weekly"));
        f.insert(QStringLiteral("time"), timeText(c));
        QList<uint> days;
        for (std::size_t i = 0; i < r.days.size(); ++i)
            if (r.days[i])
                days << uint(i + 1);
        f.insert(QStringLiteral("weekdays"), QVariant::fromValue(days));
    } else {
        // Kinds written by other programs repeat monthly.
        f.insert(QStringLiteral("kind"), QStringLiteral("monthly"));
        f.insert(QStringLiteral("time"), timeText(c));
        f.insert(QStringLiteral("monthDay"), uint(r.monthDay));
    }
    f.insert(QStringLiteral("showAlert"), r.showAlert);
    f.insert(QStringLiteral("click"), r.click);
    f.insert(QStringLiteral("flash"), r.flashTray);
    // A sound or an open path is listed only while its action is on, so a stored path with the
    // action off does not appear.
    if (r.playSound)
        f.insert(QStringLiteral("sound"), QString::fromStdString(r.soundPath));
    if (r.openFile)
        f.insert(QStringLiteral("open"), QString::fromStdString(r.openPath));
    if (r.power)
        f.insert(QStringLiteral("power"), r.powerAction == PowerAction::PowerOff
                                              ? QStringLiteral("off")
                                              : QStringLiteral("reboot"));
    // After-start reminders have no "next", because their time depends on when the program starts.
    if (!r.afterStart) {
        // A once-only reminder whose minute has passed occurs no more.
        const UtcInstant next = zone.toUtc(rowNextTime(row, now.utc, zone));
        // The current time is floored to the minute, so a once-only reminder due at 10:00 still
        // shows its "next" at 10:00:40 and loses it from 10:01.
        if (r.kind != ScheduleKind::Once ||
            next >= std::chrono::floor<std::chrono::minutes>(now.utc))
            f.insert(QStringLiteral("next"), msSinceEpoch(next));
    }
    f.insert(QStringLiteral("description"), QString::fromStdString(rowDescription(row, texts)));
    // "created" is converted through the same zone into milliseconds since the epoch, like "next".
    f.insert(QStringLiteral("created"), msSinceEpoch(zone.toUtc(r.created)));
    return f;
}
