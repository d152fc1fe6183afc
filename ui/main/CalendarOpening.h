#pragma once
// Calendar files opened from the desktop: each is imported, asking once per file whether to
// take the open-file and power actions it asks for, and one information window tells what
// was imported, updated and skipped, and why.

#include "app/CalendarFiles.h"
#include "i18n/Texts.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class QWidget;
class Reminders;

struct OpenedCalendar {
    std::string path;
    CalendarImportReport report;
};

// The information window's text: the headline with the totals, then the reasons, under each
// file's path when there are several.
QString calendarImportSummary(const std::vector<OpenedCalendar>& files, const Texts& texts);

// Imports `paths` into `reminders`, leaving alone the reminders `isBusy` names, and shows the
// summary over `parent`.
void openCalendarFiles(Reminders& reminders, const std::vector<std::string>& paths,
                       const Texts& texts, std::function<bool(std::int32_t)> isBusy = {},
                       QWidget* parent = nullptr);
