/*
 * Exports the reminders to an iCalendar file and imports one into them. exportTo pairs each
 * reminder with its kept UID, or with defaultCalendarUid when none is kept, renders them with the
 * local zone's rules and replaces the file through QSaveFile. importFrom reads and parses the
 * whole file and matches each event to a reminder by UID: the kept UID is tried first, then the
 * UID an older export gave out. Events whose reminder is busy are skipped, and actions are dropped
 * unless allowed. Every other event is then put in one batch, so the file is written once.
 */
#include "app/CalendarFiles.h"

#include "app/Reminders.h"
#include "calendar/CalendarExport.h"
#include "calendar/CalendarImport.h"
#include "calendar/SystemZone.h"

#include <QSaveFile>
#include <QString>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>

// The count of skipped comes from the list's size, and the reasons come before the notes. With
// nothing skipped and no notes the text is only the first line, e.g. "Imported 2, updated 1,
// skipped 0".
std::string CalendarImportReport::text() const {
    std::string text = "Imported " + std::to_string(imported) + ", updated " +
                       std::to_string(updated) + ", skipped " + std::to_string(skipped.size());
    for (const std::string& line : skipped)
        text += "\n" + line;
    for (const std::string& line : notes)
        text += "\n" + line;
    return text;
}

Status CalendarFiles::exportTo(const std::string& path, std::vector<std::string>* skipped) {
    if (!m_reminders.isLoaded())
        return Status::failure("The reminders are not loaded yet.");
    std::vector<CalendarEntry> entries;
    for (const Reminder& r : m_reminders.all()) {
        std::string uid = m_reminders.calendarUid(r.number);
        // The fallback is the same defaultCalendarUid that importFrom maps back through
        // exportedUnder, so a re-import of this file updates the reminders instead of adding
        // copies.
        entries.push_back({r, uid.empty() ? defaultCalendarUid(r) : std::move(uid)});
    }
    // One reading serves the zone rules and both timestamps, so they describe the same instant.
    const ClockReading now = m_reminders.clock().now();
    const CalendarExport exported =
        exportCalendar(entries, {systemZoneName(), localZoneRules(m_reminders.clock(), now.utc)},
                       now.utc, now.local);
    // The skipped reminders are appended, and the caller's earlier entries stay. A null pointer
    // means they are not wanted.
    if (skipped)
        skipped->insert(skipped->end(), exported.skipped.begin(), exported.skipped.end());
    // QSaveFile writes elsewhere and replaces `path` only on commit(). A failed open, a short
    // write or a failed commit leaves the old file as it was.
    QSaveFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(exported.text.data(), static_cast<qint64>(exported.text.size())) !=
            static_cast<qint64>(exported.text.size()) ||
        !file.commit())
        return Status::failure("Unable to write " + path + ": " + file.errorString().toStdString());
    return {};
}

CalendarImportReport CalendarFiles::importFrom(const std::string& path,
                                               const CalendarImportOptions& options) {
    CalendarImportReport report;
    std::error_code ec;
    // The error_code overload does not throw. A missing file sets `ec` and is reported as
    // unreadable before the size is looked at.
    const auto size = std::filesystem::file_size(path, ec);
    std::ifstream in(path, std::ios::binary);
    if (ec || !in) {
        report.status = Status::failure("Unable to read " + path);
        return report;
    }
    if (size > MaxFileSize) {
        report.status = Status::failure(path + " is larger than a calendar file can be here");
        return report;
    }
    if (!m_reminders.isLoaded() || !m_reminders.fileWritable()) {
        report.status = Status::failure("The reminders cannot be changed now.");
        return report;
    }
    std::ostringstream text;
    text << in.rdbuf();
    // The whole file is held in memory, which MaxFileSize bounds.
    CalendarRead read = readCalendar(text.str(), m_reminders.clock(), systemZoneName());
    if (!read.status) {
        report.status = Status::failure(path + ": " + read.status.error);
        return report;
    }
    // The parser's reasons come first. Busy events and failed puts are appended after them.
    report.skipped = std::move(read.skipped);

    // Reminders exported before their UID was kept are found by the UID they went out under.
    std::map<std::string, std::int32_t> exportedUnder;
    for (const Reminder& r : m_reminders.all())
        exportedUnder.emplace(defaultCalendarUid(r), r.number);

    const bool asks = std::any_of(read.items.begin(), read.items.end(),
                                  [](const ImportedItem& i) { return i.asksForActions; });
    // askForActions is called at most once, and only when some event asks for actions, they are
    // not allowed outright, this is not a dry run and a callback is set.
    const bool takeActions =
        asks && (options.allowActions ||
                 (!options.dryRun && options.askForActions && options.askForActions()));
    std::vector<Reminders::FromCalendar> put;
    std::vector<std::string> labels;
    for (ImportedItem& item : read.items) {
        std::optional<std::int32_t> replaces;
        if (!item.uid.empty()) {
            // A UID kept for one reminder wins over a matching export UID of another.
            replaces = m_reminders.numberOfCalendarUid(item.uid);
            if (const auto it = exportedUnder.find(item.uid);
                !replaces && it != exportedUnder.end())
                replaces = it->second;
        }
        // Only updates can hit a busy reminder. New reminders are never skipped here.
        if (replaces && options.isBusy && options.isBusy(*replaces)) {
            report.skipped.push_back(item.label + ": its reminder is open in an editor");
            continue;
        }
        if (!takeActions)
            dropActions(item);
        for (const std::string& note : item.notes)
            report.notes.push_back(item.label + ": " + note);
        (replaces ? report.updated : report.imported) += 1;
        // `labels` stays index-parallel to `put`, so results[i] can be named in the report.
        labels.push_back(item.label);
        put.push_back({std::move(item.reminder), std::move(item.uid), replaces});
    }
    if (options.dryRun)
        return report;
    const std::vector<Status> results = m_reminders.putFromCalendar(put);
    for (std::size_t i = 0; i < results.size(); ++i)
        if (!results[i]) {
            (put[i].replaces ? report.updated : report.imported) -= 1;
            report.skipped.push_back(labels[i] + ": " + results[i].message());
        }
    return report;
}
