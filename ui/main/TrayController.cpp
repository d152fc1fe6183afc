/*
 * Runs the tray icon and its menu, and switches the icon among the plain, day-of-month and
 * flashing-flag pictures. Its actions are shared by the tray menu and the fallback menu bar, so
 * captions and enabled state apply to both. Flashing uses two timers: one alternates the flag
 * every 400 ms, and the other counts seconds until refreshIcon puts back the plain or day picture.
 * When no tray exists at start, a one-second watch runs for TrayWatchSeconds ticks, and
 * lookForTray later checks from outside.
 */
#include "ui/main/TrayController.h"

#include "engine/ReminderActions.h"
#include "ui/controls/SectionText.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QSystemTrayIcon>
#include <QTimer>

// The menu gets no parent because QMenu takes only a widget as parent; the destructor deletes it.
TrayController::TrayController(const Clock& clock, SoundPlayer& player, QObject* parent)
    : QObject(parent), m_clock(clock), m_player(player), m_icon(new QSystemTrayIcon(this)),
      m_menu(new QMenu), m_openListAction(new QAction(QStringLiteral("Open list..."), this)),
      m_newReminderAction(new QAction(QStringLiteral("New..."), this)),
      m_soundOffAction(new QAction(QStringLiteral("Sound off"), this)),
      m_exitAction(new QAction(QStringLiteral("Exit"), this)), m_flashTimer(new QTimer(this)),
      m_flashStopTimer(new QTimer(this)), m_trayWatchTimer(new QTimer(this)) {
    m_openListAction->setObjectName(QStringLiteral("trayOpenListAction"));
    m_newReminderAction->setObjectName(QStringLiteral("trayNewReminderAction"));
    m_soundOffAction->setObjectName(QStringLiteral("traySoundOffAction"));
    m_exitAction->setObjectName(QStringLiteral("trayExitAction"));
    connect(m_openListAction, &QAction::triggered, this, &TrayController::openListRequested);
    connect(m_newReminderAction, &QAction::triggered, this, &TrayController::newReminderRequested);
    connect(m_soundOffAction, &QAction::triggered, this,
            [this] { ReminderActions::stopSound(this, m_player); });
    connect(m_exitAction, &QAction::triggered, this, &TrayController::exitRequested);

    m_menu->addAction(m_openListAction);
    m_menu->addAction(m_newReminderAction);
    m_menu->addSeparator();
    m_menu->addAction(m_soundOffAction);
    m_menu->addSeparator();
    m_menu->addAction(m_exitAction);

    m_icon->setToolTip(QStringLiteral("Chimewell"));
    m_icon->setContextMenu(m_menu);
    connect(m_icon, &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason reason) {
                // Trigger is a single click, so both a single and a double click open the list.
                if (reason == QSystemTrayIcon::DoubleClick || reason == QSystemTrayIcon::Trigger)
                    emit openListRequested();
            });
    // The picture is set before show, so the icon never appears without one.
    setIcon(m_images.plain());
    m_icon->show();

    m_flashTimer->setObjectName(QStringLiteral("flashTimer"));
    m_flashTimer->setInterval(400);
    // A coarse timer may step up to 5% early, which makes the flashing faster and sends each
    // picture to the panel more often than its rhythm asks for.
    m_flashTimer->setTimerType(Qt::PreciseTimer);
    connect(m_flashTimer, &QTimer::timeout, this, &TrayController::flashStep);
    m_flashStopTimer->setObjectName(QStringLiteral("flashStopTimer"));
    m_flashStopTimer->setInterval(1000);
    connect(m_flashStopTimer, &QTimer::timeout, this, &TrayController::flashSecond);

    // Without a tray the program stays reachable through the main window; a tray that
    // appears later is looked for every second in the first minute, then at each minute
    // wake (each look costs round trips to the display and the bus).
    m_trayAvailable = QSystemTrayIcon::isSystemTrayAvailable();
    m_trayWatchTimer->setObjectName(QStringLiteral("trayWatchTimer"));
    m_trayWatchTimer->setInterval(1000);
    connect(m_trayWatchTimer, &QTimer::timeout, this, &TrayController::checkTrayAppeared);
    if (!m_trayAvailable)
        m_trayWatchTimer->start();
}

