/*
 * Builds one VCALENDAR with libical: a VTIMEZONE for the local zone, then one VEVENT for each
 * CalendarEntry, and serialises the result into CalendarExport::text. Each event carries a
 * standard start tagged with the zone's TZID, an RRULE for weekly and monthly reminders, and
 * display and audio alarms. Beside these it carries percent-encoded X- properties holding the
 * reminder's own fields, so the importer can rebuild what the standard properties lose. Reminders
 * the format cannot express are left out and listed in skipped with a reason. Each event is built
 * under an owning pointer and handed to the calendar only once it is complete.
 */
#include "calendar/CalendarExport.h"

#include "calendar/CalendarFormat.h"
#include "core/Occurrence.h"

#include <cctype>
#include <cstdio>

namespace {

using namespace std::chrono;

// The latest year libical writes a time in.
constexpr int LatestWrittenYear = 3000;

// Copies the calendar fields of a moment into a libical time that has no zone; callers attach one
// through a TZID parameter where one is needed.
icaltimetype icalTime(Moment m) {
    const CalendarTime c = calendarTime(m);
    icaltimetype t = icaltime_null_time();
    t.year = c.year;
    t.month = c.month;
    t.day = c.day;
    t.hour = c.hour;
    t.minute = c.minute;
    t.second = c.second;
    return t;
}

// Boolean own values are written as the words TRUE and FALSE, which the importer compares without
// regard to case.
const char* flag(bool on) {
    return on ? "TRUE" : "FALSE";
}

// Adds an X- property called `name`. The value is percent-encoded, keeping '/', '-', '.', '_',
// '~', ':', '+' and non-ASCII UTF-8, so a comma becomes %2C and a semicolon %3B and libical cannot
// split the value; for example "a,b" is written "a%2Cb".
void addOwn(icalcomponent* c, const char* name, const std::string& value) {
    icalproperty* p = icalproperty_new_x(percentEncoded(value, "/-._~:+", true).c_str());
    icalproperty_set_x_name(p, name);
    icalcomponent_add_property(c, p);
}

// Lists the set weekdays, index 0 Monday to 6 Sunday, as two-letter codes joined by commas: Monday
// and Friday give "MO,FR", and no set day gives an empty string.
std::string daysText(const WeekDays& days) {
    static const char* const names[] = {"MO", "TU", "WE", "TH", "FR", "SA", "SU"};
    std::string text;
    for (int i = 0; i < 7; ++i)
        if (days[static_cast<std::size_t>(i)])
            text += (text.empty() ? "" : ",") + std::string(names[i]);
    return text;
}

// A DTSTART in local wall time tagged with the zone's TZID, which names the VTIMEZONE that
// timeZone writes.
icalproperty* localStart(Moment m, const std::string& zone) {
    icalproperty* p = icalproperty_new_dtstart(icalTime(m));
    icalproperty_add_parameter(p, icalparameter_new_tzid(zone.c_str()));
    return p;
}

// An alarm with the given action whose trigger is a zero duration, so it fires at the event's
// start; the importer reads such a trigger as no shift.
icalcomponent* alarm(icalproperty_action action) {
    icalcomponent* a = icalcomponent_new(ICAL_VALARM_COMPONENT);
    icalcomponent_add_property(a, icalproperty_new_action(action));
    icaltriggertype trigger{};
    trigger.time = icaltime_null_time();
    trigger.duration = icaldurationtype_null_duration();
    icalcomponent_add_property(a, icalproperty_new_trigger(trigger));
    return a;
}

std::string fileUrl(const std::string& path) {
    return "file://" + percentEncoded(path, "/-._~", false);
}

// The rule of a repeating reminder, or why it has none the file can say.
std::string setRule(const Reminder& r, icalrecurrencetype& rule) {
    // Clearing first leaves every unused BY list holding libical's end marker; an empty returned
    // string means the rule can be used.
    icalrecurrencetype_clear(&rule);
    rule.interval = 1;
    if (r.kind == ScheduleKind::Weekly) {
        rule.freq = ICAL_WEEKLY_RECURRENCE;
        std::size_t n = 0;
        // Program days 1..7 (Monday..Sunday) become libical's numbers, so 1 becomes 2 and 7
        // becomes 1, and they are packed from index 0.
        for (int day = 1; day <= 7; ++day)
            if (r.days[static_cast<std::size_t>(day - 1)])
                rule.by_day[n++] = static_cast<short>(weekdayToIcal(day));
        if (n == 0)
            return "a weekly reminder without days";
        return {};
    }
    // Every kind that is not weekly is written as monthly; the caller sends only repeating
    // reminders here.
    rule.freq = ICAL_MONTHLY_RECURRENCE;
    const int day = r.monthDay;
    // A month day of zero or below has no rule, so the reminder is skipped with this reason.
    if (day < 1)
        return "a monthly reminder on day " + std::to_string(day);
    // Days 1 to 28 exist in every month, so a single BYMONTHDAY is enough.
    if (day <= 28) {
        rule.by_month_day[0] = static_cast<short>(day);
    } else if (day <= 30) {
        // The day, or the last day of a shorter month: a bare BYMONTHDAY would skip those.
        for (int d = 28; d <= day; ++d)
            rule.by_month_day[d - 28] = static_cast<short>(d);
        // For day 30 the list is 28,29,30, and BYSETPOS=-1 picks the last of these the month has:
        // 30 in April, 28 in a common February.
        rule.by_set_pos[0] = -1;
    } else {
        // Day 31 and above become -1, the last day of every month, which scheduleOf reads back as
        // 31.
        rule.by_month_day[0] = -1;
    }
    return {};
}

// The VTIMEZONE of the local zone: its yearly changes from 1970 on, or its one offset.
icalcomponent* timeZone(const CalendarZone& zone) {
    icalcomponent* tz = icalcomponent_new(ICAL_VTIMEZONE_COMPONENT);
    icalcomponent_add_property(tz, icalproperty_new_tzid(zone.name.c_str()));
    const ZoneRules& rules = zone.rules;
    // With no yearly changes, a single STANDARD part starting in 1970, with equal from and to
    // offsets, describes the fixed offset.
    if (rules.changes.empty()) {
        icalcomponent* standard = icalcomponent_new(ICAL_XSTANDARD_COMPONENT);
        icalcomponent_add_property(standard,
                                   icalproperty_new_dtstart(icalTime(makeMoment(1970, 1, 1))));
        const int offset = static_cast<int>(rules.offset.count());
        icalcomponent_add_property(standard, icalproperty_new_tzoffsetfrom(offset));
        icalcomponent_add_property(standard, icalproperty_new_tzoffsetto(offset));
        icalcomponent_add_component(tz, standard);
        return tz;
    }
    // Each change becomes a STANDARD or DAYLIGHT part. Its from-offset is the offset reached by
    // the previous change, and the first change wraps round to the last.
    for (std::size_t i = 0; i < rules.changes.size(); ++i) {
        const YearlyChange& c = rules.changes[i];
        const YearlyChange& before =
            rules.changes[(i + rules.changes.size() - 1) % rules.changes.size()];
        // A change that raises the offset counts as daylight time: with changes to +2h and back to
        // +1h, the first gives DAYLIGHT and the second STANDARD.
        const bool daylight = c.offsetTo > before.offsetTo;
        icalcomponent* part =
            icalcomponent_new(daylight ? ICAL_XDAYLIGHT_COMPONENT : ICAL_XSTANDARD_COMPONENT);
        // The part starts on the change's date in 1970 at its time of day, and the yearly rule
        // repeats it from there.
        icalcomponent_add_property(part,
                                   icalproperty_new_dtstart(icalTime(changeDate(c, 1970) + c.at)));
        icalrecurrencetype rule;
        icalrecurrencetype_clear(&rule);
        rule.freq = ICAL_YEARLY_RECURRENCE;
        rule.interval = 1;
        rule.by_month[0] = static_cast<short>(c.month);
        // libical's form of a weekday in a week of the month: 8 * week + day, negative from the
        // end.
        const int day = weekdayToIcal(c.weekday);
        // With weekdayToIcal(7) = 1 for Sunday, week 2 gives 8*2+1 = 17 and the last week (-1)
        // gives -(8+1) = -9.
        rule.by_day[0] = static_cast<short>(c.week < 0 ? -(8 * -c.week + day) : 8 * c.week + day);
        icalcomponent_add_property(part, icalproperty_new_rrule(rule));
        icalcomponent_add_property(
            part, icalproperty_new_tzoffsetfrom(static_cast<int>(before.offsetTo.count())));
        icalcomponent_add_property(
            part, icalproperty_new_tzoffsetto(static_cast<int>(c.offsetTo.count())));
        icalcomponent_add_component(tz, part);
    }
    return tz;
}

} // namespace

