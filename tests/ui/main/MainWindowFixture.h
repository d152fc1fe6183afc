/*
 * Gives each main window test an emptied data folder, error messages collected into a vector, and
 * a program folder holding a sounds folder with a click file. Started builds the controller and
 * waits until its worker has read the reminder file, so tests begin from a loaded state. Tests end
 * the program through the Qt event loop with RunUntilExit or ExitThroughTheLoop. The free helpers
 * read an ini integer or a SQLite row count, fire a timer at once, and find open editors.
 */
#pragma once
// The main window's tests share this fixture: a program folder with its click, a fresh data
// folder, the fake clock and platform, and helpers that start and end the program.

#include "app/Reminders.h"
#include "core/AppPaths.h"
#include "desktop/RegionalDateTime.h"
#include "engine/AsyncTask.h"
#include "engine/ReminderEngine.h"
#include "i18n/Texts.h"
#include "tests/support/FakeClock.h"
#include "tests/support/FakeMinuteWake.h"
#include "tests/support/FakePlatform.h"
#include "tests/support/LayoutCheck.h"
#include "tests/support/ReadAll.h"
#include "tests/support/Screenshot.h"
#include "tests/support/StderrCapture.h"
#include "tests/support/TempHome.h"
#include "tests/support/WhenModalShown.h"
#include "ui/alert/AlertWindow.h"
#include "ui/controls/ColorScheme.h"
#include "ui/dialogs/DialogSeams.h"
#include "ui/dialogs/ErrorMessage.h"
#include "ui/editor/ReminderEditor.h"
#include "ui/journal/JournalWindow.h"
#include "ui/journal/MissedEntry.h"
#include "ui/main/AlertPresenter.h"
#include "ui/main/AppController.h"
#include "ui/main/ExitSignals.h"
#include "ui/main/MainWindow.h"
#include "ui/main/ReminderListView.h"
#include "ui/main/TrayController.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QDateEdit>
#include <QDialog>
#include <QEventLoop>
#include <QFile>
#include <QLabel>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <sqlite3.h>

#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <unistd.h>

namespace fs = std::filesystem;

struct MainWindowTest : ::testing::Test {
    // Declared before clock, so clock is built from this moment; swapping the two members would
    // construct clock from an unset value.
    Moment now = makeMoment(2026, 12, 9, 10, 0, 0);
    FakeClock clock{now};
    FakePlatform platform;
    FakeSoundPlayer& player = platform.player;
    FakePowerControl& power = platform.power;
    std::vector<std::string> messages;
    std::string programFolder = MakeTempFolder("program");
    // Read once at construction, so a DataHomeScope opened later in a test does not change this
    // path.
    std::string dataFolder = std::string(std::getenv("XDG_DATA_HOME")) + "/Chimewell";

    void SetUp() override {
        // Clearing the folder first means no files left by an earlier test reach this one.
        fs::remove_all(dataFolder);
        setErrorMessageRecorderForTests(
            [this](const QString& m) { messages.push_back(m.toStdString()); });
        fs::create_directories(programFolder + "/sounds");
        // The temporary stream closes at the end of the statement, so the four written characters
        // are on disk before the program starts.
        std::ofstream(programFolder + "/sounds/click.wav") << "RIFF";
        setExecutablePathForTests(programFolder + "/Chimly");
    }
    void TearDown() override {
        // Both seams are reset so later tests do not record into this fixture's vector once it is
        // destroyed.
        setErrorMessageRecorderForTests(nullptr);
        setExecutablePathForTests("");
    }
    std::unique_ptr<AppController>
    Started(std::unique_ptr<MinuteWake> wake = createMinuteWake(),
            std::unique_ptr<ReminderStore> store = makeSqliteReminderStore()) {
        auto app = std::make_unique<AppController>(clock, platform.services(), std::move(wake),
                                                   std::move(store));
        app->loadReminders();
        // Blocks until the worker has finished with the reminder file, so the caller sees its
        // result.
        app->reminders().waitForFile();
        return app;
    }
    static QAction* Action(AppController& app, const char* name) {
        auto* action = app.mainWindow()->findChild<QAction*>(QString::fromLatin1(name));
        // EXPECT rather than ASSERT lets the test go on; a missing action is reported by name and
        // null is returned.
        EXPECT_NE(action, nullptr) << name;
        return action;
    }
    static bool MinuteTickRuns(const AppController& app) { return app.minuteWake().isActive(); }
    // Ends the program as its entry does: the event loop runs until the exit, then
    // the controller and its windows are destroyed.
    static void RunUntilExit(std::unique_ptr<AppController>& app) {
        // A nonzero exit code fails the test, but the controller is still destroyed afterwards.
        EXPECT_EQ(QApplication::exec(), 0);
        app.reset();
    }
    static void ExitThroughTheLoop(std::unique_ptr<AppController>& app) {
        // The zero-delay shot runs only once exec has started the loop, so exit is called from
        // inside the loop.
        QTimer::singleShot(0, app.get(), [&app] { app->exit(); });
        RunUntilExit(app);
    }
    static void WaitForWorkers() {
        // Waits at most 20000 ms; processEvents then delivers the signals the finished workers
        // queued.
        EXPECT_TRUE(QTest::qWaitFor([] { return AsyncTask::pendingCount() == 0; }, 20000))
            << "the workers did not finish";
        QCoreApplication::processEvents();
    }
};

