/*
 * Holds the reminder table and its side tables in memory, reading and writing them through a
 * ReminderStore. It keeps a sorted list of the reminder numbers changed since the last write.
 * Loading runs readFile then takeRead, and saving runs takeUnsaved, writeFile then takeWritten, so
 * the file work is kept apart from the table. saveReminder, deleteReminder and setSideRows mark
 * their number unsaved, so a save writes only those rows unless the whole file has to be created.
 * New numbers come from a counter that starts at the highest stored number.
 */
#include "core/ReminderRepository.h"

#include "core/Occurrence.h"
#include "core/ReminderRules.h"
#include "core/ScheduleText.h"
#include "core/Utf8.h"

#include <algorithm>
#include <iterator>
#include <limits>
#include <unordered_set>

Moment rowNextOccurrence(const ReminderRow& row, Moment from) {
    if (row.isAfterStart())
        return afterStartMoment();
    return nextOccurrence(row.kind(), row.monthDay(), row.moment(), row.weekDays(), from);
}

Moment rowPreviousOccurrence(const ReminderRow& row, Moment until) {
    return previousOccurrence(row.kind(), row.monthDay(), row.moment(), row.weekDays(), until);
}

// Occurrences are looked for in local time and checked against `now` in UTC; a once schedule has
// no later occurrence to fall back to.
Moment rowNextTime(const ReminderRow& row, UtcInstant now, const TimeZoneSpan& zone) {
    if (row.isAfterStart())
        return afterStartMoment();
    Moment next = rowNextOccurrence(row, zone.toLocal(now));
    // In an hour the clock shows twice, the first showing of the minute may be past.
    if (zone.toUtc(next) <= now && row.kind() != ScheduleKind::Once)
        next = rowNextOccurrence(row, next);
    return zone.reached(next);
}

std::string rowDescription(const ReminderRow& row, const Texts& texts) {
    // The after-start field as stored: a value other than 0 and 1 describes nothing.
    return scheduleDescription(row.kind(), row.monthDay(), row.word(Col::AfterStart), row.moment(),
                               row.minutesAfterStart(), row.weekDays(), texts);
}

// Returns empty when the reminder fits. Lengths are counted in UTF-8 characters, and only the
// first problem is reported, checked in the order message, sound path, open path.
std::string whyReminderDoesNotFit(const Reminder& r) {
    // Paths are refused rather than cut: a cut path would name another file.
    constexpr auto maxText = static_cast<std::size_t>(MaxMessageLength);
    constexpr auto maxPath = static_cast<std::size_t>(MaxPathLength);
    if (utf8Length(r.message) > maxText)
        return "The message is longer than " + std::to_string(maxText) + " characters.";
    if (utf8Length(r.soundPath) > maxPath)
        return "The path of the sound file is longer than " + std::to_string(maxPath) +
               " characters: " + r.soundPath;
    if (utf8Length(r.openPath) > maxPath)
        return "The path of the file to open is longer than " + std::to_string(maxPath) +
               " characters: " + r.openPath;
    return {};
}

ReminderRepository::ReminderRepository(std::unique_ptr<ReminderStore> store)
    : m_store(std::move(store)) {
}

Status ReminderRepository::load(const std::string& path) {
    return takeRead(path, readFile(path));
}

// A missing file is created empty at once; `created` tells takeRead the rows are empty by choice,
// and the status is then that of the creation.
ReminderFileRead ReminderRepository::readFile(const std::string& path) {
    ReminderFileRead read;
    read.status = m_store->load(path, read.rows, read.side);
    if (read.status.kind == Status::Failure::Missing) {
        read.created = true;
        read.rows.clear();
        read.side.clear();
        read.status = m_store->create(path, {}, {});
    }
    return read;
}

