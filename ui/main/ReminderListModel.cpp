/*
 * Serves the reminder list to a view from a copy of the message order taken at each reload. It
 * looks rows up by id in the repository's table and works out the description and the next-time
 * text for the moment setNow sets. The table version recorded at reload guards every row lookup:
 * after an unannounced change rows read as missing, and both refresh methods reload instead of
 * signalling.
 */
#include "ui/main/ReminderListModel.h"

#include "core/ScheduleText.h"

#include <algorithm>
#include <utility>

ReminderListModel::ReminderListModel(const ReminderRepository& data, MessageOrder& order,
                                     QObject* parent)
    : QAbstractTableModel(parent), m_data(data), m_order(order) {
    // These are the titles until a language file sets them; every other column keeps an empty
    // title.
    m_titles[MessageColumn] = QStringLiteral("Message");
    m_titles[DescriptionColumn] = QStringLiteral("description");
    m_titles[NextTimeColumn] = QStringLiteral("Next time");
    reload();
}

int ReminderListModel::rowCount(const QModelIndex& parent) const {
    // The model is a flat table, so any valid parent has no children.
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

int ReminderListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ListColumnCount;
}

const ReminderRow* ReminderListModel::rowAt(int row) const {
    // Once the table's version moved past the one read, the stored ids may not match the rows, so
    // no row is given out until reload.
    if (row < 0 || row >= rowCount() || m_version != m_data.table().version())
        return nullptr;
    return m_data.table().find(m_rows[static_cast<std::size_t>(row)].id);
}

// This reads the number cached at reload, so unlike rowAt it still answers between a change and
// the next reload.
std::optional<std::int32_t> ReminderListModel::numberAt(int row) const {
    if (row < 0 || row >= rowCount())
        return std::nullopt;
    return m_rows[static_cast<std::size_t>(row)].number;
}

int ReminderListModel::rowOfNumber(std::int32_t number) const {
    // A linear scan over the listed rows; a number listed twice yields its first row.
    for (int row = 0; row < rowCount(); ++row)
        if (numberAt(row) == number)
            return row;
    return -1;
}

Moment ReminderListModel::nextTimeAt(int row) const {
    const ReminderRow* r = rowAt(row);
    return r == nullptr ? DayCountEpoch : rowNextTime(*r, m_at.utc, m_at.zone);
}

void ReminderListModel::setNow(Moment now) {
    // Local time stands for UTC with the zone reset, and m_zoneAround is cleared so the next clock
    // reading looks the zone up again.
    m_at.local = now;
    m_at.utc = UtcInstant{now.time_since_epoch()};
    m_at.zone = TimeZoneSpan();
    m_zoneAround.reset();
}

void ReminderListModel::setNow(const Clock& clock) {
    const ClockReading reading = clock.now();
    m_at.local = reading.local;
    m_at.utc = reading.utc;
    // The zone is looked up again when there is none yet, when the reading lies before the last
    // lookup or over a day after it, or when the kept zone maps the UTC reading to another local
    // time. For example, a lookup at 10:00 UTC serves a reading at 09:00 UTC the next day unless
    // the offset changed.
    if (!m_zoneAround || reading.utc < *m_zoneAround ||
        reading.utc > *m_zoneAround + std::chrono::days(1) ||
        m_at.zone.toLocal(reading.utc) != reading.local) {
        m_at.zone = TimeZoneSpan::around(clock, reading.utc);
        m_zoneAround = reading.utc;
    }
}

QString nextTimeText(Moment t) {
    return QString::fromStdString(dateMinuteText(t));
}

QVariant ReminderListModel::data(const QModelIndex& index, int role) const {
    // Only display and accessible text are served; every other role gets an empty value.
    if (role != Qt::DisplayRole && role != Qt::AccessibleTextRole)
        return {};
    const ReminderRow* row = rowAt(index.row());
    if (row == nullptr)
        return {};
    switch (index.column()) {
    case MessageColumn:
        return QString::fromUtf8(row->message());
    case DescriptionColumn:
        return QString::fromStdString(rowDescription(*row, m_texts));
    case NextTimeColumn:
        return nextTimeText(rowNextTime(*row, m_at.utc, m_at.zone));
    default:
        return {}; // picture columns carry no text
    }
}

