/*
 * Tests how the main window's commands respond to the current reminder, the visible page, the
 * confirmation question and mouse or keyboard input. The CommandsTest fixture starts a controller,
 * adds and saves one reminder ("tea"), reloads the list so that reminder is current, and waits for
 * the window to be exposed. Each delete is preceded by setNextAskYesNoAnswerForTests, which
 * answers the confirmation question in advance. Editors and alerts are closed in TearDown before
 * the controller is destroyed.
 */
#include "tests/ui/main/MainWindowFixture.h"

namespace {

struct CommandsTest : MainWindowTest {
    std::unique_ptr<AppController> app;
    MainWindow* window = nullptr;
    // Number given to "tea" when it was added, or -1 if add() returned no number.
    std::int32_t tea = 0;
    void SetUp() override {
        MainWindowTest::SetUp();
        app = Started();
        window = app->mainWindow();
        Reminder e;
        e.isNew = true;
        e.message = "tea";
        tea = app->reminders().add(e).number.value_or(-1);
        ASSERT_TRUE(app->reminders().save());
        window->reloadReminders(); // a reminder just added becomes current
        window->showNormal();
        // Waiting for exposure makes sure the key and mouse events the tests send reach widgets
        // that are actually shown.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    }
    void TearDown() override {
        // Other windows are closed first so that no editor or alert outlives the controller
        // released on the next line.
        app->closeOtherWindows();
        app.reset();
        MainWindowTest::TearDown();
    }
    QAction* Command(const char* name) const { return Action(*app, name); }
    QTabWidget* Pages() const { return window->findChild<QTabWidget*>("pages"); }
    // Modification time of the table file, used to prove that a declined delete leaves the file
    // unwritten.
    fs::file_time_type Written() const { return fs::last_write_time(dataFolder + "/things.mln"); }
};

} // namespace

// Deleting the only reminder leaves no current row, so only the commands that need no selection
// stay enabled.
TEST_F(CommandsTest, EnablingFollowsTheCurrentReminder) {
    EXPECT_EQ(window->listView()->currentNumber(), tea);
    EXPECT_TRUE(Command("actionEdit")->isEnabled());
    EXPECT_TRUE(Command("actionDelete")->isEnabled());
    setNextAskYesNoAnswerForTests(true);
    Command("actionDelete")->trigger();
    EXPECT_EQ(window->listView()->currentNumber(), std::nullopt);
    for (const char* name : {"actionEdit", "actionCopy", "actionDelete"})
        EXPECT_FALSE(Command(name)->isEnabled()) << name;
    EXPECT_TRUE(Command("actionNew")->isEnabled());
    EXPECT_TRUE(Command("actionNewReminder")->isEnabled());
}

// "apple" is added after "tea" and, once reloaded, becomes current in the first row. Pressing
// Key_Down therefore moves the selection to "tea", and the Delete key acts on that row only.
TEST_F(CommandsTest, CommandsActOnTheReminderTheListShowsCurrent) {
    Reminder e;
    e.isNew = true;
    e.message = "apple";
    const std::int32_t apple = app->reminders().add(e).number.value_or(-1);
    window->reloadReminders();
    ASSERT_EQ(window->listView()->currentNumber(), apple);
    // The user picks "tea" (second row) with the keyboard, then deletes it.
    window->listView()->setFocus();
    QTest::keyClick(window->listView(), Qt::Key_Down);
    ASSERT_EQ(window->listView()->currentNumber(), tea);
    setNextAskYesNoAnswerForTests(true);
    QTest::keyClick(window->listView(), Qt::Key_Delete);
    EXPECT_EQ(app->reminders().repository().findRow(tea), nullptr);
    EXPECT_NE(app->reminders().repository().findRow(apple), nullptr);
}

TEST_F(CommandsTest, ListGuardStopsCommandsUnlessTheListShows) {
    // Index 1 is the settings page, the same tab the toolbar test opens before using the settings
    // check boxes.
    Pages()->setCurrentIndex(1);
    for (const char* name : {"actionNew", "actionEdit", "actionCopy", "actionDelete"})
        Command(name)->trigger();
    EXPECT_EQ(OpenEditors(), 0);
    // With the settings page showing, no editor opened and the table still holds exactly one row.
    EXPECT_EQ(app->reminders().repository().table().count(), 1u);

    Pages()->setCurrentIndex(0);
    // Once hidden, the window's own "New..." is ignored, but the tray action still opens an
    // editor.
    window->hide();
    Command("actionNew")->trigger();
    EXPECT_EQ(OpenEditors(), 0);
    // "New..." of the tray menu works while hidden.
    app->tray()->findChild<QAction*>("trayNewReminderAction")->trigger();
    EXPECT_EQ(OpenEditors(), 1);
}

TEST_F(CommandsTest, DeleteAsksAndWritesTheFileOnlyOnYes) {
    // An earlier background write must finish before the timestamp is read; otherwise "before"
    // could change on its own.
    app->reminders().waitForFile();
    const auto before = Written();
    setNextAskYesNoAnswerForTests(false);
    Command("actionDelete")->trigger();
    EXPECT_EQ(app->reminders().repository().table().count(), 1u);
    // Any write the declined delete might have queued has finished by now, so an unchanged time
    // shows that none happened.
    app->reminders().waitForFile();
    EXPECT_EQ(Written(), before);

    setNextAskYesNoAnswerForTests(true);
    Command("actionDelete")->trigger();
    EXPECT_EQ(app->reminders().repository().table().count(), 0u);
    // The file is written on its worker.
    app->reminders().waitForFile();
    ReminderRepository onDisk;
    ASSERT_TRUE(onDisk.load(dataFolder + "/things.mln").ok());
    EXPECT_EQ(onDisk.table().count(), 0u);
}

// A second Edit on the same reminder reuses its editor, so one editor is open. Copy then adds a
// second editor without adding a row.
TEST_F(CommandsTest, EditOpensOneEditorPerReminderAndCopyANewOne) {
    Command("actionEdit")->trigger();
    Command("actionEdit")->trigger();
    EXPECT_EQ(OpenEditors(), 1);
    ASSERT_NE(WindowList<ReminderEditor>::find(tea), nullptr);
    Command("actionCopy")->trigger();
    EXPECT_EQ(OpenEditors(), 2);
    EXPECT_EQ(app->reminders().repository().table().count(), 1u); // a copy exists only once saved
}

TEST_F(CommandsTest, EditOnTheAlertOpensTheEditorAndClosesTheAlert) {
    // An alert for the existing reminder; editRequested opens its editor, and the alert is
    // expected to close within 20 seconds.
    app->alertPresenter()->showAlertWindow("tea", tea);
    AlertWindow* alert = WindowList<AlertWindow>::find(tea);
    ASSERT_NE(alert, nullptr);
    emit alert->editRequested(tea); // "Edit..." once the alert's buttons are armed
    EXPECT_NE(WindowList<ReminderEditor>::find(tea), nullptr);
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return WindowList<AlertWindow>::find(tea) == nullptr; }, 20000));

    // A reminder deleted meanwhile: the alert stays.
    app->alertPresenter()->showAlertWindow("gone", 999);
    // 999 matches no row, so the edit request finds no reminder to open.
    AlertWindow* gone = WindowList<AlertWindow>::find(999);
    ASSERT_NE(gone, nullptr);
    emit gone->editRequested(999);
    EXPECT_EQ(WindowList<AlertWindow>::find(999), gone);
    EXPECT_EQ(WindowList<ReminderEditor>::find(999), nullptr);
}

