/*
 * Defines the reminder file's columns and the storage slot each takes, checks that mapping at
 * compile time, and implements the compact ReminderRow and the ReminderTable that holds the rows.
 * A row keeps its two integer columns, two reals and two full 16-bit columns in fixed arrays, and
 * packs the sixteen flag columns as 2-bit codes in m_codes. The three texts and any flag value
 * above 2 share one heap block that relayout() builds. Any change to a text, or to a flag that
 * enters or leaves the block, rebuilds that block, so views from text() go stale. The table gives
 * each row a growing id, keeps rows in id order and records (version, id) pairs, so callers can
 * ask which rows changed after a version until assign() or a flood of changes makes that unknown.
 */
#include "core/ReminderTable.h"

#include "core/ReminderRules.h"

#include <algorithm>
#include <bit>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <limits>
#include <stdexcept>

namespace {

using T = ColumnType;

// Stored order of the file's columns. The flags take the packed 16-bit slots; the schedule's
// kind and the month day, which hold larger numbers, the two full ones.
constexpr std::array<ColumnDef, ColumnCount> Definitions = {{
    {"N", "N", T::Int32, 0, 0},
    {"DATA", "Data", T::Real, 0, 0},
    {"DATEORDAY", "DateOrDay", T::Word, 16, 0},
    {"MON", "mon", T::Word, 0, 0},
    {"TUE", "tue", T::Word, 1, 0},
    {"WED", "wed", T::Word, 2, 0},
    {"THU", "thu", T::Word, 3, 0},
    {"FRI", "fri", T::Word, 4, 0},
    {"SAT", "sat", T::Word, 5, 0},
    {"SUN", "sun", T::Word, 6, 0},
    {"MESSSHOW", "MessShow", T::Word, 7, 0},
    {"ANIM", "Anim", T::Word, 8, 0},
    {"SOUND", "Sound", T::Word, 9, 0},
    {"HINT", "Hint", T::Word, 10, 0},
    {"RUNPROG", "RunProg", T::Word, 11, 0},
    {"COMMENT", "Comment", T::Text, 0, MaxMessageLength},
    {"SPATH", "SPath", T::Text, 1, MaxPathLength},
    {"WSOUND", "WSound", T::Word, 12, 0},
    {"EMONTH", "emonth", T::Word, 17, 0},
    {"PPATH", "PPath", T::Text, 2, MaxPathLength},
    {"afterStart", "afterStart", T::Word, 13, 0},
    {"MinutesAfterStart", "MinutesAfterStart", T::Int32, 1, 0},
    {"CrDate", "CrDate", T::Real, 1, 0},
    {"Special", "Special", T::Word, 14, 0},
    {"Shutdown", "Shutdown", T::Word, 15, 0},
}};

// Every slot of every type is used once.
constexpr bool slotsFit() {
    // One bit per slot already taken, for each type indexed by ColumnType's value; limit must
    // follow the enum's order Int32, Word, Real, Text.
    std::uint32_t used[4] = {};
    const int limit[4] = {Int32Slots, WordSlots, RealSlots, TextSlots};
    for (const ColumnDef& d : Definitions) {
        const int t = static_cast<int>(d.type);
        // A slot out of range, or one already taken by an earlier column of the same type, fails
        // the check.
        if (d.slot < 0 || d.slot >= limit[t] || (used[t] >> d.slot) & 1u)
            return false;
        used[t] |= 1u << d.slot;
    }
    // Each mask must be exactly the low `limit` bits (for WordSlots 18 that is 0x3FFFF), so a slot
    // left unused fails too.
    for (int t = 0; t < 4; ++t)
        if (used[t] != (1u << limit[t]) - 1)
            return false;
    return true;
}
// A column added with a wrong or duplicate slot stops the build here.
static_assert(slotsFit());

// The schedule's kind and the month day hold numbers beyond 2 in every file: full slots.
static_assert(Definitions[static_cast<int>(Col::DateOrDay)].slot >= PackedWordSlots &&
              Definitions[static_cast<int>(Col::EMonth)].slot >= PackedWordSlots);

// Index 0 is Monday, both for the WeekDays that weekDays() fills and for those setFields() writes.
constexpr Col DayColumns[7] = {Col::Mon, Col::Tue, Col::Wed, Col::Thu,
                               Col::Fri, Col::Sat, Col::Sun};

// The program's own flags are only ever 0 or 1.
std::int32_t flagWord(bool b) {
    return b ? 1 : 0;
}

// Unequal lengths are unequal at once; otherwise bytes are folded one by one through std::tolower
// on unsigned char.
bool equalNoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

} // namespace

