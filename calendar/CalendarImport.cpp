/*
 * Reads iCalendar text into reminders. readCalendar checks for UTF-8, parses the text with libical
 * and collects the VCALENDARs, whether the root is one or holds several. A single Reader then
 * walks each calendar's VEVENTs and VTODOs, after reading that calendar's VTIMEZONEs so that times
 * with a TZID can be converted to local time through the Clock. Each item either becomes an
 * ImportedItem, perhaps with notes, or is listed in skipped with a label and a reason. The
 * program's own X- properties, where present, override what the standard properties imply, and
 * dropActions clears the file-opening and power settings of an item that asks for them.
 */
#include "calendar/CalendarImport.h"

#include "calendar/CalendarFormat.h"
#include "core/Clock.h"
#include "core/ReminderRepository.h"
#include "core/ReminderRules.h"
#include "core/ReminderTable.h"
#include "core/SideTables.h"
#include "core/Utf8.h"
#include "core/ZoneRules.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <optional>
#include <set>
#include <strings.h>

namespace {

using namespace std::chrono;

// The time an all-day event reminds at.
constexpr hours AllDayTime{9};

// A zone of the file: its rules, or why they cannot be used.
struct FileZone {
    // Default rules whenever error is set.
    ZoneRules rules;
    // When not empty, every time given in this zone fails with this reason through localTime.
    std::string error;
};
using FileZones = std::map<std::string, FileZone>;

// Takes a file time as wall-clock fields: a date without a time gives midnight, and any zone is
// ignored here.
Moment wallMoment(const icaltimetype& t) {
    return makeMoment(t.year, t.month, t.day, t.is_date ? 0 : t.hour, t.is_date ? 0 : t.minute,
                      t.is_date ? 0 : t.second);
}

// Also rejects the null time and impossible dates such as February 30; a second of 60 is allowed.
bool validTime(const icaltimetype& t) {
    return !icaltime_is_null_time(t) && t.year >= 1 && t.year <= 9999 && t.month >= 1 &&
           t.month <= 12 && t.day >= 1 && t.day <= daysInMonth(t.year, t.month) && t.hour >= 0 &&
           t.hour < 24 && t.minute >= 0 && t.minute < 60 && t.second >= 0 && t.second <= 60;
}

// Compared without regard to case, so "utc" or "etc/gmt" also match.
bool isUtcName(const std::string& zone) {
    for (const char* name : {"UTC", "Etc/UTC", "GMT", "Etc/GMT", "Z"})
        if (strcasecmp(zone.c_str(), name) == 0)
            return true;
    return false;
}

// The TZID parameter of a time property, or empty when it has none.
std::string tzidOf(icalproperty* p) {
    icalparameter* tzid = icalproperty_get_first_parameter(p, ICAL_TZID_PARAMETER);
    const char* name = tzid ? icalparameter_get_tzid(tzid) : nullptr;
    return name ? name : "";
}

// The week of the month of a VTIMEZONE's yearly rule: from a weekday with its week (BYDAY=-1SU)
// or a weekday within seven days of the month (BYDAY=SU;BYMONTHDAY=8,...,14).
std::optional<YearlyChange> yearlyChange(const icalrecurrencetype& rule) {
    // Only a yearly rule that repeats every year, with exactly one month and one BYDAY entry,
    // fits; the end marker ICAL_RECURRENCE_ARRAY_MAX shows whether a list is empty or has a second
    // entry.
    if (rule.freq != ICAL_YEARLY_RECURRENCE || rule.interval > 1 ||
        rule.by_month[0] == ICAL_RECURRENCE_ARRAY_MAX ||
        rule.by_month[1] != ICAL_RECURRENCE_ARRAY_MAX ||
        rule.by_day[0] == ICAL_RECURRENCE_ARRAY_MAX || rule.by_day[1] != ICAL_RECURRENCE_ARRAY_MAX)
        return std::nullopt;
    YearlyChange change;
    change.month = rule.by_month[0];
    if (change.month < 1 || change.month > 12)
        return std::nullopt;
    change.weekday = weekdayFromIcal(icalrecurrencetype_day_day_of_week(rule.by_day[0]));
    // BYDAY=2SU has position 2 and -1SU has -1; positions 1 to 5 and -1 are accepted.
    const int position = icalrecurrencetype_day_position(rule.by_day[0]);
    if (position != 0) {
        if (position < -1 || position > 5)
            return std::nullopt;
        change.week = position;
        return change;
    }
    // Without a position, the week comes from exactly seven month days whose first is 1, 8, 15, 22
    // or 25; only the first value and the count are checked. A first day of 8 gives week 2, and 25
    // gives -1, the last week.
    const short first = rule.by_month_day[0];
    int count = 0;
    while (count < ICAL_BY_MONTHDAY_SIZE && rule.by_month_day[count] != ICAL_RECURRENCE_ARRAY_MAX)
        ++count;
    if (count != 7 || (first - 1) % 7 != 0 || first < 1 || first > 25)
        return std::nullopt;
    change.week = first <= 22 ? (first - 1) / 7 + 1 : -1;
    return change;
}

// The zone a VTIMEZONE describes, from its latest observances.
FileZone readZone(icalcomponent* tz) {
    // One STANDARD or DAYLIGHT part: when it starts, the offset it sets, its yearly change if the
    // rule is computable, and whether it repeats without end.
    struct Observance {
        Moment start;
        seconds offsetTo;
        std::optional<YearlyChange> change;
        bool repeats = false;
    };
    std::vector<Observance> observances;
    for (icalcomponent* c = icalcomponent_get_first_component(tz, ICAL_ANY_COMPONENT); c;
         c = icalcomponent_get_next_component(tz, ICAL_ANY_COMPONENT)) {
        const icalcomponent_kind kind = icalcomponent_isa(c);
        if (kind != ICAL_XSTANDARD_COMPONENT && kind != ICAL_XDAYLIGHT_COMPONENT)
            continue;
        icalproperty* start = icalcomponent_get_first_property(c, ICAL_DTSTART_PROPERTY);
        icalproperty* to = icalcomponent_get_first_property(c, ICAL_TZOFFSETTO_PROPERTY);
        // A single bad part makes the whole zone unusable.
        if (!start || !to || !validTime(icalproperty_get_dtstart(start)))
            return {{}, "its description lacks a start or an offset"};
        Observance o;
        const icaltimetype t = icalproperty_get_dtstart(start);
        o.start = wallMoment(t);
        o.offsetTo = seconds{icalproperty_get_tzoffsetto(to)};
        if (o.offsetTo > hours{18} || o.offsetTo < hours{-18})
            return {{}, "its offset is out of range"};
        if (icalproperty* rrule = icalcomponent_get_first_property(c, ICAL_RRULE_PROPERTY)) {
            const icalrecurrencetype rule = icalproperty_get_rrule(rrule);
            // Repeating without end means an RRULE with neither UNTIL nor COUNT.
            o.repeats = icaltime_is_null_time(rule.until) && rule.count == 0;
            o.change = yearlyChange(rule);
            if (o.change)
                o.change->at = hours{t.hour} + minutes{t.minute};
        }
        observances.push_back(o);
    }
    if (observances.empty())
        return {{}, "its description has no offsets"};
    // Sorts by latest start first; stable_sort keeps the file's order among parts that start at
    // the same time.
    std::stable_sort(observances.begin(), observances.end(),
                     [](const Observance& a, const Observance& b) { return a.start > b.start; });
    FileZone zone;
    // The latest part's offset is the zone's offset when it has no yearly changes, for example
    // when its latest part does not repeat.
    zone.rules.offset = observances.front().offsetTo;
    // Yearly changes hold while the latest two observances both repeat without end.
    if (observances.size() >= 2 && observances[0].repeats && observances[1].repeats) {
        // Both of the latest parts, such as a DAYLIGHT rule and a STANDARD rule from the same
        // year, must follow a rule yearlyChange can compute, or the zone is rejected.
        for (int i = 0; i < 2; ++i) {
            if (!observances[i].change)
                return {{}, "its yearly changes follow a rule the program cannot compute"};
            YearlyChange change = *observances[i].change;
            change.offsetTo = observances[i].offsetTo;
            zone.rules.changes.push_back(change);
        }
    }
    return zone;
}

// Maps zones by TZID. A VTIMEZONE without a TZID is skipped, and a repeated TZID keeps the later
// description.
FileZones readZones(icalcomponent* calendar) {
    FileZones zones;
    for (icalcomponent* tz = icalcomponent_get_first_component(calendar, ICAL_VTIMEZONE_COMPONENT);
         tz; tz = icalcomponent_get_next_component(calendar, ICAL_VTIMEZONE_COMPONENT)) {
        icalproperty* id = icalcomponent_get_first_property(tz, ICAL_TZID_PROPERTY);
        const char* name = id ? icalproperty_get_tzid(id) : nullptr;
        if (name)
            zones[name] = readZone(tz);
    }
    return zones;
}

// A time of the file as local wall time, or why it cannot be had.
struct LocalTime {
    // The time as local wall time, the value a reminder uses.
    Moment local;
    // The wall time as the file gives it.
    Moment wall;
    // In another zone than the local one (UTC included).
    bool otherZone = false;
    // The name reported in import notes when otherZone is set: "UTC" or the file's TZID.
    std::string zoneName;
    std::string error;
};

// Resolves a time in this order: an unreadable time fails; a date reminds at 09:00 local time; a
// UTC time, marked by Z or by a UTC TZID, is converted; a floating or local-zone time is taken as
// it is; a time in a file zone is converted through that zone's rules and the Clock.
LocalTime localTime(icalproperty* p, const icaltimetype& t, const FileZones& zones,
                    const Clock& clock, const std::string& localZone) {
    LocalTime result;
    if (!validTime(t)) {
        result.error = "its time cannot be read";
        return result;
    }
    result.wall = wallMoment(t);
    if (t.is_date) {
        result.wall += AllDayTime;
        result.local = result.wall;
        return result;
    }
    const std::string tzid = tzidOf(p);
    const auto utcToLocal = [&](UtcInstant u) { return clock.localMoment(u); };
    // A UTC-like TZID that equals the local zone's name is not converted here; it falls through to
    // the next branch and is taken as local time.
    if (icaltime_is_utc(t) || (!tzid.empty() && isUtcName(tzid) && tzid != localZone)) {
        // The wall fields are read as a UTC instant, and the Clock turns that instant into local
        // time.
        result.local = utcToLocal(UtcInstant{result.wall.time_since_epoch()});
        result.otherZone = true;
        result.zoneName = "UTC";
        return result;
    }
    if (tzid.empty() || tzid == localZone) {
        result.local = result.wall;
        return result;
    }
    // A zone that is missing from the file, or that failed to read, makes the time unusable and
    // carries the reason.
    const auto zone = zones.find(tzid);
    if (zone == zones.end()) {
        result.error = "its time zone \"" + tzid + "\" is not described in the file";
        return result;
    }
    if (!zone->second.error.empty()) {
        result.error = "its time zone \"" + tzid + "\": " + zone->second.error;
        return result;
    }
    const int year = t.year;
    // The file zone's rules, taken from the year before the time's year to the year after, map the
    // wall time to UTC, and the Clock then gives the local time.
    result.local = utcToLocal(zone->second.rules.span(year - 1, year + 1).toUtc(result.wall));
    result.otherZone = true;
    result.zoneName = tzid;
    return result;
}

// What an own property that is not UTF-8 text reads as.
const std::string InvalidText{"\xFF"};

// The program's own properties of an event, by name.
std::map<std::string, std::string> ownProperties(icalcomponent* c) {
    std::map<std::string, std::string> own;
    for (icalproperty* p = icalcomponent_get_first_property(c, ICAL_X_PROPERTY); p;
         p = icalcomponent_get_next_property(c, ICAL_X_PROPERTY)) {
        const char* name = icalproperty_get_x_name(p);
        if (!name || strncasecmp(name, "X-CHIMEWELL-", 12) != 0)
            continue;
        const char* text = icalproperty_get_x(p);
        std::string key = name;
        std::transform(key.begin(), key.end(), key.begin(),
                       [](unsigned char ch) { return static_cast<char>(std::toupper(ch)); });
        // Values are percent-decoded here, undoing the export's encoding; a missing value reads as
        // empty.
        std::string value = percentDecoded(text ? text : "");
        // A value the program could not store stands for none; the reader says so.
        if (!isUtf8(value) || value.find('\0') != std::string::npos)
            value = InvalidText;
        own.emplace(key, std::move(value));
    }
    return own;
}

// Reads an unsigned decimal within [low, high]. A sign, a space or more than nine digits is
// refused, so strtol cannot overflow: "15" gives 15 and "-1" gives nothing.
std::optional<long> wholeNumber(const std::string& text, long low, long high) {
    if (text.empty() || text.size() > 9 ||
        !std::all_of(text.begin(), text.end(), [](unsigned char ch) { return std::isdigit(ch); }))
        return std::nullopt;
    const long n = std::strtol(text.c_str(), nullptr, 10);
    if (n < low || n > high)
        return std::nullopt;
    return n;
}

// The local path of a sound's file:// address, or empty.
std::string soundPathOf(icalcomponent* audio) {
    icalproperty* p = icalcomponent_get_first_property(audio, ICAL_ATTACH_PROPERTY);
    icalattach* attach = p ? icalproperty_get_attach(p) : nullptr;
    if (!attach || !icalattach_get_is_url(attach))
        return {};
    const std::string url = icalattach_get_url(attach) ? icalattach_get_url(attach) : "";
    if (url.rfind("file://", 0) != 0)
        return {};
    std::string rest = url.substr(7);
    // file:///path, or file://localhost/path
    if (rest.rfind("localhost/", 0) == 0)
        rest = rest.substr(9);
    if (rest.empty() || rest[0] != '/')
        return {};
    // Only an absolute path is decoded, so "/a%20b.wav" gives "/a b.wav"; a result that is not
    // UTF-8 or that holds a NUL gives an empty path.
    const std::string path = percentDecoded(rest);
    return isUtf8(path) && path.find('\0') == std::string::npos ? path : std::string();
}

// libical ends each BY list with ICAL_RECURRENCE_ARRAY_MAX, so a list whose first slot holds it is
// empty.
bool listEmpty(const short* list) {
    return list[0] == ICAL_RECURRENCE_ARRAY_MAX;
}

// Copies entries up to the end marker or the array's size, whichever comes first.
std::vector<int> listOf(const short* list, int size) {
    std::vector<int> values;
    for (int i = 0; i < size && list[i] != ICAL_RECURRENCE_ARRAY_MAX; ++i)
        values.push_back(list[i]);
    return values;
}

// A schedule the program has: the kind, the month day and the weekdays.
struct Schedule {
    // The defaults describe a one-off reminder; scheduleOf changes them only for rules it accepts.
    ScheduleKind kind = ScheduleKind::Once;
    int monthDay = 1;
    WeekDays days{};
};

// The schedule a rule matches exactly, given the weekday and month day of its start; or why
// there is none.
std::string scheduleOf(const icalrecurrencetype& rule, Moment start, Schedule& schedule) {
    if (rule.freq == ICAL_NO_RECURRENCE)
        return "its repeat rule cannot be read";
    // Rules with COUNT, UNTIL or an INTERVAL above one are refused, because reminders repeat every
    // period with no end.
    if (rule.count > 0)
        return "it repeats a set number of times (COUNT)";
    if (!icaltime_is_null_time(rule.until))
        return "it repeats until a date (UNTIL)";
    if (rule.interval > 1)
        return "it repeats every " + std::to_string(rule.interval) + " periods (INTERVAL)";
    if (!listEmpty(rule.by_second) || !listEmpty(rule.by_minute) || !listEmpty(rule.by_hour) ||
        !listEmpty(rule.by_year_day) || !listEmpty(rule.by_week_no) || !listEmpty(rule.by_month))
        return "its repeat rule picks hours, weeks or months (BYHOUR, BYWEEKNO, BYMONTH...)";
    const std::vector<int> byDay = listOf(rule.by_day, ICAL_BY_DAY_SIZE);
    const std::vector<int> monthDays = listOf(rule.by_month_day, ICAL_BY_MONTHDAY_SIZE);
    const std::vector<int> setPos = listOf(rule.by_set_pos, ICAL_BY_SETPOS_SIZE);
    // Weekday entries with a position, such as 2MO, are refused for every frequency.
    for (const int day : byDay)
        if (icalrecurrencetype_day_position(static_cast<short>(day)) != 0)
            return "it repeats on a weekday of the month (BYDAY with a number)";
    switch (rule.freq) {
    // A daily rule becomes a weekly reminder on all seven days, or only on its BYDAY days when it
    // has any.
    case ICAL_DAILY_RECURRENCE:
    case ICAL_WEEKLY_RECURRENCE: {
        if (!monthDays.empty() || !setPos.empty())
            return "its repeat rule picks days of the month (BYMONTHDAY, BYSETPOS)";
        schedule.kind = ScheduleKind::Weekly;
        if (!byDay.empty()) {
            // Each BYDAY entry becomes a program weekday, so libical's Monday (2) sets index 0.
            for (const int day : byDay)
                schedule.days[static_cast<std::size_t>(
                    weekdayFromIcal(icalrecurrencetype_day_day_of_week(static_cast<short>(day))) -
                    1)] = true;
        } else if (rule.freq == ICAL_DAILY_RECURRENCE) {
            schedule.days.fill(true);
        } else {
            // A weekly rule without BYDAY repeats on the weekday of its start.
            schedule.days[static_cast<std::size_t>(dayOfWeek(start) - 1)] = true;
        }
        return {};
    }
    case ICAL_MONTHLY_RECURRENCE: {
        if (!byDay.empty())
            return "it repeats on weekdays of the month (BYDAY)";
        schedule.kind = ScheduleKind::Monthly;
        // Without day lists, the start's day of the month is used, which works only up to day 28.
        if (monthDays.empty() && setPos.empty()) {
            const int day = calendarTime(start).day;
            if (day > 28)
                return "it repeats on day " + std::to_string(day) +
                       " of the month, which shorter months do not have";
            schedule.monthDay = day;
            return {};
        }
        if (setPos.empty() && monthDays.size() == 1 && monthDays[0] >= 1 && monthDays[0] <= 28) {
            schedule.monthDay = monthDays[0];
            return {};
        }
        // BYMONTHDAY=-1, the last day of the month, reads as day 31, matching setRule's output.
        if (setPos.empty() && monthDays == std::vector<int>{-1}) {
            schedule.monthDay = 31;
            return {};
        }
        // 28, 29 up to N with the last of them: day N, or the last day of a shorter month.
        if (setPos == std::vector<int>{-1} && monthDays.size() >= 2 && monthDays.size() <= 4) {
            // For 28,29,30 with BYSETPOS=-1 the run passes and the day is 30; 28,30 fails because
            // its second value is not 29.
            bool run = true;
            for (std::size_t i = 0; i < monthDays.size(); ++i)
                run = run && monthDays[i] == 28 + static_cast<int>(i);
            if (run) {
                schedule.monthDay = monthDays.back();
                return {};
            }
        }
        if (setPos.empty() && monthDays.size() == 1 && monthDays[0] >= 29 && monthDays[0] <= 31)
            return "it repeats on day " + std::to_string(monthDays[0]) +
                   " of the month, which shorter months do not have";
        return "it repeats on days of the month no reminder can (BYMONTHDAY, BYSETPOS)";
    }
    case ICAL_YEARLY_RECURRENCE:
        return "it repeats yearly";
    default:
        return "it repeats more often than daily";
    }
}

// Moves a schedule's days by `shift` days, where the result repeats exactly as the original.
std::string shiftDays(Schedule& schedule, long shift) {
    if (shift == 0)
        return {};
    if (schedule.kind == ScheduleKind::Weekly) {
        WeekDays moved{};
        // Rotates the day set so that index i moves to (i + shift) mod 7, kept non-negative:
        // Monday (0) shifted by -1 lands on Sunday (6), and a shift of 8 acts like 1.
        for (long i = 0; i < 7; ++i)
            moved[static_cast<std::size_t>(((i + shift) % 7 + 7) % 7)] =
                schedule.days[static_cast<std::size_t>(i)];
        schedule.days = moved;
        return {};
    }
    const long day = schedule.monthDay + shift;
    // A day that stays within 1..28 exists in every month: 27 shifted by -2 gives 25, but 28
    // shifted by 1 gives 29 and is refused below.
    if (schedule.monthDay <= 28 && day >= 1 && day <= 28) {
        schedule.monthDay = static_cast<int>(day);
        return {};
    }
    // The day before the first is the last day of the month before.
    if (schedule.monthDay == 1 && shift == -1) {
        schedule.monthDay = 31;
        return {};
    }
    return "moved to another day, it would repeat on days of the month no reminder can";
}

// Reads the items of one or more calendars in a file. The UID set lasts for the whole file, so a
// UID may appear only once across all its calendars.
class Reader {
public:
    Reader(const Clock& clock, std::string localZone)
        : m_clock(clock), m_localZone(std::move(localZone)) {}

