/*
 * Carries each session-bus command to the controller, its main window or the reminder actions. The
 * calendar import counts a reminder as busy while an editor window for its number is open, and
 * leaves that reminder alone.
 */
#include "ui/main/BusCommands.h"

#include "engine/ReminderActions.h"
#include "ui/controls/WindowList.h"
#include "ui/editor/ReminderEditor.h"
#include "ui/main/AppController.h"
#include "ui/main/CalendarOpening.h"
#include "ui/main/MainWindow.h"

void BusCommands::openList() {
    m_controller.mainWindow()->showList();
}

void BusCommands::newReminder() {
    m_controller.mainWindow()->newReminder();
}

void BusCommands::showJournal() {
    m_controller.showJournal();
}

void BusCommands::soundOff() {
    ReminderActions::stopSound(&m_controller, m_player);
}

void BusCommands::exit() {
    m_controller.exitAsked();
}

void BusCommands::openCalendarFiles(const std::vector<std::string>& paths) {
    ::openCalendarFiles(m_controller.reminders(), paths, m_controller.texts(),
                        [this](std::int32_t n) { return isBeingEdited(n); });
}

bool BusCommands::isBeingEdited(std::int32_t number) const {
    // Busy means the editors' window list holds a window for that number at the moment of asking.
    return WindowList<ReminderEditor>::find(number) != nullptr;
}

const Texts& BusCommands::texts() const {
    return m_controller.texts();
}
