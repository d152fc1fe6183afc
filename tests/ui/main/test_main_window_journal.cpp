#include "tests/ui/main/MainWindowFixture.h"

#include <semaphore>
#include <tuple>

namespace {

// Saves a reminder due every day at hour:minute with an alert; returns its number.
std::int32_t SaveDaily(AppController& app, const std::string& message, int hour, int minute) {
    Reminder r;
    r.isNew = true;
    r.message = message;
    r.kind = ScheduleKind::Weekly;
    r.days = {true, true, true, true, true, true, true};
    r.moment = makeMoment(2000, 1, 1, hour, minute);
    r.showAlert = true;
    const Status saved = app.reminders().add(r);
    EXPECT_TRUE(saved.ok()) << saved.error;
    return saved.number.value_or(-1);
}

std::vector<std::string> JournalMessages() {
    std::vector<std::string> v;
    if (JournalWindow* journal = WindowList<JournalWindow>::first())
        for (MissedEntry* e : journal->entries())
            v.push_back(e->findChild<QLabel*>("messageLabel")->text().toStdString());
    return v;
}

struct JournalTest : MainWindowTest {
    void TearDown() override {
        delete WindowList<JournalWindow>::first();
        MainWindowTest::TearDown();
    }
    // A first run on Wednesday at 10:00 adds three daily reminders and exits; the clock
    // then moves on to Thursday 10:30, so each of them was missed once.
    void RunOnceAndMoveOn(bool showMissed) {
        auto first = Started();
        EXPECT_EQ(WindowList<JournalWindow>::first(), nullptr); // nothing missed on a first start
        EXPECT_FALSE(Action(*first, "actionJournal")->isEnabled());
        SaveDaily(*first, "tea", 11, 0);  // 1
        SaveDaily(*first, "post", 12, 0); // 2
        SaveDaily(*first, "walk", 9, 0);  // 3
        if (!showMissed)
            SettingsCheck(*first, "showMissedCheck")->setChecked(false);
        ExitThroughTheLoop(first);
        clock.set(now + std::chrono::hours(24) + std::chrono::minutes(30));
    }
};

} // namespace

TEST_F(JournalTest, OpensAtStartWithWhatWasMissedAndComesBackFromTheToolbar) {
    RunOnceAndMoveOn(true);
    auto app = Started();
    JournalWindow* journal = WindowList<JournalWindow>::first();
    ASSERT_NE(journal, nullptr);
    EXPECT_EQ(JournalMessages(), (std::vector<std::string>{"tea", "post", "walk"}));
    EXPECT_TRUE(journal->windowTitle().startsWith("Events that skipped from "));
    EXPECT_EQ(app->missedCount(), 3);
    QAction* command = Action(*app, "actionJournal");
    EXPECT_TRUE(command->isEnabled());

    // "Ok" on every entry leaves the command enabled.
    for (MissedEntry* e : journal->entries())
        QTest::mouseClick(e->findChild<QPushButton*>("okButton"), Qt::LeftButton);
    EXPECT_TRUE(JournalMessages().empty());
    EXPECT_TRUE(command->isEnabled());

    // Closed and opened again from the toolbar: every entry is back.
    journal->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(WindowList<JournalWindow>::first(), nullptr);
    app->mainWindow()->showList();
    QTest::mouseClick(
        app->mainWindow()->findChild<QToolBar*>("commandBar")->widgetForAction(command),
        Qt::LeftButton);
    journal = WindowList<JournalWindow>::first();
    ASSERT_NE(journal, nullptr);
    EXPECT_EQ(JournalMessages(), (std::vector<std::string>{"tea", "post", "walk"}));

    // The command while the journal is open (and minimized) brings that window back as it is.
    QTest::mouseClick(journal->entries()[0]->findChild<QPushButton*>("okButton"), Qt::LeftButton);
    journal->showMinimized();
    command->trigger();
    EXPECT_EQ(WindowList<JournalWindow>::first(), journal);
    EXPECT_FALSE(journal->isMinimized());
    EXPECT_EQ(JournalMessages(), (std::vector<std::string>{"post", "walk"}));
}

