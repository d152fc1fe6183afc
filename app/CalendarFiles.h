#pragma once
// Calendar files in and out of the reminders: exports every reminder to an iCalendar file and
// imports one, updating the reminders an earlier import or export gave their UIDs.

#include "core/Status.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class Reminders;

struct CalendarImportOptions {
    // Only reports what an import would do.
    bool dryRun = false;
    // Takes the file's open-file and power actions without asking.
    bool allowActions = false;
    // Asked once when the file has such actions and they are not allowed: true takes them.
    // Without it they are left out.
    std::function<bool()> askForActions;
    // True for a reminder that must not change now (it is open in an editor): an event that
    // would update it is skipped.
    std::function<bool(std::int32_t number)> isBusy;
};

struct CalendarImportReport {
    // Why the file could not be read at all.
    Status status;
    int imported = 0;
    int updated = 0;
    // Each "label: reason".
    std::vector<std::string> skipped;
    // What changed on the way in, each "label: note".
    std::vector<std::string> notes;

    // "Imported N, updated M, skipped K", the reasons and notes below it, in English.
    std::string text() const;
};

class CalendarFiles final {
public:
    explicit CalendarFiles(Reminders& reminders) : m_reminders(reminders) {}

    // Writes every reminder to `path`, replacing the file whole. The reminders left out are
    // added to `skipped`.
    Status exportTo(const std::string& path, std::vector<std::string>* skipped = nullptr);
    CalendarImportReport importFrom(const std::string& path,
                                    const CalendarImportOptions& options = {});

    // The largest file taken in.
    static constexpr std::uintmax_t MaxFileSize = 16 * 1024 * 1024;

private:
    Reminders& m_reminders;
};
