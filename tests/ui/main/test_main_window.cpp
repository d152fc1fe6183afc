/*
 * Tests the main window and its helpers by driving the Qt event loop. Each test starts the
 * application from the MainWindowTest fixture with Started() and acts through tray actions, editor
 * buttons, engine signals or a fake minute wake. It then checks recorded messages, player and
 * power calls, tray state, open windows and the settings file. The fixture holds a settable clock,
 * the data and program folders, and recording fakes for the sound player and power control. Tests
 * that read stored values end through ExitThroughTheLoop, which writes the settings before they
 * are read back.
 */
#include "tests/ui/main/MainWindowFixture.h"

TEST_F(MainWindowTest, AFailedSettingsWriteIsShownOncePerRunAndNoWindowWritesAFile) {
    const std::string ini = dataFolder + "/Chimly.ini";
    // A directory at the settings file's path makes every write of that file fail, so the test can
    // count how often the failure is reported.
    fs::create_directories(ini); // a folder stands where the settings file is
    auto wakeOwned = std::make_unique<FakeMinuteWake>();
    FakeMinuteWake* wake = wakeOwned.get();
    auto app = Started(std::move(wakeOwned));
    // The write at the start fails: shown once the event loop runs.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !messages.empty(); }));
    ASSERT_EQ(messages.size(), 1u);
    // rfind with position 0 matches only at the start, so this checks that the message begins with
    // the path line and leaves any further detail unchecked.
    EXPECT_EQ(messages[0].rfind("Unable to write to " + ini + "\n", 0), 0u) << messages[0];

    // A reminder alerts: the write after its scan fails again, silently.
    Reminder tea;
    tea.isNew = true;
    tea.message = "tea";
    tea.moment = now + std::chrono::minutes(1);
    tea.showAlert = true;
    // value_or(-1) makes a failed add yield a number no alert window carries, so the wait below
    // fails instead of reading an empty optional.
    const std::int32_t number = app->reminders().add(tea).number.value_or(-1);
    // Moving the clock 61 seconds puts it past the reminder's moment, one minute after now, so the
    // scan triggered by wake() finds the reminder due.
    clock.set(now + std::chrono::seconds(61));
    wake->wake();
    ASSERT_TRUE(QTest::qWaitFor([&] { return WindowList<AlertWindow>::find(number) != nullptr; }));

    // A journal window that closes hands its placement over and writes nothing itself.
    app->showJournal();
    ASSERT_NE(WindowList<JournalWindow>::first(), nullptr);
    WindowList<JournalWindow>::first()->close();
    // close() only schedules deletion; sending the posted DeferredDelete events destroys the
    // window now, so whatever it does while being destroyed has happened before the count is
    // checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(WindowList<JournalWindow>::first(), nullptr);
    QCoreApplication::processEvents();
    // Still one message: neither the failed write after the alert's scan nor the journal window's
    // closing adds another report.
    EXPECT_EQ(messages.size(), 1u) << messages.back();
    app->closeOtherWindows();
}

TEST_F(MainWindowTest, TrayStatesAndTheEndOfFlashing) {
    auto app = Started();
    TrayController* tray = app->tray();
    // The flash-stop timer is found by object name so Tick can fire it directly instead of waiting
    // real seconds.
    QTimer* flashStop = tray->findChild<QTimer*>("flashStopTimer");
    EXPECT_EQ(tray->state(), TrayController::State::Plain);
    SettingsCheck(*app, "showDayCheck")->setChecked(true);
    EXPECT_EQ(tray->state(), TrayController::State::Day);
    EXPECT_EQ(tray->trayDay(), 9);

    tray->startFlashing();
    EXPECT_EQ(tray->state(), TrayController::State::Flashing);
    // Eight ticks leave the first flash partly counted; the restart below must reset that count,
    // or flashing would end eight ticks early.
    for (int i = 0; i < 8; ++i)
        Tick(flashStop);
    tray->startFlashing(); // a second alert counts again from 0
    // FlashSeconds - 1 ticks after the restart keep the tray flashing; the next single tick ends
    // it, and the state falls back to Day because the day check is still ticked.
    for (int i = 0; i < TrayController::FlashSeconds - 1; ++i)
        Tick(flashStop);
    EXPECT_EQ(tray->state(), TrayController::State::Flashing);
    Tick(flashStop);
    EXPECT_EQ(tray->state(), TrayController::State::Day);
    EXPECT_FALSE(flashStop->isActive());
    // Both the flash timer and its stop timer are inactive afterwards, so nothing keeps running
    // once flashing ends.
    EXPECT_FALSE(tray->findChild<QTimer*>("flashTimer")->isActive());

    // The minute tick moves the day picture on after midnight.
    emit app->engine()->dayChanged(10);
    EXPECT_EQ(tray->trayDay(), 10);
    SettingsCheck(*app, "showDayCheck")->setChecked(false);
    EXPECT_EQ(tray->state(), TrayController::State::Plain);
    ExitThroughTheLoop(app);
    // After exit the unticked check is stored as ShowDay 0 in the settings file.
    EXPECT_EQ(SettingsInteger(dataFolder + "/Chimly.ini", "ShowDay"), 0);
}