// Joins the reminder's number, its creation time to the millisecond and a fixed suffix, such as
// "12-" followed by the date, time and milliseconds as digits. The result depends only on those
// two fields, so repeated exports agree; snprintf cuts anything beyond the 80-byte buffer.
std::string defaultCalendarUid(const Reminder& reminder) {
    const CalendarTime c = calendarTime(reminder.created);
    char text[80];
    std::snprintf(text, sizeof text, "%d-%04d%02d%02dT%02d%02d%02d%03d@chimewell", reminder.number,
                  c.year, c.month, c.day, c.hour, c.minute, c.second, c.millisecond);
    return text;
}

CalendarExport exportCalendar(const std::vector<CalendarEntry>& entries, const CalendarZone& zone,
                              UtcInstant nowUtc, Moment now) {
    CalendarExport result;
    // The smart pointer owns the calendar and frees it when the function returns, after the text
    // has been copied out.
    IcalComponentPtr calendar(icalcomponent_new(ICAL_VCALENDAR_COMPONENT));
    icalcomponent_add_property(calendar.get(),
                               icalproperty_new_prodid("-//Chimewell//Chimewell//EN"));
    icalcomponent_add_property(calendar.get(), icalproperty_new_version("2.0"));
    // The zone is added before any event, so every TZID used below names a VTIMEZONE in the same
    // file.
    icalcomponent_add_component(calendar.get(), timeZone(zone));
    // DTSTAMP is the export time in UTC, cut to whole seconds, and every event shares it.
    const icaltimetype stamp = icaltime_from_timet_with_zone(
        static_cast<time_t>(floor<seconds>(nowUtc).time_since_epoch().count()), 0,
        icaltimezone_get_utc_timezone());
    // Repeating reminders start on their first day from the start of today.
    const Moment today = floor<days>(now);

    for (const CalendarEntry& entry : entries) {
        const Reminder& r = entry.reminder;
        // The event stays owned here until release at the end of the loop, so an event abandoned
        // by `continue` is freed and never reaches the calendar.
        IcalComponentPtr event(icalcomponent_new(ICAL_VEVENT_COMPONENT));
        icalcomponent* e = event.get();
        icalcomponent_add_property(e, icalproperty_new_uid(entry.uid.c_str()));
        icalcomponent_add_property(e, icalproperty_new_dtstamp(stamp));
        icalcomponent_add_property(e, icalproperty_new_summary(r.message.c_str()));
        // A summary loses spaces at its ends and its carriage returns on the way back in.
        if (!r.message.empty() && (std::isspace(static_cast<unsigned char>(r.message.front())) ||
                                   std::isspace(static_cast<unsigned char>(r.message.back())) ||
                                   r.message.find('\r') != std::string::npos))
            addOwn(e, ownProperty::Message, r.message);
        // An after-start reminder has no calendar date. DTSTART holds its creation moment, and its
        // delay (15 minutes is written "PT15M"), its kind and its unused moment travel as own
        // properties for the importer to restore.
        if (r.afterStart) {
            icalcomponent_add_property(e, localStart(r.created, zone.name));
            addOwn(e, ownProperty::AfterStart, "PT" + std::to_string(r.minutesAfterStart) + "M");
            addOwn(e, ownProperty::Kind, std::to_string(static_cast<int>(r.kind)));
            const CalendarTime c = calendarTime(r.moment);
            char time[40];
            std::snprintf(time, sizeof time, "%04d%02d%02dT%02d%02d%02d", c.year, c.month, c.day,
                          c.hour, c.minute, c.second);
            // Wall time as yyyymmddThhmmss, the form icaltime_from_string parses on import.
            addOwn(e, ownProperty::Time, time);
        } else if (r.kind == ScheduleKind::Once) {
            // libical writes a later time as zeros, which no program reads back.
            if (calendarTime(r.moment).year > LatestWrittenYear) {
                result.skipped.push_back("\"" + r.message + "\": its time lies after the year " +
                                         std::to_string(LatestWrittenYear));
                continue;
            }
            icalcomponent_add_property(e, localStart(r.moment, zone.name));
        } else {
            icalrecurrencetype rule;
            // A reminder whose schedule no rule can express is skipped with setRule's reason.
            if (const std::string why = setRule(r, rule); !why.empty()) {
                result.skipped.push_back("\"" + r.message + "\": " + why);
                continue;
            }
            // The search starts one millisecond before today's midnight, so DTSTART is the
            // reminder's first day from today and not its stored moment, which may lie long in the
            // past.
            const Moment first =
                nextOccurrence(r.kind, r.monthDay, r.moment, r.days, today - milliseconds{1});
            icalcomponent_add_property(e, localStart(first, zone.name));
            icalcomponent_add_property(e, icalproperty_new_rrule(rule));
        }
        // Weekly events carry their days in the RRULE. Other kinds, and after-start reminders,
        // keep their day set only in this property, and the importer reads it only for kinds that
        // are not weekly.
        if (r.kind != ScheduleKind::Weekly || r.afterStart)
            if (const std::string days = daysText(r.days); !days.empty())
                addOwn(e, ownProperty::Days, days);
        // Written for every kind; the importer applies it only when the repeat rule did not
        // already give the month day.
        addOwn(e, ownProperty::MonthDay, std::to_string(r.monthDay));
        addOwn(e, ownProperty::ShowAlert, flag(r.showAlert));
        addOwn(e, ownProperty::Flash, flag(r.flashTray));
        addOwn(e, ownProperty::Click, flag(r.click));
        addOwn(e, ownProperty::PlaySound, flag(r.playSound));
        // Empty paths are left out, so the importer falls back to its own defaults.
        if (!r.soundPath.empty())
            addOwn(e, ownProperty::Sound, r.soundPath);
        addOwn(e, ownProperty::OpenFile, flag(r.openFile));
        if (!r.openPath.empty())
            addOwn(e, ownProperty::Open, r.openPath);
        addOwn(e, ownProperty::Power, flag(r.power));
        // Any action other than PowerOff is written as REBOOT, and the importer maps every value
        // except POWEROFF to a reboot.
        addOwn(e, ownProperty::PowerAction,
               r.powerAction == PowerAction::PowerOff ? "POWEROFF" : "REBOOT");
        // After-start reminders get no alarm, because their DTSTART is not when they fire; the
        // importer also ignores alarms whenever AfterStart is present.
        if (!r.afterStart) {
            icalcomponent* display = alarm(ICAL_ACTION_DISPLAY);
            icalcomponent_add_property(display, icalproperty_new_description(r.message.c_str()));
            icalcomponent_add_component(e, display);
            // An audio alarm is added only when a sound will play from a file, and it points to
            // that file by its file URL.
            if (r.playSound && !r.soundPath.empty()) {
                icalcomponent* audio = alarm(ICAL_ACTION_AUDIO);
                icalattach* attach = icalattach_new_from_url(fileUrl(r.soundPath).c_str());
                icalcomponent_add_property(audio, icalproperty_new_attach(attach));
                // Releases the reference this function got from icalattach_new_from_url once the
                // property has been given the attachment.
                icalattach_unref(attach);
                icalcomponent_add_component(e, audio);
            }
        }
        // Ownership passes to the calendar here, after every property and alarm has been added.
        icalcomponent_add_component(calendar.get(), event.release());
    }
    // The _r form returns a buffer that the caller owns; it is copied into the result and then
    // freed with libical's allocator.
    char* text = icalcomponent_as_ical_string_r(calendar.get());
    result.text = text;
    icalmemory_free_buffer(text);
    return result;
}
