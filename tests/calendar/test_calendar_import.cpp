/*
 * Reads calendar text from fixture files and inline snippets, in a fixed Berlin zone on 9 December
 * 2026. The tests check which events become reminders, how alarms move their times, and which are
 * left out with what reason. They also check the notes that come with each item. Imported turns
 * every item into a label and a Describe line, so a whole file compares as one list. Other tests
 * cover actions held back until dropActions, whole-file refusal of text that is no calendar or not
 * UTF-8, and exact mapping of repeat rules. A final test replays the fuzz corpus through a read,
 * write and read-again round trip.
 */
#include "calendar/CalendarImport.h"
#include "tests/calendar/Describe.h"
#include "tests/fuzz/CalendarRoundTrip.h"
#include "tests/support/FakeClock.h"
#include "tests/support/ReadAll.h"
#include "tests/support/ZoneScope.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace {

// Reads the given fields as UTC wall time, so Utc(2026, 12, 9, 8) is 08:00 UTC, 09:00 in Berlin.
UtcInstant Utc(int y, int mo, int d, int h, int mi = 0) {
    return UtcInstant{makeMoment(y, mo, d, h, mi).time_since_epoch()};
}

// Files are read in Berlin, on 9 December 2026.
struct CalendarImportTest : ::testing::Test {
    // Declared before the clock, so the zone is in place when the clock is built.
    ZoneScope zone{"Europe/Berlin"};
    FakeClock clock = FakeClock::inZone(Utc(2026, 12, 9, 8));

    CalendarRead Read(const std::string& text) {
        return readCalendar(text, clock, "Europe/Berlin");
    }
    CalendarRead ReadFixture(const std::string& name) {
        // The fixtures directory comes from a build-time macro. An empty result fails here but is
        // still read, and the caller's status check then fails as well.
        const std::string text = ReadAll(CHIMEWELL_CALENDAR_FIXTURES "/" + name);
        EXPECT_FALSE(text.empty()) << name;
        return Read(text);
    }
    static std::vector<std::string> Imported(const CalendarRead& read) {
        std::vector<std::string> lines;
        // Labels arrive already quoted, as the expected lists show, e.g. "\"Pay the rent\":
        // monthly 14 23:30".
        for (const ImportedItem& item : read.items)
            lines.push_back(item.label + ": " + Describe(item.reminder));
        return lines;
    }
    // Returns the first item whose label matches exactly.
    static const ImportedItem& Item(const CalendarRead& read, const std::string& label) {
        const auto it = std::find_if(read.items.begin(), read.items.end(),
                                     [&](const ImportedItem& i) { return i.label == label; });
        EXPECT_NE(it, read.items.end()) << label;
        return *it;
    }
};

} // namespace

// What each fixture gives: the events that map exactly, moved by their alarms and taken into
// local time, and every other one left out with its reason.
TEST_F(CalendarImportTest, FilesOfOtherProgramsGiveTheRemindersThatMatchAndSayWhyNotTheRest) {
    // Both lists are compared in file order. Each skipped entry is the event's quoted label
    // followed by the reason it was left out.
    const struct {
        const char* file;
        std::vector<std::string> imported;
        std::vector<std::string> skipped;
    } cases[] = {
        {"thunderbird.ics",
         {"\"Team stand-up\": weekly MO,WE,FR 07:45",
          "\"Christmas Eve dinner\": once 2026-12-24 17:30",
          // 00:30 on the 15th less an hour: 23:30 on the 14th.
          "\"Pay the rent\": monthly 14 23:30"},
         {"\"Physiotherapy\": it repeats a set number of times (COUNT)"}},
        {"google.ics",
         {// 14:30 UTC is 15:30 in Berlin, less ten minutes.
          "\"Quarterly review\": once 2027-01-15 15:20",
          // 09:00 in New York is 15:00 in Berlin.
          "\"Call with the New York office\": weekly TU 15:00",
          // All-day: at 09:00.
          "\"Passport renewal\": once 2027-03-02 09:00"},
         {"\"Call with the New York office (moved)\": it changes one occurrence of a repeating "
          "event",
          "\"Anna's birthday\": it repeats yearly",
          "\"Spanish course\": it repeats until a date (UNTIL)"}},
        {"kalarm.ics",
         {"\"Water the plants\": weekly MO,TU,WE,TH,FR,SA,SU 19:00",
          "\"Send the invoices\": monthly 31 10:00"},
         {"\"Take the bins out\": it repeats every 2 periods (INTERVAL)",
          "\"Club evening\": it repeats on a weekday of the month (BYDAY with a number)",
          "\"Vitamins\": it leaves out dates of its repeats (EXDATE)"}},
        {"rfc5545-shapes.ics",
         {// 23:59 UTC on 31 May is 01:59 on 1 June in Berlin, less a day.
          "\"Submit the tax return\": once 2027-05-31 01:59",
          "\"Check the meter\": monthly 30 18:00",
          // Ten minutes before the end of a two and a half hour concert.
          "\"Concert ends\": once 2026-12-19 22:20",
          "\"A summary far longer than the hundred characters a reminder's message can hold, so "
          "it is cut where t\": once 2026-12-20 12:00"},
         {"\"Tidy the cellar some day\": it has no due time",
          "\"Back up the photos\": it repeats on day 31 of the month, which shorter months do "
          "not have",
          "\"Dentist\": it is cancelled",
          "\"Webinar\": its time zone \"Pacific/Nowhere\" is not described in the file"}},
        {"chimewell-actions.ics",
         {"\"Start the backup\": once 2026-12-10 22:00",
          "\"Night shutdown\": weekly MO,TU,WE,TH,FR 23:30"},
         {}},
    };
    // Every file must be read as a whole even where some of its events are left out; left-out
    // events show up in skipped, not in status.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const CalendarRead read = ReadFixture(c.file);
        ASSERT_TRUE(read.status.ok()) << read.status.error;
        EXPECT_EQ(Imported(read), c.imported);
        EXPECT_EQ(read.skipped, c.skipped);
    }
}

