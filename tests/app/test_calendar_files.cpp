/*
 * Tests CalendarFiles, which imports .ics files into a Reminders object kept in a file under a
 * temporary folder and exports them again, all in Berlin time with a fake clock. The fixture's
 * Open rebuilds both objects on the file, so a check made after it sees what reached the file, not
 * what one object kept in memory. The tests check the import report's counts, skipped items and
 * notes, that calendar UIDs are kept and dropped, an export read back, the gating of actions,
 * reminders open in an editor, and files that cannot be read.
 */
#include "app/CalendarFiles.h"
#include "app/Reminders.h"

#include "tests/support/FakeClock.h"
#include "tests/support/ReadAll.h"
#include "tests/support/TempHome.h"
#include "tests/support/ZoneScope.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace {

// The fixtures' folder, given at build time by the CHIMEWELL_CALENDAR_FIXTURES definition.
const std::string Fixtures = CHIMEWELL_CALENDAR_FIXTURES;

// The reminders of a real file in Berlin, with calendar files in and out of them.
struct CalendarFilesTest : ::testing::Test {
    ZoneScope zone{"Europe/Berlin"};
    std::string folder = MakeTempFolder("calendar");
    std::string path = folder + "/things.mln";
    // Starts at makeMoment(2026, 12, 9, 8), taken as a UTC instant; one test moves it on by 30
    // hours.
    FakeClock clock = FakeClock::inZone(UtcInstant{makeMoment(2026, 12, 9, 8).time_since_epoch()});
    std::unique_ptr<Reminders> reminders;
    std::unique_ptr<CalendarFiles> files;

    void SetUp() override { Open(); }
    // Reads the file afresh, as the next run does.
    void Open() {
        if (reminders)
            reminders->flush();
        // The CalendarFiles is dropped before the Reminders it was built on is replaced.
        files.reset();
        reminders = std::make_unique<Reminders>(clock, std::make_unique<SqliteReminderStore>());
        reminders->setFilePath(path);
        reminders->load();
        // A failed ASSERT here returns only from Open, not from the calling test.
        ASSERT_TRUE(reminders->waitForFile());
        ASSERT_TRUE(reminders->isLoaded());
        files = std::make_unique<CalendarFiles>(*reminders);
    }
    // The messages in the order all() gives them, for comparing whole tables.
    std::vector<std::string> Messages() const {
        std::vector<std::string> messages;
        for (const Reminder& r : reminders->all())
            messages.push_back(r.message);
        return messages;
    }
};

} // namespace

// The fixture holds four events: three come in, and one that repeats a set number of times is
// skipped, with its reason in the report's text.
TEST_F(CalendarFilesTest, ImportingAgainUpdatesByUidAndTheUidsStayInTheFile) {
    const CalendarImportReport first = files->importFrom(Fixtures + "/thunderbird.ics");
    ASSERT_TRUE(first.status.ok()) << first.status.error;
    EXPECT_EQ(first.text(), "Imported 3, updated 0, skipped 1\n"
                            "\"Physiotherapy\": it repeats a set number of times (COUNT)");
    const std::int32_t standUp = reminders->all().at(0).number;
    const Moment created = reminders->all().at(0).created;

    // Moving the clock 30 hours on means that an update that rewrote created would show a new
    // moment, which the check below on created would catch.
    clock.setUtc(clock.now().utc + std::chrono::hours{30});
    Open();
    EXPECT_EQ(reminders->numberOfCalendarUid("6f1c2d9e-4b7a-4c1e-9a55-0d3e1f2a7b10"), standUp);
    const CalendarImportReport again = files->importFrom(Fixtures + "/thunderbird.ics");
    EXPECT_EQ(again.imported, 0);
    // Every event matches a stored UID, so nothing is added.
    EXPECT_EQ(again.updated, 3);
    Open();
    EXPECT_EQ(Messages(),
              (std::vector<std::string>{"Team stand-up", "Christmas Eve dinner", "Pay the rent"}));
    EXPECT_EQ(reminders->all().at(0).number, standUp);
    EXPECT_EQ(reminders->all().at(0).created, created);

    // A removed reminder's UID goes with it: the next import adds it anew.
    ASSERT_TRUE(reminders->remove(standUp));
    Open();
    // After the reopen, the removed reminder's UID is gone from the file as well.
    EXPECT_EQ(reminders->numberOfCalendarUid("6f1c2d9e-4b7a-4c1e-9a55-0d3e1f2a7b10"), std::nullopt);
    EXPECT_EQ(files->importFrom(Fixtures + "/thunderbird.ics").imported, 1);
}

