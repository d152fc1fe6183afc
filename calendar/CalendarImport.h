#pragma once
// Reads an iCalendar text (RFC 5545) into reminders: events with or without alarms and to-dos
// with a due time, whose repeat rules match one of the program's schedules exactly. What does
// not match is left out with the reason, never changed into something else.

#include "core/Reminder.h"
#include "core/Status.h"

#include <string>
#include <vector>

class Clock;

struct ImportedItem {
    // A new reminder (no number, no creation moment yet).
    Reminder reminder;
    // Empty when the file gives none.
    std::string uid;
    // How a report names it: its message, or its UID.
    std::string label;
    // What changed on the way in: a message cut, a time taken into the local zone.
    std::vector<std::string> notes;
    // The file asks it to open a file or to switch the computer off or restart it.
    bool asksForActions = false;
};

struct CalendarRead {
    // Why the text as a whole was refused.
    Status status;
    std::vector<ImportedItem> items;
    // What was left out, each as "label: reason".
    std::vector<std::string> skipped;
};

// Reads `text`; times of other zones are taken into the clock's, whose name is `localZone`.
CalendarRead readCalendar(const std::string& text, const Clock& clock,
                          const std::string& localZone);

// Takes out the item's open-file and power actions, and says so in its notes.
void dropActions(ImportedItem& item);