TEST_F(CalendarImportTest, AlarmsSoundsAndZonesCarryOverAndAreReported) {
    const CalendarRead kalarm = ReadFixture("kalarm.ics");
    // An audio alarm pointing at a local file carries over as playSound with that path, next to
    // the display alert.
    const Reminder& plants = Item(kalarm, "\"Water the plants\"").reminder;
    EXPECT_TRUE(plants.showAlert);
    EXPECT_TRUE(plants.playSound);
    EXPECT_EQ(plants.soundPath, "/usr/share/sounds/freedesktop/stereo/bell ring.wav");
    // The event's UID is kept as the item's uid without change.
    EXPECT_EQ(Item(kalarm, "\"Water the plants\"").uid, "KAlarm-1969284177.1012");

    // A sound that is no local file: the click instead.
    const CalendarRead rfc = ReadFixture("rfc5545-shapes.ics");
    const Reminder& tax = Item(rfc, "\"Submit the tax return\"").reminder;
    EXPECT_FALSE(tax.playSound);
    EXPECT_TRUE(tax.click);
    EXPECT_THAT(Item(rfc, "\"A summary far longer than the hundred characters a reminder's "
                          "message can hold, so it is cut where t\"")
                    .notes,
                ElementsAre("its summary was cut to 100 characters"));

    const CalendarRead google = ReadFixture("google.ics");
    // An event timed in a zone other than the reading one gets a note naming that zone; the
    // UTC-timed review gets none.
    EXPECT_THAT(Item(google, "\"Call with the New York office\"").notes,
                ElementsAre(HasSubstr("zone America/New_York")));
    EXPECT_TRUE(Item(google, "\"Quarterly review\"").notes.empty());
}

TEST_F(CalendarImportTest, OpeningFilesAndSwitchingOffAreHeldBackUntilAllowed) {
    // Not const, because dropActions changes the items in place.
    CalendarRead read = ReadFixture("chimewell-actions.ics");
    ImportedItem& backup = read.items.at(0);
    ImportedItem& shutdown = read.items.at(1);
    EXPECT_TRUE(backup.asksForActions);
    EXPECT_TRUE(backup.reminder.openFile);
    EXPECT_EQ(backup.reminder.openPath, "/home/user/bin/backup.sh");
    EXPECT_TRUE(shutdown.asksForActions);
    EXPECT_TRUE(shutdown.reminder.power);
    EXPECT_EQ(shutdown.reminder.powerAction, PowerAction::PowerOff);

    // Once the actions are dropped, the file path is cleared as well as the flag, and the shutdown
    // item gets a note containing "without".
    dropActions(backup);
    dropActions(shutdown);
    EXPECT_FALSE(backup.reminder.openFile);
    EXPECT_TRUE(backup.reminder.openPath.empty());
    EXPECT_FALSE(shutdown.reminder.power);
    EXPECT_THAT(shutdown.notes, ElementsAre(HasSubstr("without")));
}

TEST_F(CalendarImportTest, TextThatIsNoCalendarOrNoUtf8IsRefusedWhole) {
    for (const std::string& text :
         {std::string("BEGIN:VCALENDAR\r\nSUMMARY:caf\xE9\r\nEND:VCALENDAR\r\n"),
          std::string("hello"), std::string()}) {
        SCOPED_TRACE(text);
        const CalendarRead read = Read(text);
        EXPECT_FALSE(read.status.ok());
        EXPECT_TRUE(read.items.empty());
    }
}