TEST_F(JournalTest, WithShowMissedOffNothingOpensAndTheCommandStaysOff) {
    RunOnceAndMoveOn(false);
    auto app = Started();
    EXPECT_EQ(WindowList<JournalWindow>::first(), nullptr);
    EXPECT_EQ(app->missedCount(), 0);
    EXPECT_FALSE(Action(*app, "actionJournal")->isEnabled());
}

TEST_F(JournalTest, EditOnAnEntryOpensOrBringsBackTheEditor) {
    RunOnceAndMoveOn(true);
    auto app = Started();
    ASSERT_NE(WindowList<JournalWindow>::first(), nullptr);
    MissedEntry* post = WindowList<JournalWindow>::first()->entries()[1];
    QTest::mouseClick(post->findChild<QPushButton*>("editButton"), Qt::LeftButton);
    ReminderEditor* editor = WindowList<ReminderEditor>::find(2);
    ASSERT_NE(editor, nullptr);
    editor->showMinimized();
    QTest::mouseClick(post->findChild<QPushButton*>("editButton"), Qt::LeftButton);
    EXPECT_EQ(WindowList<ReminderEditor>::find(2), editor);
    EXPECT_FALSE(editor->isMinimized());
    EXPECT_EQ(OpenEditors(), 1);
    EXPECT_EQ(JournalMessages().size(), 3u); // the entry stays

    // A reminder deleted meanwhile: its entry goes, and an edit asked for before that opens
    // nothing.
    app->closeOtherWindows(); // the journal goes too
    ASSERT_TRUE(app->reminders().remove(3));
    app->showJournal();
    EXPECT_EQ(JournalMessages().size(), 2u);
    emit WindowList<JournalWindow>::first()->editRequested(3);
    EXPECT_EQ(OpenEditors(), 0);
}

TEST_F(JournalTest, WhatASleepSkippedIsJournaledAndTheWakingMinuteAlerts) {
    auto wakeOwned = std::make_unique<FakeMinuteWake>();
    FakeMinuteWake* wake = wakeOwned.get();
    auto app = Started(std::move(wakeOwned));
    ASSERT_TRUE(wake->isActive());
    const std::int32_t tea = SaveDaily(*app, "tea", 11, 0);
    const std::int32_t noon = SaveDaily(*app, "noon", 12, 0);
    wake->wake(); // Wednesday 10:00, the first scan
    QCoreApplication::processEvents();

    // Asleep until 12:00:05; the wake on resume scans at once.
    clock.setWallClock(
        UtcInstant{(now + std::chrono::minutes(120) + std::chrono::seconds(5)).time_since_epoch()});
    wake->wake();
    EXPECT_TRUE(QTest::qWaitFor([&] { return WindowList<AlertWindow>::find(noon) != nullptr; }));
    EXPECT_EQ(WindowList<AlertWindow>::find(tea), nullptr);
    JournalWindow* journal = WindowList<JournalWindow>::first();
    ASSERT_NE(journal, nullptr);
    EXPECT_EQ(JournalMessages(), std::vector<std::string>{"tea"});
    EXPECT_EQ(journal->windowTitle(), "Events that skipped from " + RegionalDateTimeText(now) +
                                          " to " + RegionalDateTimeText(clock.now().local));
    EXPECT_TRUE(Action(*app, "actionJournal")->isEnabled());

    // A second sleep refills the open journal (with a newer occurrence of the one dismissed)
    // and widens its caption.
    QTest::mouseClick(journal->entries()[0]->findChild<QPushButton*>("okButton"), Qt::LeftButton);
    clock.setWallClock(UtcInstant{(now + std::chrono::hours(27)).time_since_epoch()});
    wake->wake();
    EXPECT_TRUE(QTest::qWaitFor([] { return JournalMessages().size() == 2; }));
    EXPECT_EQ(JournalMessages(), (std::vector<std::string>{"tea", "noon"}));
    EXPECT_EQ(WindowList<JournalWindow>::first(), journal);
    EXPECT_TRUE(journal->windowTitle().endsWith(RegionalDateTimeText(clock.now().local)));

    // Closed, and "Show Missed after start" off: the next sleep shows the journal all the same.
    journal->close();
    SettingsCheck(*app, "showMissedCheck")->setChecked(false);
    clock.setWallClock(UtcInstant{(now + std::chrono::hours(50)).time_since_epoch()});
    wake->wake();
    const Moment friday11 = makeMoment(2026, 12, 11, 11, 0);
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return app->missedJournal().entries()[0].occurrence == friday11; }));
    EXPECT_NE(WindowList<JournalWindow>::first(), nullptr);
    EXPECT_TRUE(Action(*app, "actionJournal")->isEnabled());
    app->closeOtherWindows();
}