const ColumnDef& column(Col c) {
    return Definitions[static_cast<std::size_t>(c)];
}
const std::array<ColumnDef, ColumnCount>& columns() {
    return Definitions;
}

// The first column whose stored name or name in use matches wins, so "emonth" and "EMONTH" both
// give Col::EMonth; nullopt when none matches.
std::optional<Col> columnByName(std::string_view name) {
    for (int i = 0; i < ColumnCount; ++i)
        if (equalNoCase(name, Definitions[i].storedName) ||
            equalNoCase(name, Definitions[i].nameInUse))
            return static_cast<Col>(i);
    return std::nullopt;
}

// Null is checked before the type, so a null number gives empty text rather than "0".
std::string ReminderRow::asText(Col c) const {
    if (isNull(c))
        return {};
    switch (column(c).type) {
    case ColumnType::Text:
        return std::string(text(c));
    case ColumnType::Real: {
        char buf[40];
        // 17 significant digits let the text be read back to the same double, keeping a day count
        // exact to the bit.
        std::snprintf(buf, sizeof buf, "%.17g", real(c));
        return buf;
    }
    default:
        // Int32 and Word columns both go through integer(), so a flag kept in the block prints its
        // full value.
        return std::to_string(integer(c));
    }
}

// Every reminder of the file is held as a row: 56 bytes and its texts' block.
static_assert(sizeof(void*) != 8 || sizeof(ReminderRow) <= 56);

// The block is duplicated at blockBytes(), which counts the texts and the flag values kept in it;
// a row without a block gets none.
ReminderRow::ReminderRow(const ReminderRow& other)
    : m_reals(other.m_reals), m_ints(other.m_ints), m_nulls(other.m_nulls), m_codes(other.m_codes),
      m_words(other.m_words), m_textLength(other.m_textLength) {
    if (other.m_text) {
        m_text = std::make_unique_for_overwrite<char[]>(blockBytes());
        std::memcpy(m_text.get(), other.m_text.get(), blockBytes());
    }
}

// Copy first, then move-assign: if the allocation throws, this row keeps its old contents.
ReminderRow& ReminderRow::operator=(const ReminderRow& other) {
    if (this != &other)
        *this = ReminderRow(other);
    return *this;
}

// The block goes with the move: the row moved from keeps no text and no flag kept in it.
ReminderRow::ReminderRow(ReminderRow&& other) noexcept
    : m_text(std::move(other.m_text)), m_reals(other.m_reals), m_ints(other.m_ints),
      m_nulls(other.m_nulls), m_codes(std::exchange(other.m_codes, 0)), m_words(other.m_words),
      m_textLength(std::exchange(other.m_textLength, {})) {
}

// Codes and text lengths are zeroed with the block taken away, so the moved-from row never reads
// through a block it lost; its null mask stays copied.
ReminderRow& ReminderRow::operator=(ReminderRow&& other) noexcept {
    if (this != &other) {
        m_text = std::move(other.m_text);
        m_reals = other.m_reals;
        m_ints = other.m_ints;
        m_nulls = other.m_nulls;
        m_codes = std::exchange(other.m_codes, 0);
        m_words = other.m_words;
        m_textLength = std::exchange(other.m_textLength, {});
    }
    return *this;
}