    void readCalendar(icalcomponent* calendar, CalendarRead& read) {
        // Zones are read for each calendar, so a TZID resolves only to a VTIMEZONE in the same
        // VCALENDAR.
        const FileZones zones = readZones(calendar);
        for (icalcomponent* c = icalcomponent_get_first_component(calendar, ICAL_ANY_COMPONENT); c;
             c = icalcomponent_get_next_component(calendar, ICAL_ANY_COMPONENT)) {
            const icalcomponent_kind kind = icalcomponent_isa(c);
            if (kind != ICAL_VEVENT_COMPONENT && kind != ICAL_VTODO_COMPONENT)
                continue;
            ImportedItem item;
            // A refused item goes to skipped under its label; components of other kinds are passed
            // over without a message.
            if (const std::string why = readItem(c, kind == ICAL_VTODO_COMPONENT, zones, item);
                !why.empty())
                read.skipped.push_back(item.label + ": " + why);
            else
                read.items.push_back(std::move(item));
        }
    }

private:
    std::string readItem(icalcomponent* c, bool todo, const FileZones& zones, ImportedItem& item) {
        Reminder& r = item.reminder;
        r.isNew = true;
        if (icalproperty* uid = icalcomponent_get_first_property(c, ICAL_UID_PROPERTY))
            if (const char* text = icalproperty_get_uid(uid))
                item.uid = text;
        std::string message;
        if (icalproperty* summary = icalcomponent_get_first_property(c, ICAL_SUMMARY_PROPERTY))
            if (const char* text = icalproperty_get_summary(summary))
                message = text;
        const auto maxMessage = static_cast<std::size_t>(MaxMessageLength);
        // The label is made before any check, so every skip reason names the item by its shortened
        // summary or by its UID.
        item.label = !message.empty() ? "\"" + utf8Left(message, maxMessage) + "\""
                                      : (item.uid.empty() ? std::string("an item without a summary")
                                                          : "UID " + utf8Left(item.uid, 80));
        // utf8Length counts characters, not bytes, so the cut keeps whole UTF-8 characters.
        if (utf8Length(message) > maxMessage) {
            message = utf8Left(message, maxMessage);
            item.notes.push_back("its summary was cut to " + std::to_string(maxMessage) +
                                 " characters");
        }
        r.message = message;

        // Override instances, cancelled items, over-long UIDs and repeated UIDs are refused before
        // any time is read.
        if (icalcomponent_get_first_property(c, ICAL_RECURRENCEID_PROPERTY))
            return "it changes one occurrence of a repeating event";
        if (icalproperty* status = icalcomponent_get_first_property(c, ICAL_STATUS_PROPERTY))
            if (icalproperty_get_status(status) == ICAL_STATUS_CANCELLED)
                return "it is cancelled";
        if (utf8Length(item.uid) > static_cast<std::size_t>(CalendarUidLength))
            return "its UID is longer than " + std::to_string(CalendarUidLength) + " characters";
        // Items without a UID are not recorded, so they never count as repeats.
        if (!item.uid.empty() && !m_uids.insert(item.uid).second)
            return "its UID was already read from this file";

        const auto own = ownProperties(c);
        // A single own property that failed decoding refuses the whole item.
        for (const auto& [name, value] : own)
            if (value == InvalidText)
                return "its " + name + " is not UTF-8 text";
        // The own message replaces the summary, restoring the end spaces and carriage returns the
        // summary may have lost.
        if (const auto kept = own.find(ownProperty::Message); kept != own.end()) {
            if (utf8Length(kept->second) > maxMessage)
                return std::string("its ") + ownProperty::Message + " is too long";
            r.message = kept->second;
        }
        const auto ownValue = [&own](const char* name) -> const std::string* {
            const auto it = own.find(name);
            return it == own.end() ? nullptr : &it->second;
        };
        // An own flag is true only for "TRUE" in any case; any other text is false, and an absent
        // flag gives `otherwise`.
        const auto ownFlag = [&](const char* name, bool otherwise) {
            const std::string* v = ownValue(name);
            return v ? strcasecmp(v->c_str(), "TRUE") == 0 : otherwise;
        };

        // A VTODO is timed by its DUE and a VEVENT by its DTSTART.
        icalproperty* startProperty =
            icalcomponent_get_first_property(c, todo ? ICAL_DUE_PROPERTY : ICAL_DTSTART_PROPERTY);
        if (!startProperty)
            return todo ? "it has no due time" : "it has no start";
        const icaltimetype startTime =
            todo ? icalproperty_get_due(startProperty) : icalproperty_get_dtstart(startProperty);
        const LocalTime start = localTime(startProperty, startTime, zones, m_clock, m_localZone);
        if (!start.error.empty())
            return start.error;

        // The alarm that says when: a display alarm, else the first.
        icalcomponent* chosen = nullptr;
        icalcomponent* audio = nullptr;
        // After the loop, chosen is the first alarm, replaced by the first display alarm when the
        // first alarm is not one; audio is the first audio alarm.
        for (icalcomponent* a = icalcomponent_get_first_component(c, ICAL_VALARM_COMPONENT); a;
             a = icalcomponent_get_next_component(c, ICAL_VALARM_COMPONENT)) {
            icalproperty* action = icalcomponent_get_first_property(a, ICAL_ACTION_PROPERTY);
            const icalproperty_action kind =
                action ? icalproperty_get_action(action) : ICAL_ACTION_NONE;
            if (kind == ICAL_ACTION_AUDIO && !audio)
                audio = a;
            if (!chosen || (kind == ICAL_ACTION_DISPLAY &&
                            icalproperty_get_action(icalcomponent_get_first_property(
                                chosen, ICAL_ACTION_PROPERTY)) != ICAL_ACTION_DISPLAY))
                if (!action || kind == ICAL_ACTION_DISPLAY || !chosen)
                    chosen = a;
        }
        // The alarm's text is used only when neither the summary nor the own message gave one.
        if (r.message.empty() && chosen)
            if (icalproperty* d =
                    icalcomponent_get_first_property(chosen, ICAL_DESCRIPTION_PROPERTY))
                if (const char* text = icalproperty_get_description(d)) {
                    r.message = utf8Left(text, maxMessage);
                    if (utf8Length(text) > maxMessage)
                        item.notes.push_back("its alarm's text was cut to " +
                                             std::to_string(maxMessage) + " characters");
                }

        icalproperty* rruleProperty = icalcomponent_get_first_property(c, ICAL_RRULE_PROPERTY);
        // Only one RRULE can map to a reminder's schedule, and EXDATE and RDATE have no
        // counterpart, so all three cases are refused.
        if (rruleProperty && icalcomponent_get_next_property(c, ICAL_RRULE_PROPERTY))
            return "it has more than one repeat rule";
        if (icalcomponent_get_first_property(c, ICAL_EXDATE_PROPERTY))
            return "it leaves out dates of its repeats (EXDATE)";
        if (icalcomponent_get_first_property(c, ICAL_RDATE_PROPERTY))
            return "it has extra dates (RDATE)";

        // How far the alarm moves the reminder.
        milliseconds shift{0};
        std::optional<Moment> alarmAt;
        // With AfterStart present the alarm is ignored: the exporter writes no alarm for such
        // reminders, and their time comes from the own properties.
        if (chosen && !ownValue(ownProperty::AfterStart)) {
            icalproperty* trigger = icalcomponent_get_first_property(chosen, ICAL_TRIGGER_PROPERTY);
            if (trigger) {
                const icaltriggertype t = icalproperty_get_trigger(trigger);
                // An absolute trigger fixes the reminder's moment; a relative trigger shifts the
                // start instead.
                if (!icaltime_is_null_time(t.time)) {
                    const LocalTime at = localTime(trigger, t.time, zones, m_clock, m_localZone);
                    if (!at.error.empty())
                        return "its alarm: " + at.error;
                    alarmAt = at.local;
                } else {
                    // A relative trigger of -PT15M gives a shift of minus 15 minutes.
                    shift = seconds{icaldurationtype_as_int(t.duration)};
                    icalparameter* related =
                        icalproperty_get_first_parameter(trigger, ICAL_RELATED_PARAMETER);
                    // RELATED=END counts from the event's end, so with a one-hour event -PT15M
                    // becomes a shift of plus 45 minutes.
                    if (!todo && related && icalparameter_get_related(related) == ICAL_RELATED_END)
                        shift += eventLength(c, startTime);
                }
            }
        }

        Schedule schedule;
        if (rruleProperty) {
            // A fixed alarm moment cannot repeat with the schedule, so such items are refused.
            if (alarmAt)
                return "its alarm is set to a fixed moment, which a repeating reminder cannot have";
            const icalrecurrencetype rule = icalproperty_get_rrule(rruleProperty);
            if (const std::string why = scheduleOf(rule, start.wall, schedule); !why.empty())
                return why;
            // The wall time of the file's zone taken into the local one, and the alarm's shift.
            const milliseconds move = (start.local - start.wall) + shift;
            const Moment moved = start.wall + move;
            // Days crossed by the zone conversion and the shift move the schedule. A weekly Monday
            // event at 23:50 whose local time is one hour later lands on Tuesday at 00:50, so
            // dayShift is 1 and Monday becomes Tuesday.
            const long dayShift = (floor<days>(moved) - floor<days>(start.wall)).count();
            if (const std::string why = shiftDays(schedule, dayShift); !why.empty())
                return why;
            if (start.otherZone)
                item.notes.push_back("its times of zone " + start.zoneName +
                                     " were taken as the local times of its first day");
            // The first occurrence in local time, plus the alarm's shift.
            r.moment = moved;
        } else {
            // A one-off item fires at its alarm's moment, or else at its local start moved by the
            // shift.
            r.moment = alarmAt ? *alarmAt : start.local + shift;
        }
        // Reminders are set to the minute, as the editor sets them.
        r.moment = floor<minutes>(r.moment);
        r.kind = schedule.kind;
        r.monthDay = static_cast<std::uint16_t>(schedule.monthDay);
        r.days = schedule.days;

        // A file's event alerts unless the program's own properties say otherwise.
        r.showAlert = ownFlag(ownProperty::ShowAlert, true);
        r.flashTray = ownFlag(ownProperty::Flash, false);
        const std::string fileSound = audio ? soundPathOf(audio) : std::string();
        // Without own flags, a usable sound file turns sound on, and an audio alarm without a
        // usable file turns the click on instead.
        r.playSound = ownFlag(ownProperty::PlaySound, !fileSound.empty());
        r.click = ownFlag(ownProperty::Click, audio && fileSound.empty());
        // An own sound path, even an empty one, replaces the path taken from the audio alarm.
        if (const std::string* sound = ownValue(ownProperty::Sound))
            r.soundPath = *sound;
        else
            r.soundPath = fileSound;
        r.openFile = ownFlag(ownProperty::OpenFile, false);
        if (const std::string* open = ownValue(ownProperty::Open))
            r.openPath = *open;
        r.power = ownFlag(ownProperty::Power, false);
        // Any value but POWEROFF, in any case, means a reboot.
        if (const std::string* action = ownValue(ownProperty::PowerAction))
            r.powerAction = strcasecmp(action->c_str(), "POWEROFF") == 0 ? PowerAction::PowerOff
                                                                         : PowerAction::Reboot;
        // An unreadable month day refuses the item for every kind, but the value is applied only
        // to kinds that are not monthly, whose rule did not set it.
        if (const std::string* day = ownValue(ownProperty::MonthDay)) {
            const auto n = wholeNumber(*day, 0, 65535);
            if (!n)
                return std::string("its ") + ownProperty::MonthDay + " cannot be read";
            if (r.kind != ScheduleKind::Monthly)
                r.monthDay = static_cast<std::uint16_t>(*n);
        }
        // Codes are found as substrings, so "MO,WE" sets Monday and Wednesday; weekly kinds keep
        // the days from their rule.
        if (const std::string* days = ownValue(ownProperty::Days);
            days && r.kind != ScheduleKind::Weekly) {
            static const char* const names[] = {"MO", "TU", "WE", "TH", "FR", "SA", "SU"};
            for (std::size_t i = 0; i < 7; ++i)
                r.days[i] = days->find(names[i]) != std::string::npos;
        }
        // The value must look like "PTnM": for "PT15M" the digits between are "15", accepted from
        // 0 to 1439.
        if (const std::string* after = ownValue(ownProperty::AfterStart)) {
            if (after->size() < 4 || after->rfind("PT", 0) != 0 || after->back() != 'M')
                return std::string("its ") + ownProperty::AfterStart + " cannot be read";
            const auto n = wholeNumber(after->substr(2, after->size() - 3), 0, 1439);
            if (!n)
                return std::string("its ") + ownProperty::AfterStart + " cannot be read";
            r.afterStart = true;
            r.minutesAfterStart = static_cast<std::int32_t>(*n);
            // The calendar fields an after-start reminder keeps unused.
            if (const std::string* kind = ownValue(ownProperty::Kind))
                if (const auto k = wholeNumber(*kind, 0, 65535))
                    r.kind = static_cast<ScheduleKind>(*k);
            // A kind or time that cannot be read is left as already computed and does not refuse
            // the item; a valid Time replaces the computed moment.
            if (const std::string* time = ownValue(ownProperty::Time)) {
                const icaltimetype t = icaltime_from_string(time->c_str());
                if (validTime(t))
                    r.moment = wallMoment(t);
            }
        }
        // Every path, including a restored Time, must fall within the years 1 to 9999.
        if (!isDayCountInRange(toDayCount(r.moment)))
            return "its time lies outside the years 1 to 9999";
        // Marks items that would open a file or change the computer's power, so the caller can
        // apply dropActions.
        item.asksForActions = r.openFile || r.power;
        // The shared reminder rules have the last word, and their reason skips the item.
        if (const std::string why = whyReminderDoesNotFit(r); !why.empty())
            return why;
        return {};
    }