// "LastTime" as written in the settings file.
std::string LastTimeIn(const std::string& ini) {
    std::ifstream in(ini);
    for (std::string line; std::getline(in, line);)
        if (line.rfind("LastTime=", 0) == 0)
            return line.substr(9);
    return {};
}

// A run that is killed leaves as its end the moment it last alerted or filled the journal:
// the next start lists exactly what fell due after that.
TEST_F(JournalTest, AKilledRunEndsWhereItLastShowedSomething) {
    const std::string ini = dataFolder + "/Chimly.ini";
    auto wakeOwned = std::make_unique<FakeMinuteWake>();
    FakeMinuteWake* wake = wakeOwned.get();
    auto app = Started(std::move(wakeOwned));
    EXPECT_EQ(LastTimeIn(ini), "2026-12-09T10:00:00+00:00"); // the start
    SaveDaily(*app, "tea", 10, 1);
    SaveDaily(*app, "walk", 10, 2);
    SaveDaily(*app, "post", 12, 0);
    const std::int32_t late = SaveDaily(*app, "late", 12, 40);
    ASSERT_TRUE(app->reminders().save());
    wake->wake(); // 10:00: nothing due, nothing written
    QCoreApplication::processEvents();
    EXPECT_EQ(LastTimeIn(ini), "2026-12-09T10:00:00+00:00");

    clock.set(now + std::chrono::minutes(1) + std::chrono::milliseconds(2500));
    wake->wake();
    ASSERT_TRUE(QTest::qWaitFor([&] { return WindowList<AlertWindow>::find(1) != nullptr; }));
    // The scan that alerted, once the open alert is in the reminder file.
    EXPECT_TRUE(QTest::qWaitFor([&] { return LastTimeIn(ini) == "2026-12-09T10:01:02+00:00"; }));

    // Asleep until 12:30:05: the journal fills with what the sleep skipped.
    clock.setWallClock(UtcInstant{makeMoment(2026, 12, 9, 12, 30, 5).time_since_epoch()});
    wake->wake();
    ASSERT_TRUE(QTest::qWaitFor([] { return JournalMessages().size() == 2; }));
    EXPECT_EQ(LastTimeIn(ini), "2026-12-09T12:30:05+00:00");

    // Killed: no exit runs. The next start, at 13:00, lists of what fell due only the 12:40
    // reminder, and the 10:01 alert that was still open.
    app.reset();
    clock.setWallClock(UtcInstant{makeMoment(2026, 12, 9, 13, 0).time_since_epoch()});
    auto next = Started();
    EXPECT_EQ(JournalMessages(), (std::vector<std::string>{"tea", "late"}));
    ASSERT_EQ(next->missedJournal().entries().size(), 2u);
    EXPECT_TRUE(next->missedJournal().entries()[0].carried);
    EXPECT_EQ(next->missedJournal().entries()[0].occurrence, makeMoment(2026, 12, 9, 10, 1));
    EXPECT_EQ(next->missedJournal().entries()[1].number, late);
    EXPECT_FALSE(next->missedJournal().entries()[1].carried);

    // "Ok" on the alert's entry answers it: the start after that lists it no more.
    QTest::mouseClick(
        WindowList<JournalWindow>::first()->entries()[0]->findChild<QPushButton*>("okButton"),
        Qt::LeftButton);
    EXPECT_EQ(next->missedJournal().count(), 1);
    next->reminders().waitForFile();
    next.reset();
    delete WindowList<JournalWindow>::first();
    auto third = Started();
    EXPECT_TRUE(JournalMessages().empty());
}