TEST_F(CommandsTest, ToolbarTabsAndSettingsPageAnswerTheMouseAndSpace) {
    auto* bar = window->findChild<QToolBar*>("commandBar");
    ASSERT_NE(bar, nullptr);
    // Each toolbar click opens one more editor (New 1, Edit 2, Copy 3), and Delete then removes
    // the single row.
    QTest::mouseClick(bar->widgetForAction(Command("actionNew")), Qt::LeftButton);
    EXPECT_EQ(OpenEditors(), 1);
    QTest::mouseClick(bar->widgetForAction(Command("actionEdit")), Qt::LeftButton);
    EXPECT_EQ(OpenEditors(), 2);
    QTest::mouseClick(bar->widgetForAction(Command("actionCopy")), Qt::LeftButton);
    EXPECT_EQ(OpenEditors(), 3);
    setNextAskYesNoAnswerForTests(true);
    QTest::mouseClick(bar->widgetForAction(Command("actionDelete")), Qt::LeftButton);
    EXPECT_EQ(app->reminders().repository().table().count(), 0u);

    QTabBar* tabs = Pages()->tabBar();
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
    ASSERT_EQ(Pages()->currentIndex(), 1);
    QCheckBox* showDay = SettingsCheck(*app, "showDayCheck");
    // On its box: the check box spans the page, its text does not.
    QTest::mouseClick(showDay, Qt::LeftButton, {}, QPoint(6, showDay->height() / 2));
    EXPECT_EQ(app->tray()->state(), TrayController::State::Day);
    showDay->setFocus();
    // Space toggles the box back, returning the tray from Day to Plain.
    QTest::keyClick(showDay, Qt::Key_Space);
    EXPECT_EQ(app->tray()->state(), TrayController::State::Plain);
    QCheckBox* showMissed = SettingsCheck(*app, "showMissedCheck");
    // The box starts checked, so one click turns showMissedAtStart off.
    QTest::mouseClick(showMissed, Qt::LeftButton, {}, QPoint(6, showMissed->height() / 2));
    EXPECT_FALSE(app->settings().values().showMissedAtStart);
    QRadioButton* russian = window->findChild<QRadioButton*>("russianRadio");
    russian->setFocus();
    QTest::keyClick(russian, Qt::Key_Space);
    EXPECT_EQ(app->settings().values().language, LanguageChoice::Russian);
}

TEST_F(CommandsTest, TheListWorksOutNextTimesAsOfNowWhenTheTableChanges) {
    // Days without a scan (as while the table is empty), then a reminder is added.
    clock.set(now + std::chrono::hours(72));
    Command("actionNewReminder")->trigger();
    ReminderEditor* editor = OpenedEditor();
    ASSERT_NE(editor, nullptr);
    editor->findChild<QCheckBox*>("showAlertCheck")->setChecked(true);
    editor->accept();
    ASSERT_EQ(app->reminders().repository().table().count(), 2u);
    EXPECT_EQ(window->listView()->reminderModel()->now(), now + std::chrono::hours(72));
}

// --- the journal of missed reminders --------------------------------------------
