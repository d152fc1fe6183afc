#include "engine/DueIndex.h"

#include "core/Occurrence.h"
#include "core/ReminderRepository.h"

#include <algorithm>

namespace {

using namespace std::chrono;

// The zone is looked up this far ahead; a row due later waits for the next build.
constexpr days Ahead{400};

// Longer delays never end within a run (and would not fit the monotonic arithmetic).
constexpr minutes LongestDelay = hours{24 * 366 * 100};

// The first occurrence after `from`, as the minute scans find them: a weekly reminder
// without weekdays counts from each day's own date, so it falls due every day at its time.
Moment nextScanned(const ReminderRow& row, Moment from) {
    WeekDays days = row.weekDays();
    if (row.kind() == ScheduleKind::Weekly &&
        std::none_of(days.begin(), days.end(), [](bool d) { return d; }))
        days.fill(true);
    return nextOccurrence(row.kind(), row.monthDay(), row.moment(), days, from);
}

} // namespace

DueIndex::DueIndex(const ClockReading& programStart) : m_programStart(programStart) {
}

std::vector<std::size_t> DueIndex::takeDue(const ReminderTable& table, const ScanWindow& window,
                                           const ClockReading& now, const Clock& clock) {
    const milliseconds offset = now.local.time_since_epoch() - now.utc.time_since_epoch();
    std::optional<std::vector<RowId>> changed = table.changedSince(m_version);
    // Many rows inserted and removed since the build leave many unused places: built afresh.
    const bool sparse = m_key.size() > m_builtPlaces && m_key.size() > 2 * table.count() + 4096;
    if (!m_built || !changed || window.gap || offset != m_offset || window.to >= m_horizon ||
        sparse)
        rebuild(table, clock, window.from, offset);
    else
        follow(table, *changed);
    m_version = table.version();

    std::vector<RowId> taken;
    const std::int64_t ends[2] = {window.to.time_since_epoch().count(),
                                  window.monotonicTo.time_since_epoch().count()};
    for (const Heap heap : {Scheduled, AfterStart}) {
        std::vector<Place>& h = m_heaps[heap];
        while (!h.empty() && m_key[h.front()] <= ends[heap]) {
            taken.push_back(m_firstId + h.front());
            removeAt(heap, 0);
        }
    }
    std::vector<std::size_t> stored;
    stored.reserve(taken.size());
    m_asOf = window.to;
    for (RowId id : taken) {
        const std::optional<std::size_t> i = table.indexOf(id);
        if (!i)
            continue;
        stored.push_back(*i);
        if (!table.rowAt(*i).isAfterStart())
            add(id, table.rowAt(*i)); // back with its next moment
    }
    std::sort(stored.begin(), stored.end());
    return stored;
}

void DueIndex::rebuild(const ReminderTable& table, const Clock& clock, UtcInstant asOf,
                       milliseconds offset) {
    m_zone = TimeZoneSpan(clock, asOf - days{1}, asOf + Ahead);
    m_horizon = asOf + Ahead - days{1};
    m_asOf = asOf;
    m_offset = offset;
    m_built = true;
    // Ids grow: every row now and every row inserted later has one from here on.
    const std::size_t count = table.count();
    m_firstId = count > 0 ? table.idAt(0) : table.nextId();
    const std::size_t places = count > 0 ? table.idAt(count - 1) - m_firstId + 1 : 0;
    // Fresh vectors, so that their capacity is what the rows need now.
    std::vector<std::int64_t>(places).swap(m_key);
    std::vector<std::uint32_t>(places, Absent).swap(m_position);
    m_builtPlaces = places;
    for (std::vector<Place>& h : m_heaps)
        h.clear();
    for (std::size_t i = 0; i < count; ++i) {
        Heap heap{};
        std::int64_t key = 0;
        if (!keyOf(table.rowAt(i), heap, key))
            continue;
        const Place place = static_cast<Place>(table.idAt(i) - m_firstId);
        m_key[place] = key;
        m_heaps[heap].push_back(place);
        put(heap, m_heaps[heap].size() - 1, place);
    }
    for (std::vector<Place>& h : m_heaps)
        h.shrink_to_fit();
    for (const Heap heap : {Scheduled, AfterStart})
        for (std::size_t i = m_heaps[heap].size() / 2; i-- > 0;)
            siftDown(heap, i);
}