// The end of the run moves past an alert's minute only once the open alert is in the
// reminder file: a kill between the two writes must not lose it from the next journal.
TEST_F(JournalTest, TheRunsEndMovesPastAnAlertOnlyOnceTheAlertIsInTheFile) {
    const std::string ini = dataFolder + "/Chimly.ini";
    auto wakeOwned = std::make_unique<FakeMinuteWake>();
    FakeMinuteWake* wake = wakeOwned.get();
    auto store = std::make_unique<SqliteReminderStore>();
    std::atomic<bool> hold = false;
    std::atomic<bool> held = false;
    std::binary_semaphore release(0);
    store->setStepHookForTests([&](SqliteReminderStore::SaveStep step, const std::string&) {
        if (step == SqliteReminderStore::SaveStep::Commit && hold.exchange(false)) {
            held = true;
            // Not for ever: a failing test still ends.
            std::ignore = release.try_acquire_for(std::chrono::seconds(30));
        }
        return true;
    });
    auto app = Started(std::move(wakeOwned), std::move(store));
    SaveDaily(*app, "tea", 10, 1);
    ASSERT_TRUE(app->reminders().waitForFile());

    hold = true;
    clock.set(now + std::chrono::minutes(1) + std::chrono::milliseconds(2500));
    wake->wake();
    ASSERT_TRUE(QTest::qWaitFor([&] { return WindowList<AlertWindow>::find(1) && held; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(LastTimeIn(ini), "2026-12-09T10:00:00+00:00"); // still the start
    release.release();
    EXPECT_TRUE(QTest::qWaitFor([&] { return LastTimeIn(ini) == "2026-12-09T10:01:02+00:00"; }));
    EXPECT_EQ(app->reminders().pendingAlerts().size(), 1u);
    app->closeOtherWindows();
}

// The journal window hands its placement to the controller as it closes; the next journal
// window opens there, and the settings file gets it with the next write.
TEST_F(JournalTest, TheJournalsPlacementGoesWithTheNextSettingsWrite) {
    RunOnceAndMoveOn(true);
    const std::string ini = dataFolder + "/Chimly.ini";
    auto app = Started();
    JournalWindow* journal = WindowList<JournalWindow>::first();
    ASSERT_NE(journal, nullptr);
    journal->move(40, 50);
    ASSERT_TRUE(QTest::qWaitFor([&] { return journal->pos() == QPoint(40, 50); }));
    const QPoint at = journal->frameGeometry().topLeft();
    const std::string before = ReadAll(ini);
    journal->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(WindowList<JournalWindow>::first(), nullptr);
    EXPECT_EQ(ReadAll(ini), before) << "the journal window wrote the settings file";

    app->showJournal();
    ASSERT_NE(WindowList<JournalWindow>::first(), nullptr);
    EXPECT_EQ(WindowList<JournalWindow>::first()->frameGeometry().topLeft(), at);
    ExitThroughTheLoop(app);
    const ProgramSettings stored = readSettings(ini, clock, clock.now().local, 0, 0);
    ASSERT_TRUE(stored.journal);
    EXPECT_EQ(QPoint(stored.journal->left, stored.journal->top), at);
}

TEST_F(JournalTest, WithShowMissedOffASleepStillShowsAndTheJournalFollowsTheUserAndReminders) {
    auto wakeOwned = std::make_unique<FakeMinuteWake>();
    FakeMinuteWake* wake = wakeOwned.get();
    auto app = Started(std::move(wakeOwned));
    QCheckBox* showMissed = SettingsCheck(*app, "showMissedCheck");
    QTest::mouseClick(showMissed, Qt::LeftButton, {}, QPoint(6, showMissed->height() / 2));
    ASSERT_FALSE(app->settings().values().showMissedAtStart);
    SaveDaily(*app, "tea", 11, 0);                             // 1
    const std::int32_t post = SaveDaily(*app, "post", 11, 30); // 2
    const std::int32_t walk = SaveDaily(*app, "walk", 12, 15); // 3
    const auto asleepUntil = [&](Moment t) {
        clock.setWallClock(UtcInstant{t.time_since_epoch()});
        wake->wake();
    };

    // Asleep from 10:00 to 12:00:05: what fell due meanwhile is shown on waking.
    asleepUntil(makeMoment(2026, 12, 9, 12, 0, 5));
    ASSERT_TRUE(QTest::qWaitFor([] { return WindowList<JournalWindow>::first() != nullptr; }));
    EXPECT_EQ(JournalMessages(), (std::vector<std::string>{"tea", "post"}));

    // "Ok" on tea; a later sleep refills the window, and tea stays dismissed.
    JournalWindow* journal = WindowList<JournalWindow>::first();
    QTest::mouseClick(journal->entries()[0]->findChild<QPushButton*>("okButton"), Qt::LeftButton);
    asleepUntil(makeMoment(2026, 12, 9, 12, 30));
    ASSERT_TRUE(QTest::qWaitFor([] { return JournalMessages().size() == 2; }));
    EXPECT_EQ(JournalMessages(), (std::vector<std::string>{"post", "walk"}));
    EXPECT_EQ(WindowList<JournalWindow>::first(), journal);

    // An edited reminder shows its new message; a deleted one's entry goes.
    QTest::mouseClick(journal->entries()[0]->findChild<QPushButton*>("editButton"), Qt::LeftButton);
    ReminderEditor* editor = WindowList<ReminderEditor>::find(post);
    ASSERT_NE(editor, nullptr);
    editor->findChild<QPlainTextEdit*>("messageEdit")->setPlainText("post office");
    QTest::mouseClick(editor->findChild<QPushButton*>("okButton"), Qt::LeftButton);
    EXPECT_EQ(JournalMessages(), (std::vector<std::string>{"post office", "walk"}));
    MainWindow* window = app->mainWindow();
    window->showList();
    ASSERT_TRUE(window->listView()->setCurrentNumber(walk));
    setNextAskYesNoAnswerForTests(true);
    QTest::mouseClick(
        window->findChild<QToolBar*>("commandBar")->widgetForAction(Action(*app, "actionDelete")),
        Qt::LeftButton);
    ASSERT_EQ(app->reminders().repository().findRow(walk), nullptr);
    EXPECT_EQ(JournalMessages(), std::vector<std::string>{"post office"});

    // Closed and opened again: the dismissed entry is back.
    journal->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QTest::mouseClick(
        window->findChild<QToolBar*>("commandBar")->widgetForAction(Action(*app, "actionJournal")),
        Qt::LeftButton);
    EXPECT_EQ(JournalMessages(), (std::vector<std::string>{"tea", "post office"}));
    app->closeOtherWindows();
}

TEST_F(JournalTest, TheJournalCommandHasAKeyNamedInItsHint) {
    RunOnceAndMoveOn(true);
    auto app = Started();
    ASSERT_NE(WindowList<JournalWindow>::first(), nullptr);
    WindowList<JournalWindow>::first()->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(WindowList<JournalWindow>::first(), nullptr);
    EXPECT_EQ(Action(*app, "actionJournal")->toolTip(), "Events that skipped (Ctrl+J)");
    EXPECT_EQ(Action(*app, "actionNew")->toolTip(), "New... (F2)");

    MainWindow* window = app->mainWindow();
    window->showList();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_J, Qt::ControlModifier);
    ASSERT_NE(WindowList<JournalWindow>::first(), nullptr);
    EXPECT_EQ(JournalMessages(), (std::vector<std::string>{"tea", "post", "walk"}));
    app->closeOtherWindows();
}

TEST_F(JournalTest, TheJournalKeysStopThere) {
    RunOnceAndMoveOn(true);
    auto app = Started();
    JournalWindow* journal = WindowList<JournalWindow>::first();
    ASSERT_NE(journal, nullptr);
    app->mainWindow()->showList();
    journal->activateWindow();
    journal->entries()[0]->setFocus();
    for (Qt::Key key : {Qt::Key_F2, Qt::Key_F4, Qt::Key_F8, Qt::Key_F9})
        QTest::keyClick(journal->entries()[0], key);
    EXPECT_EQ(OpenEditors(), 0);
    EXPECT_EQ(app->reminders().repository().table().count(), 3u);
}
