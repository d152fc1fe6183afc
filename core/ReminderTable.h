#pragma once
// The reminder table: its stored columns and the rows in stored order. Orders
// for showing the rows belong to the views that show them.

#include "core/Moment.h"
#include "core/Reminder.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

enum class Col : int {
    N,
    Data,
    DateOrDay,
    Mon,
    Tue,
    Wed,
    Thu,
    Fri,
    Sat,
    Sun,
    MessShow,
    Anim,
    Sound,
    Hint,
    RunProg,
    Comment,
    SPath,
    WSound,
    EMonth,
    PPath,
    AfterStart,
    MinutesAfterStart,
    CrDate,
    Special,
    Shutdown,
};
constexpr int ColumnCount = 25;

enum class ColumnType { Int32, Word, Real, Text };

struct ColumnDef {
    const char* storedName; // name the file's table is created with
    const char* nameInUse;  // name the program writes it with
    ColumnType type;
    int slot;    // index into the row's storage of that type
    int maxSize; // characters for text columns
};

const ColumnDef& column(Col c);
const std::array<ColumnDef, ColumnCount>& columns();
// Looks a column up by name without regard to case (stored name or name in use).
std::optional<Col> columnByName(std::string_view name);

constexpr int Int32Slots = 2;
constexpr int WordSlots = 18;
// The 16-bit columns in the first slots are the flags: two bits each in the row.
constexpr int PackedWordSlots = 16;
constexpr int RealSlots = 2;
constexpr int TextSlots = 3;

// One stored row. Every column may be null. Date columns hold the stored day count
// itself, so that a file read and written back is unchanged to the last bit.
//
// The row is kept small, as the program holds every reminder of the file: each column in
// storage of its own width, and the three texts one after another in one heap block (none
// when they are all empty), each at most 65535 bytes (the columns hold far fewer
// characters). A flag column takes two bits for the values 0, 1 and 2; a larger value, which
// only another program writes, is kept after the texts in the block. A null column holds no
// value: setNull() clears it.
class ReminderRow {
public:
    ReminderRow() = default;
    ReminderRow(const ReminderRow& other);
    ReminderRow& operator=(const ReminderRow& other);
    ReminderRow(ReminderRow&& other) noexcept;
    ReminderRow& operator=(ReminderRow&& other) noexcept;
    ~ReminderRow() = default;

    bool isNull(Col c) const { return (m_nulls >> static_cast<int>(c)) & 1u; }
    void setNull(Col c);

    // An integer or 16-bit column's value; 0 for null.
    std::int32_t integer(Col c) const {
        if (isNull(c))
            return 0;
        const ColumnDef& def = column(c);
        return def.type == ColumnType::Word ? wordAt(def.slot) : m_ints[def.slot];
    }
    double real(Col c) const { return isNull(c) ? 0.0 : m_reals[column(c).slot]; }
    // A text column's value; empty for null. The view lasts until the row changes or goes.
    std::string_view text(Col c) const { return textAt(column(c).slot); }
    // A 16-bit column's value; 0 for null.
    std::uint16_t word(Col c) const { return static_cast<std::uint16_t>(integer(c)); }
    // A flag is true only when it holds exactly 1.
    bool flag(Col c) const { return integer(c) == 1; }
    // A date column's value as a moment; DayCountEpoch for null.
    Moment moment(Col c) const { return fromDayCount(real(c)); }

    // A 16-bit column keeps the low 16 bits of v (its stored values lie in 0..65535).
    void setInteger(Col c, std::int32_t v) {
        const ColumnDef& def = column(c);
        if (def.type == ColumnType::Word)
            setWord(def.slot, static_cast<std::uint16_t>(v));
        else
            m_ints[def.slot] = v;
        clearNull(c);
    }
    void setReal(Col c, double v) {
        m_reals[column(c).slot] = v;
        clearNull(c);
    }
    void setMoment(Col c, Moment m) { setReal(c, toDayCount(m)); }
    // Throws std::length_error for a text of more than 65535 bytes.
    void setText(Col c, std::string_view v) {
        replaceText(column(c).slot, v);
        clearNull(c);
    }
    // The field's value as text; empty for null.
    std::string asText(Col c) const;

    // The fields as the program reads them: a flag is true only when it holds exactly 1;
    // a null number or count reads as 0, a null date as DayCountEpoch.
    bool hasNumber() const { return !isNull(Col::N); }
    std::int32_t number() const { return integer(Col::N); }
    Moment moment() const { return moment(Col::Data); }
    ScheduleKind kind() const { return static_cast<ScheduleKind>(word(Col::DateOrDay)); }
    std::uint16_t monthDay() const { return word(Col::EMonth); }
    WeekDays weekDays() const;
    std::string_view message() const { return text(Col::Comment); }
    std::string_view soundPath() const { return text(Col::SPath); }
    std::string_view openPath() const { return text(Col::PPath); }
    bool showAlert() const { return flag(Col::MessShow); }
    bool flashTray() const { return flag(Col::Anim); }
    bool playSound() const { return flag(Col::Sound); }
    bool openFile() const { return flag(Col::RunProg); }
    bool click() const { return flag(Col::WSound); }
    // The hint flag; only other programs write it.
    bool showHint() const { return flag(Col::Hint); }
    bool isAfterStart() const { return flag(Col::AfterStart); }
    // Holds a schedule: the after-start field holds a value other than 1. A row whose
    // field is null is neither scheduled nor after start.
    bool isScheduled() const { return !isNull(Col::AfterStart) && !isAfterStart(); }
    std::int32_t minutesAfterStart() const { return integer(Col::MinutesAfterStart); }
    bool power() const { return flag(Col::Special); }
    PowerAction powerAction() const {
        return flag(Col::Shutdown) ? PowerAction::PowerOff : PowerAction::Reboot;
    }
    Moment created() const { return moment(Col::CrDate); }