void DueIndex::follow(const ReminderTable& table, const std::vector<RowId>& changed) {
    for (RowId id : changed) {
        remove(id);
        if (const ReminderRow* row = table.find(id))
            add(id, *row);
    }
}

bool DueIndex::keyOf(const ReminderRow& row, Heap& heap, std::int64_t& key) const {
    if (row.isAfterStart()) {
        // Only a reminder created before the run began counts; a negative delay never does.
        const minutes delay{row.minutesAfterStart()};
        if (row.created() > m_programStart.local || delay < minutes{0} || delay > LongestDelay)
            return false;
        heap = AfterStart;
        key = (m_programStart.monotonic + delay).time_since_epoch().count();
        return true;
    }
    // The first occurrence reached after m_asOf. In an hour the clock shows twice, the
    // first showing of the next occurrence may lie before it.
    const Moment next = nextScanned(row, m_zone.toLocal(m_asOf));
    UtcInstant at = m_zone.toUtc(next);
    if (at <= m_asOf) {
        if (row.kind() == ScheduleKind::Once)
            return false; // once only, and past
        at = m_zone.toUtc(nextScanned(row, next));
    }
    if (at <= m_asOf || at > m_horizon)
        return false; // beyond the known zone: the build at the horizon takes it in
    heap = Scheduled;
    key = at.time_since_epoch().count();
    return true;
}

void DueIndex::add(RowId id, const ReminderRow& row) {
    Heap heap{};
    std::int64_t key = 0;
    if (!keyOf(row, heap, key))
        return;
    const Place place = static_cast<Place>(id - m_firstId);
    if (place >= m_key.size()) {
        m_key.resize(place + std::size_t{1});
        m_position.resize(place + std::size_t{1}, Absent);
    }
    push(heap, place, key);
}

void DueIndex::remove(RowId id) {
    if (id < m_firstId || id - m_firstId >= m_position.size())
        return;
    const std::uint32_t position = m_position[id - m_firstId];
    if (position == Absent)
        return;
    removeAt(position & HeapBit ? AfterStart : Scheduled, position & ~HeapBit);
}

void DueIndex::push(Heap heap, Place place, std::int64_t key) {
    m_key[place] = key;
    m_heaps[heap].push_back(place);
    put(heap, m_heaps[heap].size() - 1, place);
    siftUp(heap, m_heaps[heap].size() - 1);
}

void DueIndex::removeAt(Heap heap, std::size_t i) {
    std::vector<Place>& h = m_heaps[heap];
    m_position[h[i]] = Absent;
    const Place last = h.back();
    h.pop_back();
    if (i == h.size())
        return;
    put(heap, i, last);
    siftDown(heap, i);
    siftUp(heap, i);
}

void DueIndex::siftUp(Heap heap, std::size_t i) {
    std::vector<Place>& h = m_heaps[heap];
    while (i > 0) {
        const std::size_t parent = (i - 1) / 2;
        if (!before(h[i], h[parent]))
            return;
        const Place moved = h[parent];
        put(heap, parent, h[i]);
        put(heap, i, moved);
        i = parent;
    }
}

void DueIndex::siftDown(Heap heap, std::size_t i) {
    std::vector<Place>& h = m_heaps[heap];
    for (;;) {
        std::size_t child = 2 * i + 1;
        if (child >= h.size())
            return;
        if (child + 1 < h.size() && before(h[child + 1], h[child]))
            ++child;
        if (!before(h[child], h[i]))
            return;
        const Place moved = h[i];
        put(heap, i, h[child]);
        put(heap, child, moved);
        i = child;
    }
}
