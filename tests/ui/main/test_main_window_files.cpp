#include "tests/ui/main/MainWindowFixture.h"

TEST_F(MainWindowTest, StartCreatesTheTableFileAndStartsTheMinuteTick) {
    auto app = Started();
    EXPECT_TRUE(fs::exists(dataFolder + "/things.mln"));
    EXPECT_TRUE(MinuteTickRuns(*app));
    EXPECT_EQ(app->settings().path(), dataFolder + "/Chimly.ini");
    EXPECT_TRUE(messages.empty());
}

// Qt 6 cannot hold such a byte in a file name: the paths must stay bytes to the file.
TEST_F(MainWindowTest, FolderNamesThatAreNotUtf8KeepTheFilesTheTextsAndTheClick) {
    const std::string program = MakeTempFolder("program\xff");
    fs::create_directories(program + "/sounds");
    std::ofstream(program + "/sounds/click.wav") << "RIFF";
    fs::copy_file(CHIMEWELL_RESOURCES_DIR "/Chimly_ru.lng", program + "/Chimly_ru.lng");
    setExecutablePathForTests(program + "/Chimly");
    const std::string dataHome = MakeTempFolder("data\xfe\xc3");
    const DataHomeScope scope(dataHome);
    const std::string data = dataHome + "/Chimewell";
    fs::create_directories(data);
    std::ofstream(data + "/Chimly.ini") << "[Settings]\nLangPack=1\n";

    auto app = Started();
    EXPECT_EQ(app->settings().path(), data + "/Chimly.ini");
    EXPECT_EQ(Action(*app, "actionNew")->text(), "Создать...");
    Reminder tea;
    tea.isNew = true;
    tea.message = "tea";
    tea.moment = makeMoment(2026, 12, 9, 11, 0);
    ASSERT_TRUE(app->reminders().add(tea).ok());
    app->reminders().waitForFile();
    EXPECT_EQ(RowCount(data + "/things.mln"), 1);

    Reminder due;
    due.number = 3;
    due.click = true;
    emit app->engine()->reminderDue(due);
    WaitForWorkers();
    EXPECT_EQ(player.paths, std::vector<std::string>{program + "/sounds/click.wav"});

    ExitThroughTheLoop(app);
    EXPECT_EQ(SettingsInteger(data + "/Chimly.ini", "LangPack"), 1);
    EXPECT_NE(ReadAll(data + "/Chimly.ini").find("LastTime="), std::string::npos);
    EXPECT_TRUE(messages.empty()) << messages.front();
}

TEST_F(MainWindowTest, UnreadableTableIsReportedNoTickStartsAndItIsNeverOverwritten) {
    fs::create_directories(dataFolder);
    std::ofstream(dataFolder + "/things.mln") << "this is not a table";
    auto app = Started();
    EXPECT_FALSE(MinuteTickRuns(*app));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find(dataFolder + "/things.mln"), std::string::npos);
    // Nothing can be typed that would be lost: the commands that change reminders
    // are off, in the window and in the tray menu, and the status bar says why.
    std::vector<QAction*> commands;
    for (const char* name :
         {"actionNew", "actionNewReminder", "actionEdit", "actionCopy", "actionDelete"})
        commands.push_back(Action(*app, name));
    commands.push_back(app->tray()->findChild<QAction*>("trayNewReminderAction"));
    for (QAction* a : commands) {
        EXPECT_FALSE(a->isEnabled()) << a->objectName().toStdString();
        a->trigger();
    }
    EXPECT_THAT(WindowList<ReminderEditor>::all(), ::testing::IsEmpty());
    const QString status = app->mainWindow()->statusBar()->currentMessage();
    EXPECT_TRUE(status.contains(QString::fromStdString(dataFolder + "/things.mln")))
        << status.toStdString();
    EXPECT_TRUE(status.contains("cannot be changed")) << status.toStdString();
    EXPECT_FALSE(app->reminders().save());
    ExitThroughTheLoop(app); // the exit saves too
    std::ifstream in(dataFolder + "/things.mln");
    std::string text;
    std::getline(in, text);
    EXPECT_EQ(text, "this is not a table");
}

