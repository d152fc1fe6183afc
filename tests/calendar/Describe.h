/*
 * Turns a Reminder into one short line naming its kind and time, so a test can compare a whole
 * schedule as one string and print a readable difference when it fails.
 */
#pragma once
// A reminder's schedule in a line, for comparing what a calendar file gave.

#include "core/Reminder.h"

#include <cstdio>
#include <string>

inline std::string Describe(const Reminder& r) {
    const CalendarTime c = calendarTime(r.moment);
    char time[32];
    std::snprintf(time, sizeof time, "%02d:%02d", c.hour, c.minute);
    // An after-start reminder is described only by its delay, so its kind, days and time never
    // show: 90 minutes gives "after start 90 min".
    if (r.afterStart)
        return "after start " + std::to_string(r.minutesAfterStart) + " min";
    if (r.kind == ScheduleKind::Once) {
        char date[32];
        std::snprintf(date, sizeof date, "%04d-%02d-%02d ", c.year, c.month, c.day);
        return "once " + std::string(date) + time;
    }
    if (r.kind == ScheduleKind::Monthly)
        return "monthly " + std::to_string(r.monthDay) + " " + time;
    // Days are indexed from Monday, so days set at 1 and 5 with a 06:15 moment give "weekly TU,SA
    // 06:15".
    static const char* const names[] = {"MO", "TU", "WE", "TH", "FR", "SA", "SU"};
    std::string days;
    for (std::size_t i = 0; i < 7; ++i)
        if (r.days[i])
            days += (days.empty() ? "" : ",") + std::string(names[i]);
    return "weekly " + days + " " + time;
}