// Returns the value on the first line starting with key and "=", e.g. "Volume=7" gives 7, or -1
// when no line matches.
inline int SettingsInteger(const std::string& ini, const std::string& key) {
    std::ifstream in(ini);
    for (std::string line; std::getline(in, line);)
        if (line.rfind(key + "=", 0) == 0)
            return std::stoi(line.substr(key.size() + 1));
    return -1;
}

// Delivers one timeout of a running timer now, as its interval would.
inline void Tick(QTimer* timer) {
    ASSERT_TRUE(timer->isActive());
    // A timer event with the timer's own id makes QTimer emit timeout now; its interval and
    // schedule stay as they were.
    QTimerEvent event(timer->timerId());
    QCoreApplication::sendEvent(timer, &event);
}

// A retry of the reminder file, and what its worker made of it.
inline void Retry(AppController& app, QTimer* timer) {
    Tick(timer);
    app.reminders().waitForFile();
}

// The editor opened last that is not closing, or none.
inline ReminderEditor* OpenedEditor() {
    ReminderEditor* editor = nullptr;
    // Keeps the last match in list order, so a closing editor later in the list is skipped.
    for (ReminderEditor* e : WindowList<ReminderEditor>::all())
        if (!e->isClosing())
            editor = e;
    return editor;
}

// The editors open and not closing.
inline int OpenEditors() {
    return static_cast<int>(std::ranges::count_if(WindowList<ReminderEditor>::all(),
                                                  [](auto* e) { return !e->isClosing(); }));
}

// Points XDG_DATA_HOME elsewhere while it lives.
class DataHomeScope final {
public:
    explicit DataHomeScope(const std::string& folder) : m_old(std::getenv("XDG_DATA_HOME")) {
        ::setenv("XDG_DATA_HOME", folder.c_str(), 1);
    }
    // Copying is deleted so the old value is restored exactly once.
    ~DataHomeScope() { ::setenv("XDG_DATA_HOME", m_old.c_str(), 1); }
    DataHomeScope(const DataHomeScope&) = delete;
    DataHomeScope& operator=(const DataHomeScope&) = delete;

private:
    std::string m_old;
};

inline int RowCount(const std::string& file) {
    sqlite3* db = nullptr;
    int rows = -1;
    // rows stays -1 if the open or the query fails; the callback stores the single count value.
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK)
        sqlite3_exec(
            db, "SELECT count(*) FROM things",
            [](void* out, int, char** values, char**) {
                *static_cast<int*>(out) = std::atoi(values[0]);
                return 0;
            },
            &rows, nullptr);
    sqlite3_close(db);
    return rows;
}

inline QCheckBox* SettingsCheck(AppController& app, const char* name) {
    // Unlike Action, a missing check box yields null without a failed expectation.
    return app.mainWindow()->findChild<QCheckBox*>(QString::fromLatin1(name));
}