TEST_F(MainWindowTest, EveryWindowShowsTheProgramIcon) {
    auto app = Started();
    ASSERT_FALSE(QApplication::windowIcon().isNull());
    EXPECT_FALSE(app->mainWindow()->windowIcon().isNull());
    app->alertPresenter()->showAlertWindow("tea", 1);
    AlertWindow* alert = WindowList<AlertWindow>::find(1);
    ASSERT_NE(alert, nullptr);
    EXPECT_FALSE(alert->windowIcon().isNull());
    delete alert;
}

TEST_F(MainWindowTest, ATableFileThatCannotBeCreatedIsReportedButRemindersStillFire) {
    // A folder stands where the new file would be written.
    const std::string obstacle = dataFolder + "/things.mln.new-" + std::to_string(::getpid());
    fs::create_directories(obstacle + "/x");
    auto app = Started();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("Unable to write"), std::string::npos) << messages[0];
    EXPECT_TRUE(MinuteTickRuns(*app));
    // Tried again each minute, silently, until the file can be created.
    QTimer* retry = app->findChild<QTimer*>(QStringLiteral("saveRetryTimer"));
    Retry(*app, retry);
    EXPECT_FALSE(fs::exists(dataFolder + "/things.mln"));
    fs::remove_all(obstacle);
    Retry(*app, retry);
    EXPECT_TRUE(fs::exists(dataFolder + "/things.mln"));
    EXPECT_FALSE(retry->isActive());
    EXPECT_EQ(messages.size(), 1u);
}

namespace {

// The reminder file's store, whose saves stop before their commit (as on a full disk) while
// `failing` holds. Its saves run on the file's worker.
struct FailingSaves {
    std::atomic<bool> failing = false;
    std::atomic<int> attempts = 0;
    std::unique_ptr<ReminderStore> store() {
        auto s = std::make_unique<SqliteReminderStore>();
        s->setStepHookForTests([this](SqliteReminderStore::SaveStep step, const std::string&) {
            if (step != SqliteReminderStore::SaveStep::Commit)
                return true;
            ++attempts;
            return !failing;
        });
        return s;
    }
};

} // namespace

TEST_F(MainWindowTest, AFailedSaveIsShownOnceTriedEachMinuteAndRemindersStillFire) {
    FailingSaves saves;
    auto wakeOwned = std::make_unique<FakeMinuteWake>();
    FakeMinuteWake* wake = wakeOwned.get();
    auto app = std::make_unique<AppController>(clock, platform.services(), std::move(wakeOwned),
                                               saves.store());
    app->loadReminders();
    app->reminders().waitForFile();
    const std::string file = dataFolder + "/things.mln";
    const std::string before = ReadAll(file);
    QTimer* retry = app->findChild<QTimer*>(QStringLiteral("saveRetryTimer"));
    wake->wake(); // the first scan, at 10:00

    // A reminder for 10:01 made in the editor, while the file cannot be written.
    saves.failing = true;
    clock.set(now + std::chrono::minutes(1));
    Action(*app, "actionNewReminder")->trigger();
    ReminderEditor* editor = OpenedEditor();
    ASSERT_NE(editor, nullptr);
    QTest::keyClicks(editor->findChild<QWidget*>("messageEdit"), "tea");
    QTest::mouseClick(editor->findChild<QPushButton*>("okButton"), Qt::LeftButton);
    app->reminders().waitForFile();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("Unable to write " + file), std::string::npos) << messages[0];
    EXPECT_EQ(ReadAll(file), before);
    ASSERT_EQ(app->reminders().repository().table().count(), 1u);
    const std::int32_t tea = app->reminders().repository().table().rowAt(0).integer(Col::N);

    // The reminder in memory falls due all the same.
    wake->wake();
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return WindowList<AlertWindow>::find(tea) != nullptr; }, 20000));
    delete WindowList<AlertWindow>::find(tea);
    // The alert is kept in the file as it opens: that write fails too.
    app->reminders().waitForFile();

    // Tried again each minute without another window, the old file untouched.
    const int attempts = saves.attempts;
    Retry(*app, retry);
    Retry(*app, retry);
    EXPECT_EQ(saves.attempts, attempts + 2);
    EXPECT_EQ(messages.size(), 1u);
    EXPECT_EQ(ReadAll(file), before);

    // Once the cause is gone the next try writes the reminder, and the retries stop.
    saves.failing = false;
    Retry(*app, retry);
    EXPECT_FALSE(retry->isActive());
    std::vector<ReminderRow> rows;
    ASSERT_TRUE(SqliteReminderStore().load(file, rows));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].text(Col::Comment), "tea");

    // A later failure is shown again, once.
    saves.failing = true;
    for (int i = 0; i < 2; ++i) {
        Reminder again = *app->reminders().repository().reminder(tea);
        again.isNew = false;
        again.message = "tea " + std::to_string(i);
        ASSERT_TRUE(app->reminders().update(tea, again).ok());
        app->reminders().waitForFile();
    }
    EXPECT_EQ(messages.size(), 2u);
}

