/*
 * Exports reminders to iCalendar text under a fixed Berlin zone and clock, then checks the text
 * three ways. Reading it back with the program's importer must give equal reminders. The raw text
 * must hold the lines other programs expect. The libical expansion of each written rule must land
 * on the same dates that nextOccurrence computes. Further tests cover reading in another zone and
 * a reminder that cannot be exported. EveryKind supplies the shared input, including monthly days
 * that shorter months lack.
 */
#include "calendar/CalendarExport.h"
#include "calendar/CalendarImport.h"
#include "core/Occurrence.h"
#include "tests/calendar/Describe.h"
#include "tests/support/FakeClock.h"
#include "tests/support/ZoneScope.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <libical/ical.h>

using ::testing::HasSubstr;
using ::testing::Not;
using namespace std::chrono;

namespace {

// Reads the given fields as UTC wall time, so Utc(2028, 2, 10, 9) is 09:00 UTC.
UtcInstant Utc(int y, int mo, int d, int h, int mi = 0) {
    return UtcInstant{makeMoment(y, mo, d, h, mi).time_since_epoch()};
}

// Only showAlert is set here; each test adds any other action to its own copy.
Reminder Scheduled(ScheduleKind kind, Moment moment, const std::string& message) {
    Reminder r;
    r.kind = kind;
    r.moment = moment;
    r.message = message;
    r.showAlert = true;
    return r;
}

// Everything a reminder keeps, apart from its number and creation, and the date of a
// repeating reminder, which only its time of day counts for.
void ExpectSame(const Reminder& got, const Reminder& want) {
    SCOPED_TRACE(want.message);
    EXPECT_EQ(Describe(got), Describe(want));
    // Once and after-start reminders must keep their whole moment. Repeating ones keep only the
    // time past midnight, because export moves their start to a first occurrence from today: a
    // weekly 06:15 on 1 January 2020 comes back on 12 February 2028, still 06:15.
    if (want.kind == ScheduleKind::Once || want.afterStart)
        EXPECT_EQ(got.moment, want.moment);
    else
        EXPECT_EQ(got.moment - floor<days>(got.moment), want.moment - floor<days>(want.moment));
    EXPECT_EQ(got.kind, want.kind);
    EXPECT_EQ(got.monthDay, want.monthDay);
    EXPECT_EQ(got.days, want.days);
    EXPECT_EQ(got.message, want.message);
    EXPECT_EQ(got.soundPath, want.soundPath);
    EXPECT_EQ(got.openPath, want.openPath);
    EXPECT_EQ(got.showAlert, want.showAlert);
    EXPECT_EQ(got.flashTray, want.flashTray);
    EXPECT_EQ(got.playSound, want.playSound);
    EXPECT_EQ(got.openFile, want.openFile);
    EXPECT_EQ(got.click, want.click);
    EXPECT_EQ(got.afterStart, want.afterStart);
    EXPECT_EQ(got.minutesAfterStart, want.minutesAfterStart);
    EXPECT_EQ(got.power, want.power);
    EXPECT_EQ(got.powerAction, want.powerAction);
}

// Exports in Berlin on 10 February 2028, ahead of a leap February's end.
struct CalendarExportTest : ::testing::Test {
    // Declared before the clock, so the zone is in place when the clock is built; the clock then
    // stands at 09:00 UTC, which is 10:00 in Berlin.
    ZoneScope zone{"Europe/Berlin"};
    FakeClock clock = FakeClock::inZone(Utc(2028, 2, 10, 9));

    // The zone rules are taken from the clock at the current instant, and the same instant is
    // passed as both the UTC and the local now.
    CalendarExport Export(const std::vector<Reminder>& reminders) {
        std::vector<CalendarEntry> entries;
        for (const Reminder& r : reminders)
            entries.push_back({r, "uid-" + std::to_string(entries.size())});
        const ClockReading now = clock.now();
        return exportCalendar(entries, {"Europe/Berlin", localZoneRules(clock, now.utc)}, now.utc,
                              now.local);
    }