// Offscreen there is no tray: it is looked for every second in the first minute only, after
// which the program runs no timer of its own while nothing happens.
TEST_F(MainWindowTest, WithoutATrayTheLookingEndsAfterTheFirstMinute) {
    auto app = Started();
    TrayController* tray = app->tray();
    // Asserted because the watch-timer checks below only hold when the platform offers no tray.
    ASSERT_FALSE(tray->trayAvailable());
    QTimer* watch = tray->findChild<QTimer*>("trayWatchTimer");
    // TrayWatchSeconds - 1 ticks leave the watch running; the following tick is the last look and
    // stops it.
    for (int i = 0; i < TrayController::TrayWatchSeconds - 1; ++i)
        Tick(watch);
    EXPECT_TRUE(watch->isActive());
    Tick(watch);
    EXPECT_FALSE(watch->isActive());
    // A later single look finds nothing and must not restart the watch timer.
    tray->lookForTray(); // as at a minute wake: still no tray, and no timer started
    EXPECT_FALSE(watch->isActive());
    EXPECT_FALSE(tray->trayAvailable());
    ExitThroughTheLoop(app);
}

TEST_F(MainWindowTest, PresentationOfADueReminder) {
    const std::string sound = programFolder + "/bell.wav";
    // The sound file only needs to exist; which paths fail to play is set through the fake
    // player's unplayable list below.
    std::ofstream(sound) << "RIFF";
    const QString click = QString::fromStdString(programFolder + "/sounds/click.wav");
    const std::string broken = programFolder + "/broken.wav";
    std::ofstream(broken) << "not a sound";
    // The fake player treats this path as unplayable, which drives the case where the click plays
    // after a failed own sound.
    player.unplayable = {QString::fromStdString(broken)};
    // Each case sets flags on a reminder and lists the expected player and power calls, whether
    // the tray flashes, and whether an alert window opens.
    struct Case {
        const char* what;
        std::function<void(Reminder&)> set;
        QStringList played;
        std::vector<std::string> power;
        bool flashing;
        bool alert;
    } cases[] = {
        {"own sound beats the click",
         [&](Reminder& e) { e.playSound = e.click = true, e.soundPath = sound; },
         {"play " + QString::fromStdString(sound)},
         {},
         false,
         false},
        {"missing sound falls back to the click",
         [&](Reminder& e) { e.playSound = e.click = true, e.soundPath = sound + ".gone"; },
         {"play " + click},
         {},
         false,
         false},
        {"a folder as the sound counts as missing: the click plays",
         [&](Reminder& e) { e.playSound = e.click = true, e.soundPath = programFolder; },
         {"play " + click},
         {},
         false,
         false},
        {"an own sound that cannot be played: the click plays instead, even unticked",
         [&](Reminder& e) { e.playSound = true, e.soundPath = broken; },
         {"play " + QString::fromStdString(broken), "play " + click},
         {},
         false,
         false},
        {"click only", [](Reminder& e) { e.click = true; }, {"play " + click}, {}, false, false},
        {"flashing only", [](Reminder& e) { e.flashTray = true; }, {}, {}, true, false},
        {"alert window", [](Reminder& e) { e.showAlert = true; }, {}, {}, false, true},
        {"power-off replaces everything",
         [&](Reminder& e) {
             // The chained assignment sets all four flags; the case expects only the powerOff
             // call, so the power action suppresses sound, flashing and the alert.
             e.power = e.flashTray = e.playSound = e.showAlert = true;
             e.powerAction = PowerAction::PowerOff;
             e.soundPath = sound;
         },
         {},
         {"powerOff"},
         false,
         false},
        {"reboot", [](Reminder& e) { e.power = true; }, {}, {"reboot"}, false, false},
        {"after-start power action with 0 minutes does nothing",
         [](Reminder& e) { e.power = e.afterStart = true, e.minutesAfterStart = 0; },
         {},
         {},
         false,
         false},
        {"number 0 is nothing to present",
         [&](Reminder& e) { e.number = 0, e.playSound = e.showAlert = true, e.soundPath = sound; },
         {},
         {},
         false,
         false},
    };
    // Each case starts its own application so tray state and windows from one case cannot carry
    // into the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto app = Started();
        // Clearing after Started drops any calls made during start-up, so only the due reminder's
        // calls are compared.
        player.calls.clear();
        power.calls.clear();
        Reminder e;
        // A nonzero number lets the reminder be presented; the last case overrides it with 0 to
        // show nothing happens.
        e.number = 3;
        e.message = "tea";
        c.set(e);
        emit app->engine()->reminderDue(e); // as the engine announces a due reminder
        // Waits for the fixture's workers so calls still in progress are recorded before the lists
        // are compared.
        WaitForWorkers();
        EXPECT_EQ(player.calls, c.played);
        EXPECT_EQ(power.calls, c.power);
        EXPECT_EQ(app->tray()->state() == TrayController::State::Flashing, c.flashing);
        EXPECT_EQ(WindowList<AlertWindow>::find(3) != nullptr, c.alert);
        // Deleting the found window (delete on nullptr does nothing) keeps the next case's find(3)
        // from seeing this case's alert.
        delete WindowList<AlertWindow>::find(3);
    }
}