    // The length of an event, for an alarm counted from its end.
    static milliseconds eventLength(icalcomponent* c, const icaltimetype& start) {
        // DURATION takes precedence over DTEND. A DTEND gives the wall-time difference without any
        // zone conversion, so 10:00 to 11:30 is 90 minutes.
        if (icalproperty* d = icalcomponent_get_first_property(c, ICAL_DURATION_PROPERTY))
            return seconds{icaldurationtype_as_int(icalproperty_get_duration(d))};
        if (icalproperty* e = icalcomponent_get_first_property(c, ICAL_DTEND_PROPERTY)) {
            const icaltimetype end = icalproperty_get_dtend(e);
            if (validTime(end) && validTime(start))
                return wallMoment(end) - wallMoment(start);
        }
        // Without either, an all-day event lasts one day and a timed event lasts none.
        return start.is_date ? days{1} : milliseconds{0};
    }

    // A reference, not an owned object: the Clock must outlive the Reader.
    const Clock& m_clock;
    std::string m_localZone;
    // UIDs already seen in this file.
    std::set<std::string> m_uids;
};

} // namespace

// Failures of the whole file set status and leave the items empty; otherwise each item is either
// read or skipped on its own.
CalendarRead readCalendar(const std::string& text, const Clock& clock,
                          const std::string& localZone) {
    CalendarRead read;
    if (!isUtf8(text)) {
        read.status = Status::failure("The file is not UTF-8 text.");
        return read;
    }
    // Errors in the text are reported by the components, never by ending the program.
    icalerror_set_errors_are_fatal(0);
    // The root owns every component, so the pointers collected below are borrowed and stay valid
    // only while root lives.
    IcalComponentPtr root(icalparser_parse_string(text.c_str()));
    std::vector<icalcomponent*> calendars;
    // The parsed root is either a single VCALENDAR or a component holding several, all of which
    // are read.
    if (root && icalcomponent_isa(root.get()) == ICAL_VCALENDAR_COMPONENT)
        calendars.push_back(root.get());
    else if (root)
        for (icalcomponent* c =
                 icalcomponent_get_first_component(root.get(), ICAL_VCALENDAR_COMPONENT);
             c; c = icalcomponent_get_next_component(root.get(), ICAL_VCALENDAR_COMPONENT))
            calendars.push_back(c);
    if (calendars.empty()) {
        read.status = Status::failure("The file holds no calendar.");
        return read;
    }
    // One Reader serves every calendar, so UIDs are checked across the whole file.
    Reader reader(clock, localZone);
    for (icalcomponent* calendar : calendars)
        reader.readCalendar(calendar, read);
    return read;
}

// Returns at once unless the item asks for actions, so the note is added at most once however
// often this is called.
void dropActions(ImportedItem& item) {
    if (!item.asksForActions)
        return;
    item.reminder.openFile = false;
    item.reminder.openPath.clear();
    item.reminder.power = false;
    item.asksForActions = false;
    item.notes.push_back("imported without opening a file or switching the computer off");
}