    // The order matters: the round-trip test checks the last two entries by position, and the rule
    // test pairs events with reminders by index.
    std::vector<Reminder> EveryKind() {
        std::vector<Reminder> all;
        // 02:30 on 26 March 2028 falls in the hour Berlin skips that night, yet it must come back
        // unchanged. The message holds semicolons, commas, quotes and a newline, all of which
        // calendar text must escape.
        Reminder once = Scheduled(ScheduleKind::Once, makeMoment(2028, 3, 26, 2, 30),
                                  "Заплатить; налог, \"срочно\"\nи позвонить");
        once.flashTray = true;
        once.playSound = true;
        // The comma, spaces, semicolon and percent sign must be percent-encoded in the ATTACH URI,
        // as the next test checks.
        once.soundPath = "/home/user/Sounds/bell, loud; 100%.wav";
        all.push_back(once);
        Reminder weekly = Scheduled(ScheduleKind::Weekly, makeMoment(2020, 1, 1, 6, 15), "gym");
        weekly.days = {false, true, false, false, false, true, false};
        weekly.click = true;
        // A weekly reminder still carries a monthDay, and ExpectSame requires it back unchanged.
        weekly.monthDay = 12;
        all.push_back(weekly);
        // Days 29, 30 and 31 are the days some months lack; days 1, 15 and 28 exist in every month
        // and map to a plain BYMONTHDAY.
        for (const int day : {1, 15, 28, 29, 30, 31}) {
            Reminder monthly = Scheduled(ScheduleKind::Monthly, makeMoment(2020, 1, 1, 23, 45),
                                         "day " + std::to_string(day));
            monthly.monthDay = static_cast<std::uint16_t>(day);
            // A monthly schedule does not use days, but ExpectSame compares them, so this Sunday
            // flag must survive the round trip too.
            monthly.days[6] = true;
            all.push_back(monthly);
        }
        Reminder after = Scheduled(ScheduleKind::Weekly, makeMoment(2021, 5, 6, 7, 8), "tea");
        after.afterStart = true;
        after.minutesAfterStart = 90;
        after.days[2] = true;
        // created is the one field ExpectSame leaves out. Its date and time to the second appear
        // as the event's DTSTART in the next test (20271103T140509), without the 120 ms.
        after.created = makeMoment(2027, 11, 3, 14, 5, 9, 120);
        // This reminder opens a file and the next one switches the machine off; on reading, these
        // two are the ones expected to ask for actions.
        after.showAlert = false;
        after.openFile = true;
        after.openPath = "/home/user/notes/tea.txt";
        all.push_back(after);
        Reminder power = Scheduled(ScheduleKind::Once, makeMoment(2028, 12, 31, 23, 59), "off");
        power.power = true;
        power.powerAction = PowerAction::PowerOff;
        all.push_back(power);
        return all;
    }
};

} // namespace

TEST_F(CalendarExportTest, ExportThenImportGivesTheSameRemindersOfEveryKind) {
    const std::vector<Reminder> all = EveryKind();
    const CalendarExport exported = Export(all);
    EXPECT_TRUE(exported.skipped.empty());
    // The text is read with the same clock and zone name it was written with.
    const CalendarRead read = readCalendar(exported.text, clock, "Europe/Berlin");
    ASSERT_TRUE(read.status.ok()) << read.status.error;
    ASSERT_EQ(read.items.size(), all.size()) << exported.text;
    for (std::size_t i = 0; i < all.size(); ++i) {
        ExpectSame(read.items[i].reminder, all[i]);
        EXPECT_EQ(read.items[i].uid, "uid-" + std::to_string(i));
        EXPECT_TRUE(read.items[i].notes.empty());
    }
    // all.size() - 2 is the reminder that opens a file, and back() is the power-off one.
    EXPECT_TRUE(read.items[all.size() - 2].asksForActions);
    EXPECT_TRUE(read.items.back().asksForActions);
}

