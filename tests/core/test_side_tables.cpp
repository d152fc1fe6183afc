/*
 * Tests side tables that SqliteReminderStore keeps beside the reminders table. Through
 * ReminderRepository, rows are set for one reminder number, written by save, read back by load and
 * dropped when their reminder is deleted. The fixture builds a fresh repository and store on each
 * call and keeps a pointer to that store, so a test can hook a save step and stop it. Other tests
 * write tables with SQLite directly, as another program would, to check that content the store
 * could not write back fails the load and leaves the file unwritable. The program's own
 * calendar_uids and pending_alerts tables are checked for the constraints the file enforces.
 */
#include "core/ReminderRepository.h"
#include "tests/support/ReadAll.h"
#include "tests/support/TempHome.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace {

// A side table of the kind later files keep: a text, a whole number and a real number.
const SideTable Notes{
    "notes",
    {{"uid", SideType::Text, 8}, {"count", SideType::Integer, 0}, {"at", SideType::Real, 0}}};

// The real value is the same in every note, so rows differ only in number, uid and count. Rows go
// in with number 0 and come back carrying their reminder's number, which is why reads compare with
// Note(tea, ...).
SideRow Note(std::int32_t number, std::string uid, std::int64_t count) {
    return {number, {std::move(uid), count, 46000.25}};
}

// Returns SQLite's code for the whole statement list, so a test can expect SQLITE_OK, SQLITE_ERROR
// or SQLITE_CONSTRAINT; the open's own result is not checked.
int Exec(const std::string& path, const std::string& sql) {
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return rc;
}

struct SideTableTest : ::testing::Test {
    std::string path = MakeTempFolder("side") + "/things.mln";
    // Points at the store owned by the repository from the latest Repository() call, and is used
    // only while that repository lives.
    SqliteReminderStore* store = nullptr;

    // Each call makes a store that knows Notes and loads the file, making it when it is missing.
    // Assigning the result to data therefore reads back what the previous repository saved.
    std::unique_ptr<ReminderRepository> Repository() {
        auto s = std::make_unique<SqliteReminderStore>(std::vector<SideTable>{Notes});
        store = s.get();
        auto data = std::make_unique<ReminderRepository>(std::move(s));
        EXPECT_TRUE(data->load(path).ok());
        return data;
    }
    // Saves a new reminder at a fixed moment and returns the number the repository gave it, or -1
    // when the status carries none.
    std::int32_t Add(ReminderRepository& data, const std::string& message) {
        Reminder r;
        r.isNew = true;
        r.message = message;
        const Status saved = data.saveReminder(r, makeMoment(2026, 12, 9, 10, 0));
        EXPECT_TRUE(saved.ok());
        return saved.number.value_or(-1);
    }
};

} // namespace

TEST_F(SideTableTest, RowsAreWrittenReadAndRemovedWithTheirReminder) {
    std::int32_t tea = 0, walk = 0;
    {
        auto data = Repository();
        tea = Add(*data, "tea");
        walk = Add(*data, "walk");
        // The second row holds monostate for uid, a value that is absent, and must read back the
        // same way.
        ASSERT_TRUE(data->setSideRows(0, tea, {Note(0, "a", 1), {0, {std::monostate{}, 2, 0.5}}}));
        ASSERT_TRUE(data->setSideRows(0, walk, {Note(0, "ёжик", -7)}));
        EXPECT_FALSE(data->setSideRows(0, 99, {Note(0, "x", 1)})) << "no such reminder";
        ASSERT_TRUE(data->save(path).ok());
    }
    auto data = Repository();
    EXPECT_EQ(data->sideRows(0, tea),
              (std::vector<SideRow>{Note(tea, "a", 1), {tea, {std::monostate{}, 2, 0.5}}}));
    EXPECT_EQ(data->sideRows(0, walk), std::vector<SideRow>{Note(walk, "ёжик", -7)});

    // A change of the reminder alone keeps its rows; a removal takes them along.
    Reminder changed = *data->reminder(walk);
    changed.message = "walk the dog";
    ASSERT_TRUE(data->saveReminder(changed, makeMoment(2026, 12, 9, 10, 0)).ok());
    ASSERT_TRUE(data->deleteReminder(tea));
    EXPECT_TRUE(data->sideRows(0, tea).empty());
    ASSERT_TRUE(data->save(path).ok());
    data = Repository();
    EXPECT_EQ(data->sideRows(0, walk), std::vector<SideRow>{Note(walk, "ёжик", -7)});
    std::vector<ReminderRow> rows;
    SideRows side;
    // A store used without a repository returns the side rows grouped by side table, just as the
    // file holds them. Only walk's row remaining shows that deleting tea removed its rows from the
    // file too.
    ASSERT_TRUE(SqliteReminderStore({Notes}).load(path, rows, side));
    EXPECT_EQ(side, SideRows{{Note(walk, "ёжик", -7)}}) << "the removed reminder's rows are gone";

    // A file made anew (it was removed meanwhile) carries every row.
    fs::remove(path);
    // With the file gone, this save writes every reminder and side row the repository holds, not
    // only the changes, so the file ends with walk alone.
    ASSERT_TRUE(data->setSideRows(0, walk, {Note(0, "b", 3)}));
    ASSERT_TRUE(data->save(path).ok());
    ASSERT_TRUE(SqliteReminderStore({Notes}).load(path, rows, side));
    EXPECT_EQ(rows.size(), 1u);
    EXPECT_EQ(side, SideRows{{Note(walk, "b", 3)}});
}