TEST_F(MainWindowTest, ARefusedPowerActionIsShownWithoutOwnerAndLogged) {
    auto app = Started();
    struct Case {
        PowerAction action;
        PowerControl::Reply reply;
        const char* shown; // empty: no window
    };
    const Case cases[] = {
        {PowerAction::PowerOff,
         {false, "Access denied"},
         "The computer could not be switched off\nAccess denied"},
        {PowerAction::Reboot,
         {false, "Another user is logged in"},
         "The computer could not be restarted\nAnother user is logged in"},
        {PowerAction::PowerOff, {true, {}}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        power.reply = c.reply;
        QString shown;
        bool owned = true;
        // Reads and closes the information window from inside its exec().
        QTimer poll;
        poll.setInterval(10);
        QObject::connect(&poll, &QTimer::timeout, &poll, [&] {
            if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                shown = d->findChild<QLabel*>(QStringLiteral("textLabel"))->text();
                // A window with no parent widget counts as shown without owner, which the refused
                // cases expect.
                owned = d->parentWidget() != nullptr;
                d->reject();
            }
        });
        poll.start();
        // Redirects stderr into a temporary file so the logged line can be searched afterwards.
        StderrCapture capture(MakeTempFolder("stderr") + "/stderr.txt");
        Reminder e;
        e.number = 3;
        e.power = true;
        e.powerAction = c.action;
        emit app->engine()->reminderDue(e);
        // Tests the first character, so an empty expected text takes the else branch.
        if (*c.shown != 0) {
            // The 20-second limit leaves time for the refused power call and the modal window to
            // appear.
            EXPECT_TRUE(QTest::qWaitFor([&] { return !shown.isEmpty(); }, 20000));
            EXPECT_EQ(shown, QString::fromUtf8(c.shown));
            EXPECT_FALSE(owned);
            EXPECT_NE(
                capture.text().find(
                    "Chimewell: " +
                    QString::fromUtf8(c.shown).replace('\n', QStringLiteral(": ")).toStdString()),
                std::string::npos);
        } else {
            // A short wait gives any wrongly shown window a chance to appear before asserting none
            // did.
            QTest::qWait(50);
            EXPECT_TRUE(shown.isEmpty()) << shown.toStdString();
            EXPECT_EQ(capture.text(), "");
        }
    }
    // Power control is called in every case, refused or not, in the order the cases run.
    EXPECT_EQ(power.calls, (std::vector<std::string>{"powerOff", "reboot", "powerOff"}));
}

