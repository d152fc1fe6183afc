/*
 * Imports the given calendar files one after another through a single CalendarFiles over the
 * reminders, keeping each file's report in the order of the paths. It then builds one summary,
 * with the totals first and then each file's failure message, skipped lines and notes, and shows
 * it in one information window.
 */
#include "ui/main/CalendarOpening.h"

#include "ui/dialogs/InfoDialog.h"
#include "ui/dialogs/QuestionDialog.h"

#include <utility>

QString calendarImportSummary(const std::vector<OpenedCalendar>& files, const Texts& texts) {
    int imported = 0;
    int updated = 0;
    // This count is the size of the skipped lists, not a field of the report, so it is passed on
    // as qsizetype.
    std::size_t skipped = 0;
    QStringList reasons;
    for (const OpenedCalendar& file : files) {
        const CalendarImportReport& r = file.report;
        QStringList lines;
        if (!r.status)
            lines << QString::fromStdString(r.status.message());
        for (const auto* list : {&r.skipped, &r.notes})
            for (const std::string& line : *list)
                lines << QString::fromStdString(line);
        imported += r.imported;
        updated += r.updated;
        skipped += r.skipped.size();
        // With several files, a path heads only the files that have reasons. For example, with
        // a.ics clean and b.ics failing, the text gives "b.ics:" followed by b's message.
        if (files.size() > 1 && !lines.isEmpty())
            reasons << QString::fromStdString(file.path + ":");
        reasons += lines;
    }
    QString text = QString::fromStdString(texts.calendarImported)
                       .arg(imported)
                       .arg(updated)
                       .arg(qsizetype(skipped));
    if (!reasons.isEmpty())
        text += QLatin1Char('\n') + reasons.join(QLatin1Char('\n'));
    return text;
}

void openCalendarFiles(Reminders& reminders, const std::vector<std::string>& paths,
                       const Texts& texts, std::function<bool(std::int32_t)> isBusy,
                       QWidget* parent) {
    CalendarFiles calendar(reminders);
    CalendarImportOptions options;
    options.isBusy = std::move(isBusy);
    // Whether to ask, and when, is left to the import. The callback only carries the question's
    // text and parent.
    options.askForActions = [&texts, parent] {
        return askYesNo(QString::fromStdString(texts.importActionsQuestion), texts, parent);
    };
    std::vector<OpenedCalendar> files;
    // The loop does not look at the status, so a failing file does not stop the later ones. Its
    // status message reaches the summary instead.
    for (const std::string& path : paths)
        files.push_back({path, calendar.importFrom(path, options)});
    showInfo(calendarImportSummary(files, texts), parent);
}
