#pragma once
// Writes reminders as an iCalendar text (RFC 5545): one VEVENT per reminder with the
// program's own properties beside the standard ones, so that reading the text back gives the
// same reminders. Times are written in the local zone, which a VTIMEZONE describes.

#include "core/Reminder.h"
#include "core/ZoneRules.h"

#include <string>
#include <vector>

// A reminder with the UID it goes out under.
struct CalendarEntry {
    Reminder reminder;
    std::string uid;
};

// The local zone as the file names and describes it.
struct CalendarZone {
    std::string name;
    ZoneRules rules;
};

struct CalendarExport {
    std::string text;
    // The reminders left out, each with the reason.
    std::vector<std::string> skipped;
};

// `now` is the moment of the export, in UTC and local time; repeating reminders start on their
// first day on or after its date.
CalendarExport exportCalendar(const std::vector<CalendarEntry>& entries, const CalendarZone& zone,
                              UtcInstant nowUtc, Moment now);

// The UID of a reminder that has none yet: the same for it in every export, different for
// another reminder given its number later.
std::string defaultCalendarUid(const Reminder& reminder);