TEST_F(CalendarFilesTest, AnExportReadBackUpdatesItsOwnRemindersAndFillsAnEmptyTable) {
    ASSERT_TRUE(files->importFrom(Fixtures + "/kalarm.ics").status.ok());
    Reminder own;
    own.message = "own";
    own.kind = ScheduleKind::Monthly;
    own.monthDay = 30;
    own.moment = makeMoment(2026, 1, 1, 7, 0);
    // A reminder with no calendar origin, on day 30 of each month. The export must carry it and
    // bring it back unchanged.
    ASSERT_TRUE(reminders->add(own).ok());
    const std::string exported = folder + "/out.ics";
    {
        std::ofstream old(exported);
        // An existing file at the export path must not make exportTo fail.
        old << "an older file";
    }
    ASSERT_TRUE(files->exportTo(exported).ok());
    EXPECT_THAT(ReadAll(exported), HasSubstr("UID:KAlarm-1969284177.1012\r\n"));

    const CalendarImportReport back = files->importFrom(exported);
    EXPECT_EQ(back.imported, 0);
    // All three rows match the export's UIDs, the reminder made here included, so the table stays
    // at three rows.
    EXPECT_EQ(back.updated, 3);
    EXPECT_EQ(reminders->all().size(), 3u);

    // A fresh file gives an empty table, so the same export is added in full.
    path = folder + "/empty.mln";
    Open();
    const CalendarImportReport fresh = files->importFrom(exported);
    EXPECT_EQ(fresh.imported, 3);
    EXPECT_TRUE(fresh.skipped.empty());
    EXPECT_EQ(Messages(),
              (std::vector<std::string>{"Water the plants", "Send the invoices", "own"}));
    EXPECT_EQ(reminders->all().at(2).monthDay, 30);
}

TEST_F(CalendarFilesTest, ActionsComeInOnlyWhenAllowedOrAnsweredYes) {
    int asked = 0;
    CalendarImportOptions options;
    options.askForActions = [&asked] {
        ++asked;
        return false;
    };
    options.dryRun = true;
    // A dry run reports what it would import but neither stores anything nor asks about actions.
    CalendarImportReport report = files->importFrom(Fixtures + "/chimewell-actions.ics", options);
    EXPECT_EQ(report.imported, 2);
    EXPECT_TRUE(reminders->all().empty()) << "a dry run changes nothing";
    EXPECT_EQ(asked, 0);

    options.dryRun = false;
    report = files->importFrom(Fixtures + "/chimewell-actions.ics", options);
    // The question comes once for the whole file. Answered no, both reminders come in without
    // their actions, each with a note.
    EXPECT_EQ(asked, 1);
    EXPECT_THAT(report.notes, ElementsAre(HasSubstr("without opening a file"),
                                          HasSubstr("without opening a file")));
    for (const Reminder& r : reminders->all()) {
        EXPECT_FALSE(r.openFile);
        EXPECT_FALSE(r.power);
    }

    options.askForActions = [] { return true; };
    report = files->importFrom(Fixtures + "/chimewell-actions.ics", options);
    // Answering yes updates the two rows already there and gives them their actions.
    EXPECT_EQ(report.updated, 2);
    EXPECT_TRUE(reminders->all().at(0).openFile);
    EXPECT_TRUE(reminders->all().at(1).power);

    options = {};
    // allowActions lets the actions in without a question, and no notes are left.
    options.allowActions = true;
    EXPECT_TRUE(files->importFrom(Fixtures + "/chimewell-actions.ics", options).notes.empty());
}

TEST_F(CalendarFilesTest, AReminderOpenInAnEditorIsLeftAlone) {
    ASSERT_EQ(files->importFrom(Fixtures + "/thunderbird.ics").imported, 3);
    const std::int32_t standUp = reminders->all().at(0).number;
    CalendarImportOptions options;
    options.isBusy = [standUp](std::int32_t n) { return n == standUp; };
    const CalendarImportReport again = files->importFrom(Fixtures + "/thunderbird.ics", options);
    // The busy stand-up is left out of the updates and listed in skipped with its reason.
    EXPECT_EQ(again.updated, 2);
    EXPECT_THAT(again.skipped, ::testing::Contains("\"Team stand-up\": its reminder is open in an "
                                                   "editor"));
}

TEST_F(CalendarFilesTest, AFileThatCannotBeReadChangesNothing) {
    const std::string bad = folder + "/bad.ics";
    {
        std::ofstream out(bad, std::ios::binary);
        // The lone byte after "caf" starts no well-formed UTF-8 sequence.
        out << "BEGIN:VCALENDAR\r\nSUMMARY:caf\xE9\r\nEND:VCALENDAR\r\n";
    }
    for (const std::string& file : {bad, folder + "/missing.ics"}) {
        const CalendarImportReport report = files->importFrom(file);
        EXPECT_FALSE(report.status.ok());
        // Both the unreadable file and the missing one give an error that names the file, and the
        // table stays empty.
        EXPECT_THAT(report.status.error, HasSubstr(file));
    }
    EXPECT_TRUE(reminders->all().empty());
}
