#pragma once
// Each reminder's next due moment, in time order, so that a scan looks only at the
// reminders whose moment has come instead of walking the whole table. Scheduled rows
// are ordered by the instant of their next occurrence, after-start rows by the
// monotonic time at which their delay ends. The index follows the table through its
// change log, and is built afresh after a load, a gap between scans (sleep, a clock
// set by hand) or a change of the local offset.

#include "core/Clock.h"
#include "core/ReminderTable.h"
#include "core/TimeZoneSpan.h"
#include "engine/DueOccurrences.h"

#include <chrono>
#include <cstdint>
#include <utility>
#include <vector>

class DueIndex final {
public:
    // After-start delays count from programStart's monotonic time.
    explicit DueIndex(const ClockReading& programStart);

    // Takes out and returns, in stored order, the stored indexes of the rows whose
    // moment lies at or before the end of the window; every other row cannot fall due
    // in it. The scheduled rows among them go back in with their next moment after the
    // window; after-start rows come out for good (a delay ends once per run).
    std::vector<std::size_t> takeDue(const ReminderTable& table, const ScanWindow& window,
                                     const ClockReading& now, const Clock& clock);

    // The rows in the index (for tests and benchmarks).
    std::size_t size() const { return m_heaps[0].size() + m_heaps[1].size(); }

private:
    // The rows are kept by their place among the ids since the last build (id - m_firstId),
    // each in one of two binary min-heaps: the scheduled rows by the instant of their next
    // moment, the after-start rows by the monotonic time at which their delay ends. A row's
    // key and its position in its heap are kept in vectors by place, so that a changed row
    // leaves its heap at once: 16 bytes per row in all. (Ids handed out in one run lie far
    // less than 2^32 apart.)
    using Place = std::uint32_t;
    enum Heap : std::uint32_t { Scheduled = 0, AfterStart = 1 };
    static constexpr std::uint32_t Absent = 0xFFFF'FFFF;
    static constexpr std::uint32_t HeapBit = 0x8000'0000;

    void rebuild(const ReminderTable& table, const Clock& clock, UtcInstant asOf,
                 std::chrono::milliseconds offset);
    void follow(const ReminderTable& table, const std::vector<RowId>& changed);
    // The row's heap and key, if it can fall due before the next build.
    bool keyOf(const ReminderRow& row, Heap& heap, std::int64_t& key) const;
    void add(RowId id, const ReminderRow& row);
    void remove(RowId id);
    void push(Heap heap, Place place, std::int64_t key);
    void removeAt(Heap heap, std::size_t i);
    void siftUp(Heap heap, std::size_t i);
    void siftDown(Heap heap, std::size_t i);
    bool before(Place a, Place b) const {
        return m_key[a] < m_key[b] || (m_key[a] == m_key[b] && a < b);
    }
    void put(Heap heap, std::size_t i, Place place) {
        m_heaps[heap][i] = place;
        m_position[place] = static_cast<std::uint32_t>(i) | (heap == AfterStart ? HeapBit : 0);
    }

    std::vector<Place> m_heaps[2];
    std::vector<std::int64_t> m_key;       // by place: milliseconds or steady ticks
    std::vector<std::uint32_t> m_position; // by place: heap bit and index, or Absent
    RowId m_firstId = 0;
    std::size_t m_builtPlaces = 0; // places at the last build
    // The zone the instants were worked out in, and the instant they are next after.
    TimeZoneSpan m_zone;
    UtcInstant m_asOf{};
    // Past this instant the zone is not known: the index is built again.
    UtcInstant m_horizon{};
    std::chrono::milliseconds m_offset{};
    std::uint64_t m_version = 0;
    bool m_built = false;
    const ClockReading m_programStart;
};