// Rules that match a schedule only in some forms; the rest is left out, never changed.
TEST_F(CalendarImportTest, RepeatRulesMapOnlyWhereTheyMatchExactly) {
    // Examples: plain FREQ=WEEKLY takes DTSTART's weekday, a Wednesday on 9 December 2026. Day 31
    // alone would skip short months and is left out; the last of days 28 to 31 maps to "monthly
    // 31". An alarm an hour before 00:30 on the 1st falls on the previous month's last day, so it
    // gives "monthly 31". An hour before 00:30 on the last day lands on a day no schedule can
    // name.
    const struct {
        const char* start;
        const char* rule;
        const char* alarm; // trigger, or empty
        const char* gives; // a schedule, or the reason it is left out
    } cases[] = {
        {"20261207T080000", "FREQ=DAILY;BYDAY=MO,TU,WE,TH,FR", "", "weekly MO,TU,WE,TH,FR 08:00"},
        {"20261209T080000", "FREQ=WEEKLY", "", "weekly WE 08:00"},
        {"20261215T080000", "FREQ=MONTHLY", "", "monthly 15 08:00"},
        {"20261231T080000", "FREQ=MONTHLY", "", "day 31 of the month"},
        {"20261231T080000", "FREQ=MONTHLY;BYMONTHDAY=28,29,30,31;BYSETPOS=-1", "",
         "monthly 31 08:00"},
        {"20261229T080000", "FREQ=MONTHLY;BYMONTHDAY=28,29;BYSETPOS=-1", "", "monthly 29 08:00"},
        {"20261229T080000", "FREQ=MONTHLY;BYMONTHDAY=29", "", "day 29 of the month"},
        {"20261229T080000", "FREQ=MONTHLY;BYMONTHDAY=1,15", "", "no reminder can"},
        {"20261209T080000", "FREQ=HOURLY", "", "more often than daily"},
        {"20261209T080000", "FREQ=DAILY;BYHOUR=8,20", "", "picks hours"},
        // An alarm that crosses midnight moves the days with it where that is exact.
        {"20261207T003000", "FREQ=WEEKLY;BYDAY=MO,SU", "-PT1H", "weekly SA,SU 23:30"},
        {"20261201T003000", "FREQ=MONTHLY;BYMONTHDAY=1", "-PT1H", "monthly 31 23:30"},
        {"20261202T003000", "FREQ=MONTHLY;BYMONTHDAY=2", "-PT1H", "monthly 1 23:30"},
        {"20261231T003000", "FREQ=MONTHLY;BYMONTHDAY=-1", "-PT1H", "another day"},
        {"20261210T230000", "FREQ=MONTHLY;BYMONTHDAY=10", "PT2H", "monthly 11 01:00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.rule) + " " + c.alarm);
        std::string text = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//test//EN\r\n"
                           "BEGIN:VEVENT\r\nUID:x\r\nSUMMARY:s\r\nDTSTART:" +
                           std::string(c.start) + "\r\nRRULE:" + c.rule + "\r\n";
        // An empty trigger means the event gets no VALARM.
        if (*c.alarm)
            text += "BEGIN:VALARM\r\nACTION:DISPLAY\r\nDESCRIPTION:s\r\nTRIGGER:" +
                    std::string(c.alarm) + "\r\nEND:VALARM\r\n";
        text += "END:VEVENT\r\nEND:VCALENDAR\r\n";
        const CalendarRead read = Read(text);
        ASSERT_TRUE(read.status.ok());
        // One item means the event was imported and must describe exactly; otherwise gives must
        // appear in the single skip reason.
        if (read.items.size() == 1)
            EXPECT_EQ(Describe(read.items[0].reminder), c.gives);
        else
            EXPECT_THAT(read.skipped, ElementsAre(HasSubstr(c.gives)));
    }
}

// The files the fuzzer starts from and those it found: each read, written back and read
// again gives the same reminders.
TEST(CalendarFuzzCorpus, ReadsWritesAndReadsBackTheSame) {
    int replayed = 0;
    // Both directories come from build-time macros. A missing one is passed over, but at least one
    // file must be replayed overall, so the test cannot pass on nothing.
    for (const char* where :
         {CHIMEWELL_FUZZ_CORPUS "/calendar", CHIMEWELL_FUZZ_FINDINGS "/calendar"}) {
        if (!std::filesystem::exists(where))
            continue;
        for (const auto& entry : std::filesystem::directory_iterator(where)) {
            SCOPED_TRACE(entry.path().filename().string());
            // failure must return no text, meaning it found no difference between the first and
            // second reading.
            EXPECT_EQ(calendar_round_trip::failure(ReadAll(entry.path().string())), "");
            ++replayed;
        }
    }
    EXPECT_GT(replayed, 0);
}