    // Writes the record's fields, all but its number and its creation moment; the other
    // fields (the hint) keep their values.
    void setFields(const Reminder& reminder);

    bool operator==(const ReminderRow& other) const;

private:
    // The code of a packed flag whose value is kept in the block.
    static constexpr std::uint32_t WideCode = 3;

    void clearNull(Col c) { m_nulls &= ~(1u << static_cast<int>(c)); }
    std::size_t textBytes() const {
        return std::size_t{m_textLength[0]} + m_textLength[1] + m_textLength[2];
    }
    // One bit, the low one of its code, for each flag kept in the block.
    static std::uint32_t wideMask(std::uint32_t codes) {
        return codes & (codes >> 1) & 0x55555555u;
    }
    std::size_t blockBytes() const;
    std::string_view textAt(int slot) const;
    void replaceText(int slot, std::string_view v);

    std::uint16_t wordAt(int slot) const {
        if (slot >= PackedWordSlots)
            return m_words[slot - PackedWordSlots];
        const std::uint32_t code = (m_codes >> (2 * slot)) & 3u;
        return code == WideCode ? wideAt(slot) : static_cast<std::uint16_t>(code);
    }
    void setWord(int slot, std::uint16_t v) {
        if (slot >= PackedWordSlots) {
            m_words[slot - PackedWordSlots] = v;
            return;
        }
        const int shift = 2 * slot;
        if (((m_codes >> shift) & 3u) != WideCode && v < WideCode)
            m_codes = (m_codes & ~(3u << shift)) | (std::uint32_t{v} << shift);
        else
            setFlagInBlock(slot, v);
    }
    std::size_t wideOffset(int slot) const;
    std::uint16_t wideAt(int slot) const;
    // Sets a flag whose value is or becomes kept in the block.
    void setFlagInBlock(int slot, std::uint16_t v);
    std::array<std::string_view, TextSlots> texts() const;
    std::array<std::uint16_t, PackedWordSlots> flagValues() const;
    // Lays the block out anew from these texts and the flags of `codes`, whose values above
    // 2 come from `wide` (by slot).
    void relayout(const std::array<std::string_view, TextSlots>& texts, std::uint32_t codes,
                  const std::array<std::uint16_t, PackedWordSlots>& wide);

    // The texts in slot order, without terminators, then the flags' values above 2 in slot
    // order; null when there is none of either.
    std::unique_ptr<char[]> m_text;
    std::array<double, RealSlots> m_reals{};
    std::array<std::int32_t, Int32Slots> m_ints{};
    std::uint32_t m_nulls = (1u << ColumnCount) - 1; // a new row is all null
    std::uint32_t m_codes = 0;                       // two bits per flag
    std::array<std::uint16_t, WordSlots - PackedWordSlots> m_words{};
    std::array<std::uint16_t, TextSlots> m_textLength{};
};

// The row as a record (flags true only for the value 1).
Reminder reminderFromRow(const ReminderRow& row);
// A row holding every field of the record, its number and creation moment too; the hint
// stays null, as in a row the program writes.
ReminderRow rowFromReminder(const Reminder& reminder);

using RowId = std::uint64_t;

// The rows, once, in stored order. All changes go through here.
class ReminderTable {
public:
    std::size_t count() const { return m_rows.size(); }
    const ReminderRow& rowAt(std::size_t storedIndex) const { return m_rows[storedIndex].row; }
    RowId idAt(std::size_t storedIndex) const { return m_rows[storedIndex].id; }
    // The id the next inserted row gets; every id handed out later is at least this.
    RowId nextId() const { return m_nextId; }
    const ReminderRow* find(RowId id) const;
    std::optional<std::size_t> indexOf(RowId id) const;

    RowId insert(ReminderRow row);
    bool update(RowId id, ReminderRow row);
    bool remove(RowId id);
    // Replaces every row (a load); ids start afresh.
    void assign(std::vector<ReminderRow> rows);
    std::vector<ReminderRow> rows() const;

    // Changes with every insert, update, removal or assignment.
    std::uint64_t version() const { return m_version; }
    // The ids of the rows inserted, updated or removed after `version`; none when the
    // rows were replaced since (or too many changes were made to remember them).
    std::optional<std::vector<RowId>> changedSince(std::uint64_t version) const;

private:
    void changed(RowId id);

    struct Entry {
        RowId id;
        ReminderRow row;
    };
    std::vector<Entry> m_rows;
    RowId m_nextId = 1;
    std::uint64_t m_version = 0;
    // The changes since the rows were last replaced (at m_replacedAt): version, row.
    std::vector<std::pair<std::uint64_t, RowId>> m_changes;
    std::uint64_t m_replacedAt = 0;
};