// Every field is reset first, so a failed read leaves an empty table rather than the previous one.
Status ReminderRepository::takeRead(const std::string& path, ReminderFileRead read) {
    m_table.assign({});
    m_side.clear();
    m_fileUnreadable = false;
    m_unsaved.clear();
    m_createFile = false;
    m_loaded = true;
    Status status;
    if (read.created) {
        // A failed creation leaves m_createFile set, so the next save tries again to create the
        // file with whatever was added meanwhile.
        if (!read.status) {
            m_createFile = true;
            status = Status::failure("Unable to write " + path, read.status);
        }
    } else if (read.status) {
        // Copied, not moved: the rows were read on the file's thread, their texts among the
        // reader's freed buffers in that thread's heap, where they would keep those pages in
        // use for the whole run. The copies are made in this thread's heap; the rows read go
        // with `read`, and the reader's heap can all go back to the system.
        m_table.assign(read.rows);
        // Rows of reminders the file does not hold belong to no one: they are not taken.
        m_side = std::move(read.side);
        std::unordered_set<std::int32_t> numbers;
        for (std::size_t i = 0; i < m_table.count(); ++i)
            numbers.insert(m_table.rowAt(i).integer(Col::N));
        for (std::vector<SideRow>& rows : m_side)
            std::erase_if(rows,
                          [&numbers](const SideRow& row) { return !numbers.contains(row.number); });
    } else {
        // Only wrong content is final; anything else may be gone at the next try.
        m_fileUnreadable = read.status.kind == Status::Failure::WrongContent;
        // m_loaded stays false after a failure that may pass. After wrong content it is true, and
        // save then refuses to write over that file.
        m_loaded = m_fileUnreadable;
        status = Status::failure("Unable to read the reminder file " + path, read.status);
    }
    // The counter restarts from the highest number read, which is 0 for an empty table.
    m_lastNumber = highestNumber();
    return status;
}

Status ReminderRepository::save(const std::string& path) {
    if (m_fileUnreadable)
        return Status::failure("The reminder file " + path +
                               " could not be read, so it is not written over.");
    // Runs at most twice. When a write finds the file gone, takeWritten asks for creation, and the
    // second round writes the whole table to a new file; that round cannot set m_fileGone again.
    for (;;) {
        PendingSave pending = takeUnsaved();
        const Status written = writeFile(path, pending);
        Status status = takeWritten(path, std::move(pending), written);
        if (!m_fileGone)
            return status;
    }
}

// The pending state is cleared as it is handed over; if the write fails, takeWritten puts it back.
PendingSave ReminderRepository::takeUnsaved() {
    PendingSave save;
    save.createFile = m_createFile;
    m_createFile = false;
    m_fileGone = false;
    if (save.createFile) {
        // Creating the file writes every row and side row, whatever was marked.
        save.changes.rows = m_table.rows();
        save.changes.side = m_side;
        m_unsaved.clear();
        return save;
    }
    save.changes.numbers = std::move(m_unsaved);
    m_unsaved.clear();
    // Nothing marked: the save carries no rows and writes no changes.
    if (save.changes.numbers.empty())
        return save;
    // The numbers are sorted by markUnsaved, as the binary searches need; rows without a number
    // are never written in this mode.
    const auto& numbers = save.changes.numbers;
    for (std::size_t i = 0; i < m_table.count(); ++i) {
        const ReminderRow& row = m_table.rowAt(i);
        if (!row.isNull(Col::N) &&
            std::binary_search(numbers.begin(), numbers.end(), row.integer(Col::N)))
            save.changes.rows.push_back(row);
    }
    save.changes.side.resize(m_side.size());
    for (std::size_t t = 0; t < m_side.size(); ++t)
        for (const SideRow& row : m_side[t])
            if (std::binary_search(numbers.begin(), numbers.end(), row.number))
                save.changes.side[t].push_back(row);
    return save;
}

Status ReminderRepository::writeFile(const std::string& path, const PendingSave& save) {
    if (save.createFile)
        return m_store->create(path, save.changes.rows, save.changes.side);
    return m_store->write(path, save.changes);
}

Status ReminderRepository::takeWritten(const std::string& path, PendingSave save,
                                       const Status& written) {
    if (written)
        return {};
    // Missing counts as a lost file only for a plain write. The numbers are marked again so the
    // next save retries them.
    m_fileGone = written.kind == Status::Failure::Missing && !save.createFile;
    m_createFile = save.createFile || m_fileGone;
    for (std::int32_t number : save.changes.numbers)
        markUnsaved(number);
    return Status::failure("Unable to write " + path, written);
}

// Keeps m_unsaved sorted and free of duplicates: marking 5 in [3, 7] gives [3, 5, 7], and marking
// it again changes nothing.
void ReminderRepository::markUnsaved(std::int32_t number) {
    const auto at = std::lower_bound(m_unsaved.begin(), m_unsaved.end(), number);
    if (at == m_unsaved.end() || *at != number)
        m_unsaved.insert(at, number);
}

// A new reminder also gets its creation moment and, with an empty message, a text such as "note
// 12" for number 12.
void ReminderRepository::writeRow(ReminderRow& row, const Reminder& r, std::int32_t number,
                                  Moment now) {
    row.setInteger(Col::N, number);
    row.setFields(r);
    if (r.isNew) {
        if (r.message.empty())
            row.setText(Col::Comment, "note " + std::to_string(number));
        row.setMoment(Col::CrDate, now);
    }
}