// A reminder file locked by another program at the start: the failure is shown once, the
// file is read again each minute, silently, and once read the run starts as at the start.
TEST_F(MainWindowTest, AFileLockedAtTheStartIsReadAgainEachMinute) {
    const std::string file = dataFolder + "/things.mln";
    {
        fs::create_directories(dataFolder);
        ReminderRepository data;
        ASSERT_TRUE(data.load(file).ok());
        Reminder tea;
        tea.isNew = true;
        tea.message = "tea";
        ASSERT_TRUE(data.saveReminder(tea, now).ok());
        ASSERT_TRUE(data.save(file).ok());
    }
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    auto app = Started();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("Unable to read the reminder file " + file + ": database is locked"),
              std::string::npos)
        << messages[0];
    EXPECT_FALSE(MinuteTickRuns(*app));
    EXPECT_FALSE(app->reminders().repository().isLoaded());
    QTimer* retry = app->findChild<QTimer*>(QStringLiteral("loadRetryTimer"));
    ASSERT_NE(retry, nullptr);
    EXPECT_EQ(retry->interval(), 60'000);
    Retry(*app, retry);
    EXPECT_EQ(messages.size(), 1u);
    EXPECT_FALSE(app->reminders().repository().isLoaded());

    sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    Retry(*app, retry);
    EXPECT_TRUE(app->reminders().repository().isLoaded());
    EXPECT_TRUE(app->reminders().repository().fileWritable());
    EXPECT_EQ(app->reminders().repository().table().count(), 1u);
    EXPECT_TRUE(MinuteTickRuns(*app));
    EXPECT_FALSE(retry->isActive());
    EXPECT_TRUE(app->tray()->findChild<QAction*>("trayNewReminderAction")->isEnabled());
    EXPECT_EQ(messages.size(), 1u);
}

TEST_F(MainWindowTest, FailedSavesAtTheExitGoToTheLogAndTheProgramEnds) {
    // The reminder file's save fails part-way; a folder comes to stand where the settings
    // file is.
    FailingSaves saves;
    const std::string ini = dataFolder + "/Chimly.ini";
    auto app = std::make_unique<AppController>(clock, platform.services(), createMinuteWake(),
                                               saves.store());
    app->loadReminders();
    app->reminders().waitForFile();
    fs::remove(ini);
    fs::create_directories(ini);
    const std::string file = dataFolder + "/things.mln";
    const std::string before = ReadAll(file);
    Reminder tea;
    tea.isNew = true;
    tea.message = "tea";
    // A change that cannot be written while running: shown as usual.
    saves.failing = true;
    ASSERT_TRUE(app->reminders().add(tea).ok());
    app->reminders().waitForFile();
    messages.clear();
    std::string log;
    {
        StderrCapture capture(MakeTempFolder("stderr") + "/stderr.txt");
        // The end of a session asks for the files first, then the signal ends the program.
        app->saveEverything();
        ExitSignals exitSignals([&app] { app->exit(); });
        QTimer::singleShot(0, [] { ::raise(SIGTERM); });
        // The signal never asks about the changes it cannot save.
        WhenModalShown asked([](QDialog* d) { d->reject(); });
        RunUntilExit(app);
        log = capture.text();
        EXPECT_FALSE(asked.ran()) << "the end of the session asked";
    }
    EXPECT_TRUE(messages.empty()) << "a window waited for someone: " << messages[0];
    for (const std::string& expected :
         {"Chimewell: Unable to write " + file + ": ", "Chimewell: Unable to write to " + ini})
        EXPECT_NE(log.find(expected), std::string::npos) << log;
    EXPECT_EQ(ReadAll(file), before);
    EXPECT_TRUE(fs::is_directory(ini));
}

