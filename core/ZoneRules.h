#pragma once
// A time zone as calendar files describe it: an offset from UTC and, where the clocks change
// every year, the yearly changes ("the last Sunday of March at 02:00"). Turns such a zone into
// its offsets over a span of years, and describes the local zone in the same terms.

#include "core/Moment.h"
#include "core/TimeZoneSpan.h"

#include <chrono>
#include <vector>

class Clock;

struct YearlyChange {
    int month = 1;
    // The week of the month in which the change falls, 1 to 5, or -1 for the last.
    int week = 1;
    // 1 Monday .. 7 Sunday.
    int weekday = 7;
    // The local time of the change, as the clock shows it before the change.
    std::chrono::minutes at{0};
    std::chrono::seconds offsetTo{0};
    bool operator==(const YearlyChange&) const = default;
};

struct ZoneRules {
    // The offset of a zone without changes.
    std::chrono::seconds offset{0};
    // Two a year where the clocks change, in any order.
    std::vector<YearlyChange> changes;
    bool operator==(const ZoneRules&) const = default;

    // The zone's offsets from the start of `fromYear` to the end of `toYear`.
    TimeZoneSpan span(int fromYear, int toYear) const;
};

// The date of a yearly change in `year`.
Moment changeDate(const YearlyChange& change, int year);

// The local zone of the clock over the year after `now`, as yearly changes: its changes of
// offset in that year, each described by its week of the month and weekday.
ZoneRules localZoneRules(const Clock& clock, UtcInstant now);