TEST_F(SideTableTest, ASaveThatFailsWritesNeitherTheReminderNorItsRows) {
    auto data = Repository();
    const std::int32_t tea = Add(*data, "tea");
    ASSERT_TRUE(data->save(path).ok());
    const std::string before = ReadAll(path);

    Reminder changed = *data->reminder(tea);
    changed.message = "green tea";
    ASSERT_TRUE(data->saveReminder(changed, makeMoment(2026, 12, 9, 10, 0)).ok());
    ASSERT_TRUE(data->setSideRows(0, tea, {Note(0, "a", 1)}));
    // The hook is called at each save step, and a false return stops the save there. Stopping at
    // Commit must leave the file byte for byte as before, with the changed message and the new row
    // both unsaved.
    store->setStepHookForTests([](SqliteReminderStore::SaveStep step, const std::string&) {
        return step != SqliteReminderStore::SaveStep::Commit;
    });
    EXPECT_FALSE(data->save(path).ok());
    EXPECT_EQ(ReadAll(path), before);

    // The next save writes both.
    store->setStepHookForTests({});
    ASSERT_TRUE(data->save(path).ok());
    data = Repository();
    EXPECT_EQ(data->reminder(tea)->message, "green tea");
    EXPECT_EQ(data->sideRows(0, tea), std::vector<SideRow>{Note(tea, "a", 1)});
}

TEST_F(SideTableTest, AFileWithoutTheTableGainsItAtItsNextSave) {
    // A store with no side tables makes a file without a notes table. A store that knows Notes
    // must still load that file, and its first save adds the table.
    ASSERT_TRUE(SqliteReminderStore(std::vector<SideTable>{}).create(path, {}));
    auto data = Repository();
    const std::int32_t tea = Add(*data, "tea");
    ASSERT_TRUE(data->setSideRows(0, tea, {Note(0, "a", 1)}));
    ASSERT_TRUE(data->save(path).ok());
    data = Repository();
    EXPECT_EQ(data->sideRows(0, tea), std::vector<SideRow>{Note(tea, "a", 1)});
}