// The data folder removed while the program runs: the exit makes it again, with the table
// and the settings, though nothing changed since the last save.
TEST_F(MainWindowTest, TheDataFolderRemovedWhileRunningIsMadeAgainAtTheExit) {
    auto app = Started();
    Reminder tea;
    tea.isNew = true;
    tea.message = "tea";
    ASSERT_TRUE(app->reminders().add(tea).ok());
    ASSERT_TRUE(app->reminders().save());
    app->reminders().waitForFile();
    fs::remove_all(dataFolder);

    ExitThroughTheLoop(app);
    EXPECT_TRUE(messages.empty()) << messages[0];
    const std::string file = dataFolder + "/things.mln";
    ReminderRepository reread;
    ASSERT_TRUE(reread.load(file).ok());
    ASSERT_EQ(reread.table().count(), 1u);
    EXPECT_EQ(reread.table().rowAt(0).text(Col::Comment), "tea");
    EXPECT_NE(SettingsInteger(dataFolder + "/Chimly.ini", "LangPack"), -1);
    EXPECT_EQ(fs::status(dataFolder).permissions() & fs::perms::all, fs::perms::owner_all);
    for (const std::string& f : {file, dataFolder + "/Chimly.ini"})
        EXPECT_EQ(fs::status(f).permissions() & fs::perms::all,
                  fs::perms::owner_read | fs::perms::owner_write)
            << f;
}

namespace {

// Whether the program still runs: an exit asked for (QCoreApplication::exit) makes every
// event loop started afterwards return at once.
bool StillRunning() {
    QEventLoop probe;
    QTimer::singleShot(0, &probe, [&probe] { probe.exit(7); });
    return probe.exec() == 7;
}

// What the exit's question showed, and whether the windows open before were still there.
struct QuestionSeen {
    QString text;
    QString yes;
    QString no;
    QString focused;
    bool owned = true;
    bool windowsOpen = false;
};

// A running controller whose saves fail, with a reminder made in this run that could not be
// saved: the error window was shown once and the minute's retry runs. An alert and an editor
// are open.
struct ExitWhileSavesFailTest : MainWindowTest {
    FailingSaves saves;
    std::unique_ptr<AppController> app;
    std::string file = dataFolder + "/things.mln";
    std::string before;
    std::int32_t tea = 0;
    QPointer<ReminderEditor> editor;

    void SetUp() override {
        MainWindowTest::SetUp();
        StartWithAnUnsavedChange();
    }
    void StartWithAnUnsavedChange() {
        app = std::make_unique<AppController>(clock, platform.services(), createMinuteWake(),
                                              saves.store());
        app->loadReminders();
        app->reminders().waitForFile();
        before = ReadAll(file);
        saves.failing = true;
        Reminder r;
        r.isNew = true;
        r.message = "tea";
        ASSERT_TRUE(app->reminders().add(r).ok());
        tea = app->reminders().repository().table().rowAt(0).integer(Col::N);
        ASSERT_TRUE(app->reminders().save());
        app->reminders().waitForFile();
        ASSERT_EQ(messages.size(), 1u);
        messages.clear();
        app->alertPresenter()->showAlertWindow("tea", tea);
        Action(*app, "actionNewReminder")->trigger();
        editor = OpenedEditor();
        ASSERT_NE(editor, nullptr);
        // The alert's own save (its pending alert) has ended too: the exit's save is the
        // next one.
        app->reminders().waitForFile();
    }
    void TearDown() override {
        app.reset();
        MainWindowTest::TearDown();
    }
    QAction* Exit() const { return app->tray()->findChild<QAction*>("trayExitAction"); }
    std::string Expected() const {
        return "The changes could not be saved to " + file +
               ":\nthe save was stopped before its commit\nExit and lose them?";
    }
    // Runs `steps` in the event loop, as the program runs; they end with an exit.
    void RunInTheLoop(const std::function<void()>& steps) {
        QTimer::singleShot(0, app.get(), steps);
        // Should the program not end, the test fails instead of hanging.
        QTimer guard;
        guard.setSingleShot(true);
        QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(1); });
        guard.start(60'000);
        RunUntilExit(app);
    }
    bool WindowsOpen() const { return WindowList<AlertWindow>::find(tea) != nullptr && editor; }
    // Chooses "Exit" in the tray menu and answers its question with `answer`.
    QuestionSeen ExitAnswering(const std::function<void(QDialog*)>& answer) {
        QuestionSeen seen;
        WhenModalShown when([&](QDialog* d) {
            seen.text = d->findChild<QLabel*>("questionLabel")->text();
            seen.yes = d->findChild<QPushButton*>("yesButton")->text();
            seen.no = d->findChild<QPushButton*>("noButton")->text();
            seen.focused =
                QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString();
            seen.owned = d->parentWidget() != nullptr;
            seen.windowsOpen = WindowsOpen();
            answer(d);
        });
        Exit()->trigger();
        EXPECT_TRUE(when.ran()) << "no question";
        return seen;
    }
};

} // namespace