// When blockBytes() is 0 the possibly null blocks never reach memcmp; equal codes and lengths
// already mean equal sizes.
bool ReminderRow::operator==(const ReminderRow& other) const {
    // Equal codes lay the block out alike.
    return m_nulls == other.m_nulls && m_ints == other.m_ints && m_codes == other.m_codes &&
           m_words == other.m_words && m_reals == other.m_reals &&
           m_textLength == other.m_textLength &&
           (blockBytes() == 0 || std::memcmp(m_text.get(), other.m_text.get(), blockBytes()) == 0);
}

// The stored value is cleared before the null bit is set, so two null columns compare equal in
// operator== and a null text frees its bytes from the block.
void ReminderRow::setNull(Col c) {
    const ColumnDef& def = column(c);
    switch (def.type) {
    case ColumnType::Int32:
        m_ints[def.slot] = 0;
        break;
    case ColumnType::Word:
        setWord(def.slot, 0);
        break;
    case ColumnType::Real:
        m_reals[def.slot] = 0.0;
        break;
    case ColumnType::Text:
        replaceText(def.slot, {});
        break;
    }
    m_nulls |= 1u << static_cast<int>(c);
}

// A slot's offset is the sum of the lengths before it: with lengths {5, 0, 7}, slot 2 starts at
// byte 5.
std::string_view ReminderRow::textAt(int slot) const {
    const std::size_t length = m_textLength[slot];
    // Never a null pointer, even for an empty text: SQLite binds that as NULL.
    if (length == 0)
        return std::string_view("", 0);
    std::size_t offset = 0;
    for (int i = 0; i < slot; ++i)
        offset += m_textLength[i];
    return {m_text.get() + offset, length};
}

// The texts' bytes plus two bytes for each flag whose code is 3.
std::size_t ReminderRow::blockBytes() const {
    return textBytes() + 2 * static_cast<std::size_t>(std::popcount(wideMask(m_codes)));
}

// With texts of 10 bytes and slots 1 and 4 kept wide, slot 4's value lies at 10 + 2 = 12.
std::size_t ReminderRow::wideOffset(int slot) const {
    // After the texts, one value for each flag kept in the block in a lower slot.
    const std::uint32_t below = wideMask(m_codes) & ((1u << (2 * slot)) - 1);
    return textBytes() + 2 * static_cast<std::size_t>(std::popcount(below));
}

// Copied out byte by byte, as the value may sit at an odd offset after the texts.
std::uint16_t ReminderRow::wideAt(int slot) const {
    std::uint16_t v = 0;
    std::memcpy(&v, m_text.get() + wideOffset(slot), sizeof v);
    return v;
}

std::array<std::string_view, TextSlots> ReminderRow::texts() const {
    return {textAt(0), textAt(1), textAt(2)};
}

// Every packed flag's full value, from its code or from the block, so relayout() can write wide
// values back.
std::array<std::uint16_t, PackedWordSlots> ReminderRow::flagValues() const {
    std::array<std::uint16_t, PackedWordSlots> values{};
    for (int i = 0; i < PackedWordSlots; ++i)
        values[i] = wordAt(i);
    return values;
}

// A flag that stays wide is overwritten in place; one that enters or leaves the block changes the
// block's size, so the block is rebuilt: setting slot 9 from 1 to 5 adds two bytes after the
// texts.
void ReminderRow::setFlagInBlock(int slot, std::uint16_t v) {
    const int shift = 2 * slot;
    const std::uint32_t code = v < WideCode ? v : WideCode;
    if (((m_codes >> shift) & 3u) == WideCode && code == WideCode) {
        std::memcpy(m_text.get() + wideOffset(slot), &v, sizeof v);
        return;
    }
    std::array<std::uint16_t, PackedWordSlots> wide = flagValues();
    wide[slot] = v;
    relayout(texts(), (m_codes & ~(3u << shift)) | (code << shift), wide);
}