Status ReminderRepository::saveReminder(const Reminder& reminder, Moment now) {
    if (reminder.isNew) {
        const std::optional<std::int32_t> number = nextNumber(); // used up even if not saved
        if (!number)
            return Status::failure("No new reminder can be added: the highest reminder number, " +
                                   std::to_string(std::numeric_limits<std::int32_t>::max()) +
                                   ", is already in use.");
        if (const std::string why = whyReminderDoesNotFit(reminder); !why.empty())
            return Status::failure("SaveThing error : " + why);
        ReminderRow row;
        writeRow(row, reminder, *number, now);
        m_table.insert(std::move(row));
        markUnsaved(*number);
        return Status::stored(*number);
    }
    // An edited reminder keeps its number and must still be in the table.
    const std::optional<std::size_t> stored = storedIndexOf(reminder.number);
    if (!stored) {
        // Deleted meanwhile: the editor keeps the user's input.
        return Status::failure("The reminder " + std::to_string(reminder.number) +
                               " no longer exists; it was not saved.");
    }
    if (std::string why = whyReminderDoesNotFit(reminder); !why.empty())
        return Status::failure(std::move(why));
    // Writes into a copy of the stored row, which then replaces it by the row's id.
    ReminderRow row = m_table.rowAt(*stored);
    writeRow(row, reminder, reminder.number, now);
    m_table.update(m_table.idAt(*stored), std::move(row));
    markUnsaved(reminder.number);
    return Status::stored(reminder.number);
}

bool ReminderRepository::deleteReminder(std::int32_t number) {
    const std::optional<std::size_t> stored = storedIndexOf(number);
    // Only the first row with that number is removed.
    if (!stored || !m_table.remove(m_table.idAt(*stored)))
        return false;
    // Its rows in the side tables go with it, unless another row has its number.
    if (!storedIndexOf(number))
        for (std::vector<SideRow>& rows : m_side)
            std::erase_if(rows, [number](const SideRow& row) { return row.number == number; });
    markUnsaved(number);
    return true;
}

// Returns copies; an unknown table index gives an empty list.
std::vector<SideRow> ReminderRepository::sideRows(std::size_t table, std::int32_t number) const {
    std::vector<SideRow> rows;
    if (table < m_side.size())
        std::copy_if(m_side[table].begin(), m_side[table].end(), std::back_inserter(rows),
                     [number](const SideRow& row) { return row.number == number; });
    return rows;
}

const std::vector<SideRow>& ReminderRepository::sideTable(std::size_t table) const {
    // An index out of range yields this shared empty list rather than growing m_side.
    static const std::vector<SideRow> none;
    return table < m_side.size() ? m_side[table] : none;
}

// Replaces all of a number's rows in one side table, stamping each given row with that number, and
// grows the side tables to reach the index. It is refused for a number not in the table.
bool ReminderRepository::setSideRows(std::size_t table, std::int32_t number,
                                     std::vector<SideRow> rows) {
    if (!storedIndexOf(number))
        return false;
    if (m_side.size() <= table)
        m_side.resize(table + 1);
    std::erase_if(m_side[table], [number](const SideRow& row) { return row.number == number; });
    for (SideRow& row : rows) {
        row.number = number;
        m_side[table].push_back(std::move(row));
    }
    markUnsaved(number);
    return true;
}

// Scans in stored order; rows without a number never match, so the first numbered row with that
// number wins.
std::optional<std::size_t> ReminderRepository::storedIndexOf(std::int32_t number) const {
    for (std::size_t i = 0; i < m_table.count(); ++i) {
        const ReminderRow& row = m_table.rowAt(i);
        if (!row.isNull(Col::N) && row.integer(Col::N) == number)
            return i;
    }
    return std::nullopt;
}

const ReminderRow* ReminderRepository::findRow(std::int32_t number) const {
    const std::optional<std::size_t> stored = storedIndexOf(number);
    return stored ? &m_table.rowAt(*stored) : nullptr;
}

std::optional<Reminder> ReminderRepository::reminder(std::int32_t number) const {
    if (const ReminderRow* row = findRow(number))
        return reminderFromRow(*row);
    return std::nullopt;
}

std::int32_t ReminderRepository::highestNumber() const {
    std::int32_t highest = 0;
    for (std::size_t i = 0; i < m_table.count(); ++i)
        highest = std::max(highest, m_table.rowAt(i).integer(Col::N));
    return highest;
}

// The counter only grows within a run, past deleted or failed numbers, and stops at the int32
// maximum rather than overflowing.
std::optional<std::int32_t> ReminderRepository::nextNumber() {
    if (m_lastNumber == std::numeric_limits<std::int32_t>::max())
        return std::nullopt;
    return ++m_lastNumber;
}