TEST_F(ExitWhileSavesFailTest, NoKeepsTheProgramRunningAndTheRetrySavesTheChangeLater) {
    const auto press = [](Qt::Key key) {
        return [key](QDialog*) { QTest::keyClick(QApplication::focusWidget(), key); };
    };
    const struct {
        const char* name;
        std::function<void(QDialog*)> answer;
    } noes[] = {
        {"click No",
         [](QDialog* d) {
             QTest::mouseClick(d->findChild<QPushButton*>("noButton"), Qt::LeftButton);
         }},
        {"Space on the default", press(Qt::Key_Space)},
        {"Enter on the default", press(Qt::Key_Return)},
    };
    QTimer* retry = app->findChild<QTimer*>(QStringLiteral("saveRetryTimer"));
    std::optional<WhenModalShown> asked;
    RunInTheLoop([&] {
        for (const auto& c : noes) {
            SCOPED_TRACE(c.name);
            const int attempts = saves.attempts;
            const QuestionSeen seen = ExitAnswering(c.answer);
            // The save was tried again before asking; the question has no owner and comes
            // before any window closes.
            EXPECT_EQ(saves.attempts, attempts + 1);
            EXPECT_EQ(seen.text.toStdString(), Expected());
            EXPECT_EQ(seen.yes, QStringLiteral("Yes"));
            EXPECT_EQ(seen.no, QStringLiteral("No"));
            EXPECT_EQ(seen.focused, QStringLiteral("noButton"));
            EXPECT_FALSE(seen.owned);
            EXPECT_TRUE(seen.windowsOpen);
            EXPECT_TRUE(StillRunning());
            EXPECT_TRUE(WindowsOpen());
        }
        // The failure went to the question only, not to another window.
        EXPECT_TRUE(messages.empty()) << messages[0];
        EXPECT_EQ(ReadAll(file), before);

        // The minute's retry goes on, silently, and writes the change once it can.
        Retry(*app, retry);
        EXPECT_TRUE(messages.empty());
        saves.failing = false;
        Retry(*app, retry);
        EXPECT_FALSE(retry->isActive());
        std::vector<ReminderRow> rows;
        EXPECT_TRUE(SqliteReminderStore().load(file, rows));
        EXPECT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows.empty() ? "" : rows[0].text(Col::Comment), "tea");

        // Everything saved: "Exit" ends without a question.
        asked.emplace([](QDialog* d) { d->reject(); });
        Exit()->trigger();
    });
    ASSERT_TRUE(asked);
    EXPECT_FALSE(asked->ran()) << "asked although everything was saved";
}

TEST_F(ExitWhileSavesFailTest, YesExitsAndTheExitLogsTheChangesLost) {
    for (const bool click : {true, false}) {
        SCOPED_TRACE(click ? "click Yes" : "Space on Yes");
        if (!click)
            StartWithAnUnsavedChange();
        std::string log;
        {
            StderrCapture capture(MakeTempFolder("stderr") + "/stderr.txt");
            QuestionSeen seen;
            RunInTheLoop([&] {
                seen = ExitAnswering([click](QDialog* d) {
                    auto* yes = d->findChild<QPushButton*>("yesButton");
                    if (click) {
                        QTest::mouseClick(yes, Qt::LeftButton);
                        return;
                    }
                    yes->setFocus(Qt::TabFocusReason);
                    QTest::keyClick(yes, Qt::Key_Space);
                });
            });
            log = capture.text();
            EXPECT_TRUE(seen.windowsOpen);
        }
        EXPECT_FALSE(editor);
        EXPECT_EQ(WindowList<AlertWindow>::find(tea), nullptr);
        EXPECT_TRUE(messages.empty()) << messages[0];
        EXPECT_NE(log.find("Chimewell: Unable to write " + file + ": "), std::string::npos) << log;
        EXPECT_EQ(ReadAll(file), before);
    }
}