// The length is checked before anything changes, so a throw leaves the row as it was.
void ReminderRow::replaceText(int slot, std::string_view v) {
    if (v.size() > std::numeric_limits<std::uint16_t>::max())
        throw std::length_error("a reminder's text of more than 65535 bytes");
    // These views may point into the current block; relayout() copies them before freeing it.
    std::array<std::string_view, TextSlots> all = texts();
    all[slot] = v;
    relayout(all, m_codes, flagValues());
}

void ReminderRow::relayout(const std::array<std::string_view, TextSlots>& texts,
                           std::uint32_t codes,
                           const std::array<std::uint16_t, PackedWordSlots>& wide) {
    // Two bytes per wide flag plus every text's length; zero leaves the row without a block.
    std::size_t total = 2 * static_cast<std::size_t>(std::popcount(wideMask(codes)));
    for (std::string_view t : texts)
        total += t.size();
    std::unique_ptr<char[]> block;
    if (total > 0) {
        // The texts may lie in the old block, which goes only after the copy.
        block = std::make_unique_for_overwrite<char[]>(total);
        char* out = block.get();
        for (std::string_view t : texts) {
            if (!t.empty())
                std::memcpy(out, t.data(), t.size());
            out += t.size();
        }
        for (int i = 0; i < PackedWordSlots; ++i)
            if (((codes >> (2 * i)) & 3u) == WideCode) {
                std::memcpy(out, &wide[i], sizeof wide[i]);
                out += sizeof wide[i];
            }
    }
    // The old block is freed only here, after its texts were copied out.
    m_text = std::move(block);
    for (int i = 0; i < TextSlots; ++i)
        m_textLength[i] = static_cast<std::uint16_t>(texts[i].size());
    m_codes = codes;
}

// Each day reads true only for a stored 1.
WeekDays ReminderRow::weekDays() const {
    WeekDays days{};
    for (int i = 0; i < 7; ++i)
        days[i] = flag(DayColumns[i]);
    return days;
}

// Kind and month day are cut to 16 bits. The hint column is not touched, and Shutdown holds 1 only
// for PowerOff, so any other action is written as 0 and read back as Reboot.
void ReminderRow::setFields(const Reminder& r) {
    setInteger(Col::AfterStart, flagWord(r.afterStart));
    setInteger(Col::EMonth, r.monthDay);
    setInteger(Col::DateOrDay, static_cast<std::uint16_t>(r.kind));
    for (int i = 0; i < 7; ++i)
        setInteger(DayColumns[i], flagWord(r.days[i]));
    setInteger(Col::MessShow, flagWord(r.showAlert));
    setInteger(Col::Anim, flagWord(r.flashTray));
    setInteger(Col::Sound, flagWord(r.playSound));
    setInteger(Col::RunProg, flagWord(r.openFile));
    setText(Col::Comment, r.message);
    setText(Col::SPath, r.soundPath);
    setInteger(Col::WSound, flagWord(r.click));
    setText(Col::PPath, r.openPath);
    setInteger(Col::MinutesAfterStart, r.minutesAfterStart);
    setMoment(Col::Data, r.moment);
    setInteger(Col::Special, flagWord(r.power));
    setInteger(Col::Shutdown, flagWord(r.powerAction == PowerAction::PowerOff));
}

// A flag holding 2 or more reads false here; written back through setFields() it becomes 0.
Reminder reminderFromRow(const ReminderRow& row) {
    Reminder r;
    r.number = row.number();
    r.moment = row.moment();
    r.message = row.message();
    r.soundPath = row.soundPath();
    r.kind = row.kind();
    r.days = row.weekDays();
    r.monthDay = row.monthDay();
    r.showAlert = row.showAlert();
    r.click = row.click();
    r.flashTray = row.flashTray();
    r.playSound = row.playSound();
    r.openFile = row.openFile();
    r.openPath = row.openPath();
    r.afterStart = row.isAfterStart();
    r.minutesAfterStart = row.minutesAfterStart();
    r.power = row.power();
    r.powerAction = row.powerAction();
    r.created = row.created();
    return r;
}

