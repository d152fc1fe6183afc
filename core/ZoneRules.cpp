/*
 * Converts a zone between its yearly rules and its offsets over time, in both directions.
 * changeDate puts a rule on the calendar of a given year. ZoneRules::span lays every rule over a
 * range of years and turns the local change times into UTC instants for a TimeZoneSpan.
 * localZoneRules samples the clock's zone over a year and rewrites each change it finds as a rule.
 */
#include "core/ZoneRules.h"

#include "core/Clock.h"

#include <algorithm>

using namespace std::chrono;

Moment changeDate(const YearlyChange& change, int year) {
    const int length = daysInMonth(year, change.month);
    const Moment first = makeMoment(year, change.month, 1);
    // The first day of the month with the change's weekday.
    const int firstMatch = 1 + (change.weekday - dayOfWeek(first) + 7) % 7;
    int day = firstMatch + 7 * (change.week - 1);
    // Week -1, or a fifth week the month lacks, takes the last match instead. In a 31-day month
    // with firstMatch 5, that is 5 + 7 * (26 / 7) = 26.
    if (change.week < 0 || day > length)
        day = firstMatch + 7 * ((length - firstMatch) / 7);
    return first + days{day - 1};
}

TimeZoneSpan ZoneRules::span(int fromYear, int toYear) const {
    if (changes.empty())
        return TimeZoneSpan(offset, {});
    struct Local {
        Moment at;
        seconds offsetTo;
    };
    // The changes in local time, a year early so that the first offset is known.
    std::vector<Local> local;
    for (int year = fromYear - 1; year <= toYear; ++year)
        for (const YearlyChange& c : changes)
            local.push_back({changeDate(c, year) + c.at, c.offsetTo});
    std::sort(local.begin(), local.end(),
              [](const Local& a, const Local& b) { return a.at < b.at; });
    std::vector<TimeZoneSpan::OffsetChange> pieces;
    for (std::size_t i = 1; i < local.size(); ++i) {
        // The change time is read on the clock as it was before the change, so the previous offset
        // converts it to UTC.
        const seconds before = local[i - 1].offsetTo;
        pieces.push_back({UtcInstant{local[i].at.time_since_epoch() - before}, local[i].offsetTo});
    }
    // The last change of fromYear - 1 gives the offset in force when fromYear begins.
    return TimeZoneSpan(local.front().offsetTo, pieces);
}

ZoneRules localZoneRules(const Clock& clock, UtcInstant now) {
    const TimeZoneSpan span(clock, now, now + days{366});
    ZoneRules rules;
    rules.offset =
        duration_cast<seconds>(span.toLocal(now).time_since_epoch() - now.time_since_epoch());
    milliseconds before = span.firstOffset();
    for (const TimeZoneSpan::OffsetChange& change : span.changes()) {
        const Moment wall{change.start.time_since_epoch() + before};
        const CalendarTime c = calendarTime(wall);
        YearlyChange yearly;
        yearly.month = c.month;
        // Any day among the month's last seven becomes week -1, so a last-Sunday change stays last
        // in other years. Day 25 of a 31-day month gives 32 > 31.
        yearly.week = c.day + 7 > daysInMonth(c.year, c.month) ? -1 : (c.day - 1) / 7 + 1;
        yearly.weekday = dayOfWeek(wall);
        // Any seconds of the change time are dropped.
        yearly.at = hours{c.hour} + minutes{c.minute};
        yearly.offsetTo = duration_cast<seconds>(change.offset);
        rules.changes.push_back(yearly);
        before = change.offset;
    }
    return rules;
}