TEST_F(SideTableTest, ATableOrValueThatCannotBeWrittenBackIsWrongContent) {
    // Each SQL leaves a value or the table itself that could not be written back. uid is declared
    // in Notes with a limit of 8, so 'ninechars' has one character too many, and 4294967296 does
    // not fit a 32-bit reminder number.
    const struct {
        const char* sql;
        const char* why;
    } cases[] = {
        {"INSERT INTO notes VALUES (1, 'ninechars', 1, 1.0)", "9 characters"},
        {"INSERT INTO notes VALUES (1, 'a', 'one', 1.0)", "not a whole number"},
        {"INSERT INTO notes VALUES (1, x'61', 1, 1.0)", "not text"},
        {"INSERT INTO notes VALUES (1, 'a', 1, 'soon')", "holds text, not a number"},
        {"INSERT INTO notes VALUES (1, 'a', 1, 9e999)", "not a finite number"},
        {"INSERT INTO notes VALUES (1, '\xC3\x28', 1, 1.0)", "not UTF-8"},
        {"INSERT INTO notes VALUES ('one', 'a', 1, 1.0)", "not a reminder number"},
        {"INSERT INTO notes VALUES (4294967296, 'a', 1, 1.0)", "not a reminder number"},
        {"DROP TABLE notes; CREATE TABLE notes (N INTEGER, uid BLOB, count INTEGER, at REAL)",
         "declared as \"BLOB\""},
        {"DROP TABLE notes; CREATE TABLE notes (N INTEGER, uid TEXT, at REAL)",
         "has no column \"count\""},
        {"DROP TABLE notes; CREATE VIEW notes AS SELECT 1", "not an ordinary table"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sql);
        fs::remove(path);
        // Makes an empty file of the program's. The table that follows has loose declarations, and
        // its CHECK constraints are ignored, so values the store would refuse still get in.
        Repository();
        // Another program's file, whose checks need not be the program's; a new file has no
        // side table until it has rows there.
        ASSERT_EQ(Exec(path, "PRAGMA ignore_check_constraints = ON; CREATE TABLE notes "
                             "(N INTEGER, uid TEXT, count INTEGER, at REAL); " +
                                 std::string(c.sql)),
                  SQLITE_OK);
        const std::string before = ReadAll(path);
        ReminderRepository data(
            std::make_unique<SqliteReminderStore>(std::vector<SideTable>{Notes}));
        const Status read = data.load(path);
        // The load must name the reason, mark the file unwritable and refuse to save, and the
        // bytes on disk must stay the same.
        EXPECT_NE(read.message().find(c.why), std::string::npos) << read.message();
        EXPECT_FALSE(data.fileWritable());
        EXPECT_FALSE(data.save(path).ok());
        EXPECT_EQ(ReadAll(path), before) << "never written";
    }
}

// The program's own table of calendar UIDs: one per reminder, each UID once.
struct CalendarUidTest : SideTableTest {
    // Position of the program's calendar UID table among the side tables of a default store, for
    // setSideRows and sideRows.
    static constexpr auto Uids = static_cast<std::size_t>(SideTableIndex::CalendarUids);
    std::unique_ptr<ReminderRepository> ProgramRepository() {
        // A store built without arguments knows the program's own side tables, calendar_uids among
        // them.
        auto data = std::make_unique<ReminderRepository>(std::make_unique<SqliteReminderStore>());
        EXPECT_TRUE(data->load(path).ok());
        return data;
    }
    static std::vector<SideRow> Uid(std::int32_t number, const std::string& uid) {
        return {{number, {uid}}};
    }
};

TEST_F(CalendarUidTest, TheTableComesWithTheFirstUidAndAUidMayPassToAnotherReminder) {
    auto data = ProgramRepository();
    const std::int32_t tea = Add(*data, "tea"), walk = Add(*data, "walk");
    ASSERT_TRUE(data->save(path).ok());
    // A query on a missing table fails with SQLITE_ERROR, which shows the table is made only once
    // a UID is set.
    EXPECT_EQ(Exec(path, "SELECT * FROM calendar_uids"), SQLITE_ERROR) << "no table yet";

    ASSERT_TRUE(data->setSideRows(Uids, walk, Uid(walk, "a@example.org")));
    ASSERT_TRUE(data->save(path).ok());
    // The UID leaves the later reminder for the earlier one in one save.
    ASSERT_TRUE(data->setSideRows(Uids, walk, {}));
    ASSERT_TRUE(data->setSideRows(Uids, tea, Uid(tea, "a@example.org")));
    ASSERT_TRUE(data->save(path).ok());
    data = ProgramRepository();
    EXPECT_EQ(data->sideRows(Uids, tea), Uid(tea, "a@example.org"));
    EXPECT_TRUE(data->sideRows(Uids, walk).empty());
    // The file itself refuses a second row of a reminder and a UID twice.
    EXPECT_EQ(Exec(path, "INSERT INTO calendar_uids VALUES (" + std::to_string(tea) + ", 'b')"),
              SQLITE_CONSTRAINT);
    EXPECT_EQ(Exec(path, "INSERT INTO calendar_uids VALUES (" + std::to_string(walk) +
                             ", 'a@example.org')"),
              SQLITE_CONSTRAINT);
    EXPECT_EQ(Exec(path, "INSERT INTO calendar_uids VALUES (" + std::to_string(walk) + ", NULL)"),
              SQLITE_CONSTRAINT);
}