// A new row starts all null, so every column not set here, the hint, stays null.
ReminderRow rowFromReminder(const Reminder& reminder) {
    ReminderRow row;
    row.setInteger(Col::N, reminder.number);
    row.setFields(reminder);
    row.setMoment(Col::CrDate, reminder.created);
    return row;
}

// --- table --------------------------------------------------------------------

std::optional<std::size_t> ReminderTable::indexOf(RowId id) const {
    // Ids grow in stored order, so the rows are sorted by id.
    const auto it = std::lower_bound(m_rows.begin(), m_rows.end(), id,
                                     [](const Entry& e, RowId v) { return e.id < v; });
    // lower_bound gives the first id not below `id`; only an exact match counts.
    if (it == m_rows.end() || it->id != id)
        return std::nullopt;
    return static_cast<std::size_t>(it - m_rows.begin());
}

const ReminderRow* ReminderTable::find(RowId id) const {
    const auto i = indexOf(id);
    return i ? &m_rows[*i].row : nullptr;
}

// Appending the next id keeps the rows in id order, which indexOf() relies on.
RowId ReminderTable::insert(ReminderRow row) {
    m_rows.push_back({m_nextId, std::move(row)});
    changed(m_nextId);
    return m_nextId++;
}

bool ReminderTable::update(RowId id, ReminderRow row) {
    const auto i = indexOf(id);
    if (!i)
        return false;
    m_rows[*i].row = std::move(row);
    changed(id);
    return true;
}

// Erasing shifts later rows down: stored indexes taken earlier go stale, ids do not.
bool ReminderTable::remove(RowId id) {
    const auto i = indexOf(id);
    if (!i)
        return false;
    m_rows.erase(m_rows.begin() + static_cast<std::ptrdiff_t>(*i));
    changed(id);
    return true;
}

// The new rows take ids after every id handed out before, so an old id never finds a new row.
// Setting m_replacedAt and clearing the list makes changedSince() give nullopt for any version
// before this.
void ReminderTable::assign(std::vector<ReminderRow> rows) {
    m_rows.clear();
    m_rows.reserve(rows.size());
    for (auto& r : rows)
        m_rows.push_back({m_nextId++, std::move(r)});
    ++m_version;
    m_replacedAt = m_version;
    m_changes.clear();
}

// Past 4096 remembered changes the list is dropped and m_replacedAt moves up, so callers reload
// everything instead of a partial list.
void ReminderTable::changed(RowId id) {
    ++m_version;
    // A user's edits are few; a flood of them is forgotten and counts as a replacement.
    constexpr std::size_t Remembered = 4096;
    if (m_changes.size() == Remembered) {
        m_changes.clear();
        m_replacedAt = m_version;
        return;
    }
    m_changes.emplace_back(m_version, id);
}

// With changes at versions 5, 6 and 8, asking from 6 gives only the id changed at 8; an id changed
// twice appears twice.
std::optional<std::vector<RowId>> ReminderTable::changedSince(std::uint64_t version) const {
    if (version < m_replacedAt)
        return std::nullopt;
    std::vector<RowId> ids;
    const auto first =
        std::upper_bound(m_changes.begin(), m_changes.end(), version,
                         [](std::uint64_t v, const auto& change) { return v < change.first; });
    for (auto it = first; it != m_changes.end(); ++it)
        ids.push_back(it->second);
    return ids;
}

// Full copies of every row, each with its own block.
std::vector<ReminderRow> ReminderTable::rows() const {
    std::vector<ReminderRow> out;
    out.reserve(m_rows.size());
    for (const auto& e : m_rows)
        out.push_back(e.row);
    return out;
}
