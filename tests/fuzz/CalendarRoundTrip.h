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
    const CalendarZone zone{Zone, localZoneRules(clock, now.utc)};
    const CalendarExport exported = exportCalendar(entries, zone, now.utc, now.local);
    const CalendarRead again = readCalendar(exported.text, clock, Zone);
    if (!again.status || again.items.size() + exported.skipped.size() != entries.size() ||
        !again.skipped.empty())
        return "the reminders written out were not all read back: " +
               (again.skipped.empty() ? again.status.error : again.skipped.front());
    // Each reminder written out alone and read back, so that one the export leaves out does
    // not shift the others.
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const CalendarExport alone = exportCalendar({entries[i]}, zone, now.utc, now.local);
        if (!alone.skipped.empty())
            continue;
        const CalendarRead back = readCalendar(alone.text, clock, Zone);
        if (back.items.size() != 1)
            return "reminder " + std::to_string(i) + " written out alone was not read back";
        if (const std::string what = differs(back.items[0].reminder, entries[i].reminder);
            !what.empty())
            return "reminder " + std::to_string(i) + " came back with another " + what;
    }
    return {};
}

} // namespace calendar_round_trip