// What other programs read: the rules of the month's end, the start of a repeating reminder
// on its first day from today, the zone, the alarms, and lines of CRLF at most 75 octets.
TEST_F(CalendarExportTest, WritesTheRulesOtherProgramsRead) {
    const std::string text = Export(EveryKind()).text;
    // Day 29 is written as the last of 28 and 29, day 30 as the last of 28 to 30, and day 31 as
    // the month's last day (-1). Each of these falls on the month's final day when the month is
    // shorter.
    for (const char* line :
         {"RRULE:FREQ=WEEKLY;BYDAY=TU,SA\r\n", "RRULE:FREQ=MONTHLY;BYMONTHDAY=28\r\n",
          "RRULE:FREQ=MONTHLY;BYMONTHDAY=28,29;BYSETPOS=-1\r\n",
          "RRULE:FREQ=MONTHLY;BYMONTHDAY=28,29,30;BYSETPOS=-1\r\n",
          "RRULE:FREQ=MONTHLY;BYMONTHDAY=-1\r\n",
          // Saturday 12 February is the first Tuesday or Saturday from Thursday the 10th.
          "DTSTART;TZID=Europe/Berlin:20280212T061500\r\n",
          // The 30th and the 31st fall on the 29th this February.
          "DTSTART;TZID=Europe/Berlin:20280229T234500\r\n", "X-CHIMEWELL-AFTER-START:PT90M\r\n",
          "DTSTART;TZID=Europe/Berlin:20271103T140509\r\n", "TZID:Europe/Berlin\r\n",
          "RRULE:FREQ=YEARLY;BYDAY=-1SU;BYMONTH=3\r\n", "ACTION:AUDIO\r\n",
          "ATTACH:file:///home/user/Sounds/bell%2C%20loud%3B%20100%25.wav\r\n", "TRIGGER:PT0S\r\n"})
        EXPECT_THAT(text, HasSubstr(line));
    // A plain BYMONTHDAY of 29, 30 or 31 would skip shorter months, so none may appear. The
    // trailing \r keeps a rule such as 28,29;BYSETPOS=-1 from matching.
    for (const char* bare : {"BYMONTHDAY=29\r", "BYMONTHDAY=30\r", "BYMONTHDAY=31\r"})
        EXPECT_THAT(text, Not(HasSubstr(bare)));
    // Walks the text line by line: each line's content before its CRLF must be at most 75 octets.
    // The loop ends with start equal to the text's size only when nothing follows the last CRLF.
    std::size_t start = 0;
    for (std::size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
        EXPECT_LE(end - start, 75u) << text.substr(start, end - start);
    EXPECT_EQ(start, text.size()) << "every line ends in CRLF";
}

// The rules written repeat on the days the program's schedules do, by libical's own
// expansion, across the leap February and the months of 30 and 31 days after it.
TEST_F(CalendarExportTest, TheRulesWrittenRepeatOnTheProgramsDays) {
    const std::vector<Reminder> all = EveryKind();
    const CalendarExport exported = Export(all);
    // Parsed by libical itself rather than by the program's own reader, so the rules are checked
    // as another program would expand them.
    icalcomponent* calendar = icalparser_parse_string(exported.text.c_str());
    ASSERT_NE(calendar, nullptr);
    std::size_t i = 0;
    // Events are paired with reminders by position, and i counts every event, so the final check
    // shows exactly one event per reminder.
    for (icalcomponent* e = icalcomponent_get_first_component(calendar, ICAL_VEVENT_COMPONENT); e;
         e = icalcomponent_get_next_component(calendar, ICAL_VEVENT_COMPONENT), ++i) {
        const Reminder& r = all.at(i);
        icalproperty* rrule = icalcomponent_get_first_property(e, ICAL_RRULE_PROPERTY);
        // Events without RRULE are not expanded here, but they are still counted.
        if (!rrule)
            continue;
        SCOPED_TRACE(r.message);
        icaltimetype start =
            icalproperty_get_dtstart(icalcomponent_get_first_property(e, ICAL_DTSTART_PROPERTY));
        icalrecur_iterator* it = icalrecur_iterator_new(icalproperty_get_rrule(rrule), start);
        // previous sits 1 ms before 10 February begins, so the first expected occurrence is the
        // first one from that day. That matches the DTSTART the export wrote.
        Moment previous = makeMoment(2028, 2, 10) - milliseconds{1};
        // Sixteen occurrences of a monthly rule span more than a year, crossing 29 February and
        // months of 30 and 31 days. Each expected occurrence becomes the starting point for the
        // next.
        for (int n = 0; n < 16; ++n) {
            const icaltimetype t = icalrecur_iterator_next(it);
            const Moment expected = nextOccurrence(r.kind, r.monthDay, r.moment, r.days, previous);
            // libical's fields are in the event's TZID, Berlin, so they are rebuilt as a local
            // Moment for the comparison.
            EXPECT_EQ(makeMoment(t.year, t.month, t.day, t.hour, t.minute), expected) << n;
            previous = expected;
        }
        icalrecur_iterator_free(it);
    }
    EXPECT_EQ(i, all.size());
    icalcomponent_free(calendar);
}

// Read in another zone, the times are those of the same instants there.
TEST_F(CalendarExportTest, AnotherZoneReadsTheTimesThroughTheZoneWritten) {
    const CalendarExport exported =
        Export({Scheduled(ScheduleKind::Once, makeMoment(2028, 7, 1, 12, 0), "summer"),
                Scheduled(ScheduleKind::Once, makeMoment(2028, 12, 1, 12, 0), "winter")});
    // The zone switches only after the export, so the text still names Europe/Berlin and reading
    // must convert through that zone.
    ZoneScope newYork("America/New_York");
    const FakeClock there = FakeClock::inZone(Utc(2028, 2, 10, 9));
    const CalendarRead read = readCalendar(exported.text, there, "America/New_York");
    ASSERT_EQ(read.items.size(), 2u);
    // 12:00 in Berlin in summer (UTC+2) is 10:00 UTC, which is 06:00 in New York (UTC-4). In
    // winter, 12:00 (UTC+1) is 11:00 UTC, again 06:00 (UTC-5).
    EXPECT_EQ(read.items[0].reminder.moment, makeMoment(2028, 7, 1, 6, 0));
    EXPECT_EQ(read.items[1].reminder.moment, makeMoment(2028, 12, 1, 6, 0));
}

TEST_F(CalendarExportTest, AWeeklyReminderWithoutDaysIsLeftOutWithItsReason) {
    // A weekly reminder with no days set.
    const CalendarExport exported =
        Export({Scheduled(ScheduleKind::Weekly, makeMoment(2028, 1, 1, 8), "never")});
    // Exactly one reason is recorded, and no event at all is written.
    EXPECT_THAT(exported.skipped, ::testing::ElementsAre(HasSubstr("without days")));
    EXPECT_THAT(exported.text, Not(HasSubstr("BEGIN:VEVENT")));
}
