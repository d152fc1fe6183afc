#pragma once
// What reading any text as a calendar file must keep to: every reminder it gives fits the
// reminder file, and writing those reminders out and reading them back gives the same ones.
// Shared by the fuzz target and the unit test that replays its corpus.

#include "calendar/CalendarExport.h"
#include "calendar/CalendarImport.h"
#include "core/Clock.h"
#include "core/ReminderRepository.h"
#include "core/Utf8.h"

#include <chrono>
#include <string>

namespace calendar_round_trip {

// A clock one hour ahead of UTC all year, at 9 December 2026 08:00 UTC.
class FixedZoneClock final : public Clock {
public:
    ClockReading now() const override {
        const UtcInstant utc{makeMoment(2026, 12, 9, 8).time_since_epoch()};
        return {utc, localMoment(utc), {}};
    }
    Moment localMoment(UtcInstant t) const override {
        return Moment{t.time_since_epoch() + std::chrono::hours{1}};
    }
};

inline constexpr const char* Zone = "Etc/GMT-1";

inline std::string differs(const Reminder& a, const Reminder& b) {
    using namespace std::chrono;
    const bool repeats = !a.afterStart && a.kind != ScheduleKind::Once;
    if (repeats ? a.moment - floor<days>(a.moment) != b.moment - floor<days>(b.moment)
                : a.moment != b.moment)
        return "the time";
    if (a.kind != b.kind || a.monthDay != b.monthDay || a.days != b.days)
        return "the schedule";
    if (a.message != b.message || a.soundPath != b.soundPath || a.openPath != b.openPath)
        return "a text";
    if (a.showAlert != b.showAlert || a.flashTray != b.flashTray || a.playSound != b.playSound ||
        a.openFile != b.openFile || a.click != b.click || a.afterStart != b.afterStart ||
        a.minutesAfterStart != b.minutesAfterStart || a.power != b.power ||
        a.powerAction != b.powerAction)
        return "a choice";
    return {};
}

// Empty, or what went wrong.
inline std::string failure(const std::string& text) {
    const FixedZoneClock clock;
    const CalendarRead read = readCalendar(text, clock, Zone);
    std::vector<CalendarEntry> entries;
    for (const ImportedItem& item : read.items) {
        if (const std::string why = whyReminderDoesNotFit(item.reminder); !why.empty())
            return "an imported reminder does not fit: " + why;
        if (!isUtf8(item.reminder.message) || !isUtf8(item.label))
            return "an imported text is not UTF-8";
        entries.push_back(
            {item.reminder, item.uid.empty() ? "x" + std::to_string(entries.size()) : item.uid});
    }
    if (entries.empty())
        return {};
    const ClockReading now = clock.now();
    const CalendarExport exported =
        exportCalendar(entries, {Zone, localZoneRules(clock, now.utc)}, now.utc, now.local);
    const CalendarRead again = readCalendar(exported.text, clock, Zone);
    if (!again.status || again.items.size() + exported.skipped.size() != entries.size() ||
        !again.skipped.empty())
        return "the reminders written out were not all read back: " +
               (again.skipped.empty() ? again.status.error : again.skipped.front());
    // The file holds the entries in their order, less those the export left out: each one read
    // back is matched to its entry by UID.
    std::size_t next = 0;
    for (const ImportedItem& item : again.items) {
        while (next < entries.size() && entries[next].uid != item.uid)
            ++next;
        if (next == entries.size())
            return "a reminder came back with a UID it was not written with: " + item.uid;
        if (const std::string what = differs(item.reminder, entries[next].reminder); !what.empty())
            return "reminder " + std::to_string(next) + " came back with another " + what;
        ++next;
    }
    return {};
}

} // namespace calendar_round_trip