QVariant ReminderListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= ListColumnCount)
        return {};
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
        return m_titles[section];
    return {};
}

bool ReminderListModel::setHeaderData(int section, Qt::Orientation orientation,
                                      const QVariant& value, int role) {
    // Only horizontal titles under the edit or display role are stored.
    if (orientation != Qt::Horizontal || (role != Qt::EditRole && role != Qt::DisplayRole))
        return false;
    if (section != MessageColumn && section != DescriptionColumn && section != NextTimeColumn)
        return false;
    m_titles[section] = value.toString();
    emit headerDataChanged(orientation, section, section);
    return true;
}

Qt::ItemFlags ReminderListModel::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable; // read-only
}

int ReminderListModel::compareMessages(const QString& a, const QString& b) const {
    return m_order.compare(a, b);
}

void ReminderListModel::refreshComputedColumns() {
    if (m_data.table().version() != m_version) {
        // A version differing from the one read means the table changed without reload being
        // called.
        reload(); // a change nobody announced: read everything again
        return;
    }
    // The moment is noted so that refreshChangedRows compares against what the screen now shows.
    m_refreshedAt = m_at;
    const int rows = rowCount();
    if (rows == 0)
        return;
    // The message column too: its colour depends on the next time.
    emit dataChanged(index(0, MessageColumn), index(rows - 1, NextTimeColumn), {Qt::DisplayRole});
}

bool ReminderListModel::looksAlike(const ReminderRow& row, const Instant& a,
                                   const Instant& b) const {
    // A row looks alike at two moments when its next time is the same at both and it lies in the
    // past at both or at neither.
    const Moment nextA = rowNextTime(row, a.utc, a.zone);
    const Moment nextB = rowNextTime(row, b.utc, b.zone);
    // The texts are grey once the next time lies before now.
    return nextA == nextB && (nextA < a.local) == (nextB < b.local);
}

void ReminderListModel::refreshChangedRows(int firstRow, int lastRow) {
    if (m_data.table().version() != m_version) {
        reload();
        return;
    }
    // The last refresh moment is swapped for the current one, so the next call compares from here.
    // For example, refreshed at 10:00 and called at 10:01, only rows whose next time or pastness
    // differ between those moments are redrawn.
    const Instant before = std::exchange(m_refreshedAt, m_at);
    firstRow = std::max(firstRow, 0);
    // The range is clamped to the rows, so -1..1000 over 5 rows visits 0..4.
    lastRow = std::min(lastRow, rowCount() - 1);
    for (int row = firstRow; row <= lastRow; ++row) {
        const ReminderRow* r = rowAt(row);
        // Missing rows, after-start rows and rows that look alike at both moments are not redrawn.
        if (r == nullptr || r->isAfterStart() || looksAlike(*r, before, m_at))
            continue;
        // Cell by cell: a view repaints a single cell's rectangle, but may repaint all of
        // itself for a range.
        for (int column = MessageColumn; column <= NextTimeColumn; ++column)
            emit dataChanged(index(row, column), index(row, column), {Qt::DisplayRole});
    }
}

void ReminderListModel::reload() {
    // The reset starts before the order and rows are replaced, so the view drops its rows before
    // they change.
    beginResetModel();
    m_order.update();
    m_rows = m_order.entries();
    const ReminderTable& table = m_data.table();
    // Ids grow in stored order: the rows that came in since the last reading end the table.
    std::size_t firstNew = table.count();
    // The scan walks back from the end while ids exceed the last one seen. With m_lastId 7 and ids
    // ending 6, 7, 9, firstNew lands on the 9, and one row came in.
    while (firstNew > 0 && table.idAt(firstNew - 1) > m_lastId)
        --firstNew;
    m_addedNumber.reset();
    // Only exactly one new row sets an added number; two or more arriving together leave none.
    if (table.count() - firstNew == 1) {
        const ReminderRow& row = table.rowAt(firstNew);
        m_addedNumber = row.number();
    }
    // An empty table keeps the previous largest id.
    if (table.count() > 0)
        m_lastId = table.idAt(table.count() - 1);
    m_version = table.version();
    // The refresh moment becomes the reading's moment, since a reset has the view show every row
    // as of now.
    m_refreshedAt = m_at;
    endResetModel();
}