TEST_F(MainWindowTest, OkOnTheEditorsDefaultsAlertsAtOnceAndAnEditFromThatAlertDoesNotAgain) {
    auto wakeOwned = std::make_unique<FakeMinuteWake>();
    FakeMinuteWake* wake = wakeOwned.get();
    auto app = Started(std::move(wakeOwned)); // the load scans its minute, 10:00
    QSignalSpy due(app->engine(), &ReminderEngine::reminderDue);
    // Twenty rounds of processEvents let chains of queued events settle without a condition to
    // wait on.
    const auto settle = [] {
        for (int i = 0; i < 20; ++i)
            QCoreApplication::processEvents();
    };

    // "New..." half a minute later, "Ok" on what the editor offers: a once-only reminder at
    // 10:00 with an alert.
    clock.set(now + std::chrono::seconds(30));
    app->tray()->findChild<QAction*>("trayNewReminderAction")->trigger();
    ReminderEditor* editor = OpenedEditor();
    ASSERT_NE(editor, nullptr);
    QTest::mouseClick(editor->findChild<QPushButton*>("okButton"), Qt::LeftButton);
    ASSERT_EQ(app->reminders().repository().table().count(), 1u);
    const std::int32_t number = app->reminders().repository().table().rowAt(0).integer(Col::N);
    ASSERT_TRUE(QTest::qWaitFor([&] { return WindowList<AlertWindow>::find(number) != nullptr; }));
    // Exactly one reminderDue so far: the alert came from the Ok alone, not from a second
    // announcement.
    EXPECT_EQ(due.size(), 1);
    // Its moment is past: the list shows it grey.
    ReminderListModel* model = app->mainWindow()->listView()->reminderModel();
    const int row = model->rowOfNumber(number);
    ASSERT_GE(row, 0);
    // decideCell, given the row's next time and the model's now, gives grey text because that
    // moment has passed.
    EXPECT_EQ(
        decideCell(*model->rowAt(row), MessageColumn, model->nextTimeAt(row), model->now(), false)
            .colour,
        CellTextColour::Grey);

    // "Edit..." on its alert, a new message, "Ok": the same occurrence does not alert again,
    // nor does the next minute's scan.
    AlertWindow* alert = WindowList<AlertWindow>::find(number);
    // The alert's buttons become usable only after a delay, so the test waits up to 10 seconds
    // before clicking Edit.
    ASSERT_TRUE(QTest::qWaitFor([&] { return alert->buttonsArmed(); }, 10000));
    QTest::mouseClick(alert->findChild<QPushButton*>("editButton"), Qt::LeftButton);
    editor = WindowList<ReminderEditor>::find(number);
    ASSERT_NE(editor, nullptr);
    editor->findChild<QPlainTextEdit*>("messageEdit")->clear();
    QTest::keyClicks(editor->findChild<QWidget*>("messageEdit"), "tea");
    editor->findChild<QPushButton*>("okButton")->setFocus();
    // Ok is pressed with the space key while focused, taking the keyboard path instead of a mouse
    // click.
    QTest::keyClick(editor->findChild<QPushButton*>("okButton"), Qt::Key_Space);
    EXPECT_EQ(app->reminders().repository().reminder(number)->message, "tea");
    settle();
    // A minute past the start the next scan runs; due staying at 1 shows neither the edit nor the
    // scan announces the same occurrence again.
    clock.set(now + std::chrono::seconds(60));
    wake->wake();
    settle();
    EXPECT_EQ(due.size(), 1);
    EXPECT_TRUE(QTest::qWaitFor([&] { return WindowList<AlertWindow>::find(number) == nullptr; }));
}

TEST_F(MainWindowTest, WindowKeepsItsSizeOverRunsThatShowIt) {
    const std::string ini = dataFolder + "/Chimly.ini";
    std::vector<std::pair<int, int>> sizes;
    // Each of three runs starts from what the previous run stored; equal sizes show the window
    // neither grows nor shrinks from run to run.
    for (int run = 0; run < 3; ++run) {
        auto app = Started();
        app->mainWindow()->showList();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(app->mainWindow()));
        QCoreApplication::processEvents();
        ExitThroughTheLoop(app); // writes the settings
        sizes.emplace_back(SettingsInteger(ini, "Width"), SettingsInteger(ini, "Height"));
        EXPECT_GT(sizes.back().first, 0);
    }
    EXPECT_EQ(sizes[1], sizes[0]);
    EXPECT_EQ(sizes[2], sizes[0]);
}