TEST_F(CalendarUidTest, RowsAnotherProgramWroteWithoutTheConstraintsAreWrongContent) {
    const struct {
        const char* rows;
        const char* why;
    } cases[] = {
        {"(1, 'a'), (1, 'b')", "a second row of reminder 1"},
        {"(1, 'a'), (2, 'a')", "the same value as an earlier row"},
        {"(1, NULL)", "holds nothing"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rows);
        fs::remove(path);
        {
            auto data = ProgramRepository();
            Add(*data, "tea");
            Add(*data, "walk");
            ASSERT_TRUE(data->save(path).ok());
        }
        // The table is made without the program's constraints, so rows the program's own table
        // would refuse are stored here, and the load must reject them by reason.
        ASSERT_EQ(Exec(path, "CREATE TABLE calendar_uids (N INTEGER, UID TEXT); "
                             "INSERT INTO calendar_uids VALUES " +
                                 std::string(c.rows)),
                  SQLITE_OK);
        ReminderRepository data(std::make_unique<SqliteReminderStore>());
        const Status read = data.load(path);
        EXPECT_NE(read.message().find(c.why), std::string::npos) << read.message();
        EXPECT_FALSE(data.fileWritable());
    }
}

// The program's own table of pending alerts: one required occurrence per reminder, beside
// a "things" that stays as it was.
TEST_F(SideTableTest, ThePendingAlertsKeepOneRequiredOccurrencePerReminder) {
    // The index is looked up from the table's definition, not written as a fixed number.
    const std::size_t pending = sideTableIndex(PendingAlertsTable);
    {
        // A default repository carries the program's own side tables, pending_alerts among them.
        ReminderRepository data;
        ASSERT_TRUE(data.load(path).ok());
        const std::int32_t tea = Add(data, "tea");
        ASSERT_TRUE(
            data.setSideRows(pending, tea, {{0, {std::string("2026-12-09T08:00:00+01:00")}}}));
        ASSERT_TRUE(data.save(path).ok());
    }
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    // Returns the first column of the first row as text, or an empty string when the query gives
    // no row.
    const auto one = [db](const char* sql) {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
        std::string value;
        if (sqlite3_step(st) == SQLITE_ROW)
            value = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        sqlite3_finalize(st);
        return value;
    };
    // The reminders table keeps its 25 columns, and user_version stays 1, with a side table beside
    // it.
    EXPECT_EQ(one("SELECT count(*) FROM pragma_table_info('things')"), "25");
    EXPECT_EQ(one("PRAGMA user_version"), "1");
    EXPECT_EQ(one("SELECT OCCURRENCE FROM pending_alerts WHERE N = 1"),
              "2026-12-09T08:00:00+01:00");
    // A second row for the reminder, or one without an occurrence, is refused by the file.
    EXPECT_NE(
        sqlite3_exec(db, "INSERT INTO pending_alerts VALUES (1, 'x')", nullptr, nullptr, nullptr),
        SQLITE_OK);
    EXPECT_NE(
        sqlite3_exec(db, "INSERT INTO pending_alerts VALUES (2, NULL)", nullptr, nullptr, nullptr),
        SQLITE_OK);
    sqlite3_close(db);

    // Another program's table that lets an occurrence be empty: the file is not the program's.
    ASSERT_EQ(Exec(path, "DROP TABLE pending_alerts; CREATE TABLE pending_alerts (N INTEGER, "
                         "OCCURRENCE TEXT); INSERT INTO pending_alerts VALUES (1, NULL)"),
              SQLITE_OK);
    // A NULL occurrence must fail the load, naming the column and the reason, and leave the file
    // unwritable.
    ReminderRepository data;
    const Status read = data.load(path);
    EXPECT_NE(read.message().find("OCCURRENCE: holds nothing"), std::string::npos)
        << read.message();
    EXPECT_FALSE(data.fileWritable());
}