TrayController::~TrayController() {
    delete m_menu; // a menu without parent: the tray icon does not own it
}

// The bar reuses the tray's actions, so setNewReminderEnabled and loadTexts also reach it.
// m_fallbackMenuBar is a QPointer, so it becomes null if the window deletes the bar.
QMenuBar* TrayController::createFallbackMenuBar(QWidget* window) {
    auto* bar = new QMenuBar(window);
    bar->setObjectName(QStringLiteral("fallbackMenuBar"));
    QMenu* program = bar->addMenu(QStringLiteral("&Program"));
    program->addAction(m_newReminderAction);
    program->addAction(m_soundOffAction);
    program->addSeparator();
    program->addAction(m_exitAction);
    bar->setVisible(!m_trayAvailable);
    m_fallbackMenuBar = bar;
    return bar;
}

void TrayController::checkTrayAppeared() {
    // Example: starting from 60, the 60th tick reaches 0 and stops the timer, but that tick still
    // looks for the tray.
    if (--m_trayWatchSecondsLeft <= 0)
        m_trayWatchTimer->stop();
    lookForTray();
}

void TrayController::lookForTray() {
    // Once a tray is known this does nothing, so repeated calls at each minute wake are cheap.
    if (m_trayAvailable || !QSystemTrayIcon::isSystemTrayAvailable())
        return;
    m_trayWatchTimer->stop();
    m_trayAvailable = true;
    if (m_fallbackMenuBar)
        m_fallbackMenuBar->setVisible(false);
    // Embed the icon in the tray that has just appeared.
    m_icon->hide();
    m_icon->show();
    emit trayAppeared();
}

void TrayController::loadTexts(const LanguageSection<MainLine>& section) {
    // Each language line is paired with its action, so a single loop sets all four captions.
    const std::pair<MainLine, QAction*> captions[] = {{MainLine::NewReminder, m_newReminderAction},
                                                      {MainLine::SoundOff, m_soundOffAction},
                                                      {MainLine::Exit, m_exitAction},
                                                      {MainLine::OpenList, m_openListAction}};
    for (const auto& [line, action] : captions)
        withLine(section, line, [action](const QString& t) { action->setText(t); });
}

void TrayController::setNewReminderEnabled(bool enabled) {
    m_newReminderAction->setEnabled(enabled);
}

void TrayController::setIcon(const QIcon& icon) {
    m_icon->setIcon(icon);
}

void TrayController::setShowDay(bool on) {
    m_showDay = on;
    // While flashing, only the setting is stored; the flashing's end calls refreshIcon, which
    // applies it.
    if (m_state != State::Flashing)
        refreshIcon();
}

void TrayController::startFlashing() {
    // The red flag is shown at once with m_flashRed true, and flashStep alternates from there.
    m_state = State::Flashing;
    m_flashRed = true;
    setIcon(m_images.flag(0));
    m_flashTimer->start();
    // Example: a new alert with 5 seconds left sets the count back to 11. The running stop timer
    // is not restarted, so its phase continues.
    m_flashSecondsLeft = FlashSeconds;
    if (!m_flashStopTimer->isActive())
        m_flashStopTimer->start();
}

void TrayController::flashStep() {
    m_flashRed = !m_flashRed;
    setIcon(m_images.flag(m_flashRed ? 0 : 1));
}

void TrayController::flashSecond() {
    // Example: with FlashSeconds 11, the 11th one-second tick reaches 0, so flashing ends about 11
    // seconds after the last alert.
    if (--m_flashSecondsLeft > 0)
        return;
    m_flashStopTimer->stop();
    m_flashTimer->stop();
    refreshIcon();
}

// Either branch sets the state, which also ends the Flashing state. The day comes from the clock's
// local time.
void TrayController::refreshIcon() {
    if (m_showDay) {
        m_state = State::Day;
        m_trayDay = calendarTime(m_clock.now().local).day;
        setIcon(m_images.day(m_trayDay));
    } else {
        m_state = State::Plain;
        setIcon(m_images.plain());
    }
}

void TrayController::followDay(int day) {
    // Only the day picture follows the day, and a day already shown is not set again.
    if (m_state != State::Day || day == m_trayDay)
        return;
    m_trayDay = day;
    setIcon(m_images.day(day));
}