// The main window hands its placement on as it moves, changes state or is hidden, and as it
// ends: each write stores where the window is then. A maximized window leaves the stored
// position and size as they were.
TEST_F(MainWindowTest, TheMainWindowsPlacementIsWrittenAsItIsAtEachWrite) {
    const std::string ini = dataFolder + "/Chimly.ini";
    struct Case {
        const char* name;
        std::function<void(MainWindow&)> leave;
    };
    const Case cases[] = {
        {"open at the exit", [](MainWindow&) {}},
        {"hidden", [](MainWindow& w) { w.close(); }},
        {"minimized", [](MainWindow& w) { w.showMinimized(); }},
        {"maximized", [](MainWindow& w) { w.showMaximized(); }},
        {"maximized and hidden",
         [](MainWindow& w) {
             w.showMaximized();
             w.close();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::create_directories(dataFolder);
        // Seeds every case with values unlike any the window will take, so a written value can be
        // told from the old one.
        std::ofstream(ini) << "[Position]\nState=2\nPosX=3\nPosY=4\nWidth=555\nHeight=444\n";
        auto wakeOwned = std::make_unique<FakeMinuteWake>();
        FakeMinuteWake* wake = wakeOwned.get();
        auto app = Started(std::move(wakeOwned));
        MainWindow* window = app->mainWindow();
        window->showList();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        window->move(120, 90);
        window->resize(600, 470);
        // Waits until the window system reports the move before placement values are used.
        ASSERT_TRUE(QTest::qWaitFor([&] { return window->placement().left == 120; }));

        // A scan that alerts writes where the window is now.
        Reminder tea;
        tea.isNew = true;
        tea.message = "tea";
        // Uses clock.now() rather than now because earlier cases have already moved the shared
        // clock on.
        tea.moment = clock.now().local + std::chrono::minutes(1);
        tea.showAlert = true;
        const std::int32_t number = app->reminders().add(tea).number.value_or(-1);
        clock.set(clock.now().local + std::chrono::seconds(61));
        wake->wake();
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return WindowList<AlertWindow>::find(number) != nullptr; }));
        const WindowPlacement moved = window->placement();
        // Written once the open alert is in the reminder file.
        EXPECT_TRUE(QTest::qWaitFor([&] { return SettingsInteger(ini, "PosX") == moved.left; }));
        EXPECT_EQ(SettingsInteger(ini, "PosY"), moved.top);
        EXPECT_EQ(SettingsInteger(ini, "Width"), moved.width);
        EXPECT_EQ(SettingsInteger(ini, "Height"), moved.height);

        c.leave(*window);
        QCoreApplication::processEvents();
        const WindowPlacement atExit = window->placement();
        ExitThroughTheLoop(app);
        // Reads the file back through readSettings, as a later start would.
        const ProgramSettings stored = readSettings(ini, clock, clock.now().local, 0, 0);
        EXPECT_EQ(stored.position.state, atExit.state);
        const WindowPlacement expected =
            atExit.state == WindowStateCode::Maximized ? moved : atExit;
        EXPECT_EQ(stored.position.left, expected.left);
        EXPECT_EQ(stored.position.top, expected.top);
        EXPECT_EQ(stored.position.width, expected.width);
        EXPECT_EQ(stored.position.height, expected.height);
        // Removing the data folder lets the next case recreate it with freshly seeded values.
        fs::remove_all(dataFolder);
    }
}

TEST_F(MainWindowTest, ExitAfterAnEditorOpenedItsCalendar) {
    auto app = Started();
    Action(*app, "actionNewReminder")->trigger();
    ReminderEditor* editor = OpenedEditor();
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(editor));
    // The drop-down button at the date box's right end opens the calendar.
    auto* dateEdit = editor->findChild<QDateEdit*>("dateEdit");
    // A click 6 pixels from the right edge at half height lands on the drop-down button.
    QTest::mouseClick(dateEdit, Qt::LeftButton, {},
                      QPoint(dateEdit->width() - 6, dateEdit->height() / 2));
    // The calendar is a popup, so its top-level window is the one that becomes visible.
    QWidget* calendar = dateEdit->calendarWidget()->window();
    ASSERT_TRUE(QTest::qWaitFor([&] { return calendar->isVisible(); }));
    calendar->close();
    QPointer<ReminderEditor> alive(editor);
    // Queuing the exit with singleShot makes it run inside the loop that RunUntilExit starts.
    QTimer::singleShot(0, app.get(),
                       [&] { app->tray()->findChild<QAction*>("trayExitAction")->trigger(); });
    RunUntilExit(app);
    // The QPointer becomes null once the editor is destroyed, so exit deleted an editor whose
    // calendar had been opened.
    EXPECT_TRUE(alive.isNull());
}

TEST_F(MainWindowTest, TerminationWhileAnEditorShowsItsDialogEndsInOrder) {
    auto app = Started();
    // ExitSignals routes the raised termination signal to app->exit().
    ExitSignals exitSignals([&app] { app->exit(); });
    Action(*app, "actionNewReminder")->trigger();
    ReminderEditor* editor = OpenedEditor();
    ASSERT_NE(editor, nullptr);
    editor->findChild<QRadioButton*>("weeklyRadio")->setChecked(true);
    // Weekly repetition with no day ticked makes Ok refuse and show its dialog.
    for (const char* day : {"mondayCheck", "tuesdayCheck", "wednesdayCheck", "thursdayCheck",
                            "fridayCheck", "saturdayCheck", "sundayCheck"})
        editor->findChild<QCheckBox*>(day)->setChecked(false);
    QPointer<ReminderEditor> alive(editor);
    // "Ok" without a day shows its dialog; the signal arrives while it is open.
    QTimer::singleShot(0, editor,
                       [editor] { editor->findChild<QPushButton*>("okButton")->click(); });
    QTimer watch;
    QString dialogText;
    // Polling every 10 ms from inside the dialog's nested loop, the test copies the dialog's label
    // texts and raises SIGTERM while it is still open.
    QObject::connect(&watch, &QTimer::timeout, &watch, [&] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            for (QLabel* l : modal->findChildren<QLabel*>())
                dialogText += l->text();
            // Stopped first so the signal is raised only once.
            watch.stop();
            ::raise(SIGTERM);
        }
    });
    watch.start(10);
    RunUntilExit(app);
    EXPECT_TRUE(alive.isNull());
    EXPECT_EQ(dialogText, QString::fromStdString(Texts{}.noDayMarked));
    // A State value above -1 is taken to show the settings were written while ending from inside
    // the dialog.
    EXPECT_GT(SettingsInteger(dataFolder + "/Chimly.ini", "State"), -1) << "settings not written";
}

TEST_F(MainWindowTest, OpenListShowsAWindowThatIsBothHiddenAndMinimized) {
    auto app = Started();
    MainWindow* window = app->mainWindow();
    window->showMinimized();
    // Minimizing and then hiding leaves the window in both states at once, the case Open list must
    // undo.
    window->hide();
    ASSERT_TRUE(window->isMinimized());
    app->tray()->findChild<QAction*>("trayOpenListAction")->trigger();
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(window->isMinimized());
}

TEST_F(MainWindowTest, WithoutATrayTheWindowStaysReachable) {
    // The offscreen platform has no tray.
    auto app = Started();
    MainWindow* window = app->mainWindow();
    ASSERT_FALSE(app->tray()->trayAvailable());
    // Without a tray the window starts minimized rather than hidden, and its menu bar is shown, so
    // the user can still reach it.
    EXPECT_TRUE(window->isMinimized());
    ASSERT_NE(window->menuBar()->findChild<QMenu*>(), nullptr);
    EXPECT_FALSE(window->menuBar()->isHidden());
    window->close();
    // Closing without a tray leaves the window visible instead of hiding it.
    EXPECT_TRUE(window->isVisible());
    QAction* soundOff = nullptr;
    // The action is found by its text in the menu bar's menu.
    for (QAction* a : window->menuBar()->findChild<QMenu*>()->actions())
        if (a->text() == "Sound off")
            soundOff = a;
    ASSERT_NE(soundOff, nullptr);
    soundOff->trigger();
    WaitForWorkers();
    // Sound off sends a single stop to the player and nothing else.
    EXPECT_EQ(player.calls, QStringList{"stop"});
}

TEST_F(MainWindowTest, TheDesignedSizeAtTheDefaultFont) {
    auto app = Started();
    app->mainWindow()->showList();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(app->mainWindow()));
    EXPECT_EQ(app->mainWindow()->size(), MainWindow::DesignedSize);
}

TEST_F(MainWindowTest, ALargerFontClipsNothingOnEitherPage) {
    // The 1.5 factor enlarges the font for this test only, until the look goes out of scope.
    const ScopedLook look({QStringLiteral("en"), 1.5, true});
    auto app = Started();
    Reminder e;
    e.isNew = true;
    e.message = "Call Anna about the concert tickets";
    ASSERT_TRUE(app->reminders().add(e).ok());
    MainWindow* window = app->mainWindow();
    window->reloadReminders();
    window->showList();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    // A pixel size above the default confirms the larger look took effect before clipping is
    // checked.
    EXPECT_GT(window->font().pixelSize(), ColorScheme::DefaultPixelSize);
    EXPECT_THAT(clippedWidgets(window), ::testing::IsEmpty());
    // Index 1 is the second page, so both pages are checked for clipped widgets.
    window->findChild<QTabWidget*>("pages")->setCurrentIndex(1);
    EXPECT_THAT(clippedWidgets(window), ::testing::IsEmpty());
}
