// The settings page as the user works it: the language choice with the real language
// files switching the open main window and the windows opened later, the language file
// kept in the settings file, the help and the hidden start-up shortcut buttons.
#include "app/Reminders.h"
#include "core/AppPaths.h"
#include "tests/support/FakeClock.h"
#include "tests/support/FakePlatform.h"
#include "tests/support/OpenRecorder.h"
#include "tests/support/ReadAll.h"
#include "tests/support/StderrCapture.h"
#include "tests/support/TempHome.h"
#include "ui/alert/AlertWindow.h"
#include "ui/controls/AboutBox.h"
#include "ui/dialogs/DialogSeams.h"
#include "ui/dialogs/ErrorMessage.h"
#include "ui/dialogs/InfoDialog.h"
#include "ui/editor/ReminderEditor.h"
#include "ui/journal/MissedEntry.h"
#include "ui/main/AlertPresenter.h"
#include "ui/main/AppController.h"
#include "ui/main/MainWindow.h"
#include "ui/main/ReminderListModel.h"
#include "ui/main/ReminderListView.h"
#include "ui/main/SettingsPage.h"
#include "ui/main/TrayController.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>

namespace fs = std::filesystem;

namespace {

// Receives the files the program asks the desktop to open.
void Click(QAbstractButton* b) {
    ASSERT_NE(b, nullptr);
    const bool boxed = qobject_cast<QRadioButton*>(b) != nullptr;
    // Qt radio buttons react only to presses on their indicator or label, so radios are pressed 8
    // pixels from the left edge at mid height rather than at the centre, which in a wide button
    // can fall outside both; other buttons are pressed at their centre.
    QTest::mouseClick(b, Qt::LeftButton, {},
                      boxed ? QPoint(8, b->height() / 2) : b->rect().center());
}

// Clicks the button from the keyboard: it takes the focus first, because the space press and
// release go to the focused widget, and Qt buttons treat that as a click.
void PressSpace(QAbstractButton* b) {
    ASSERT_NE(b, nullptr);
    b->setFocus();
    QTest::keyClick(b, Qt::Key_Space);
}

// Each test gets a clock fixed at the same moment, a fake platform, a program folder holding
// copies of the two real language files and a data folder with no saved settings.
struct SettingsPageTest : ::testing::Test {
    Moment now = makeMoment(2026, 12, 9, 10, 0, 0);
    FakeClock clock{now};
    FakePlatform platform;
    // A reference into the platform's shortcut fake, so a test can set its fields before starting
    // the app and read the calls it received afterwards.
    FakeStartupShortcut& shortcut = platform.shortcut;
    std::string programFolder = MakeTempFolder("program");
    // The settings file Chimly.ini is read from and written to this folder, as the tests that
    // restart the app show.
    std::string dataFolder = std::string(std::getenv("XDG_DATA_HOME")) + "/Chimewell";
    // "Other": the English file with every text in angle quotes, in a folder whose path is
    // longer than 255 characters.
    std::string otherFile;
    // Every text passed to the info-dialog recorder, in order. Tests check it for refusals and the
    // missing-help message, or that it stays empty.
    QStringList infos;

    void SetUp() override {
        // Removing the data folder drops the settings left by an earlier test, so each start
        // begins from defaults.
        fs::remove_all(dataFolder);
        for (const char* name : {"Chimly_en.lng", "Chimly_ru.lng"})
            fs::copy_file(std::string(CHIMEWELL_RESOURCES_DIR "/") + name,
                          programFolder + "/" + name);
        // The program is made to look as if it runs from the program folder, so the language files
        // and Help.htm are looked for there, and the file chooser starts there.
        setExecutablePathForTests(programFolder + "/Chimly");
        setShowInfoRecorderForTests([this](const QString& text) { infos << text; });
        // Any error message fails the test at once, since none of these steps should show one.
        setErrorMessageRecorderForTests([](const QString& m) { ADD_FAILURE() << m.toStdString(); });

        // The folder names of 120 and 100 characters push the path past 255, and the last folder
        // is named in Cyrillic. The check below counts std::string bytes, so each Cyrillic letter
        // counts as two.
        const std::string folder =
            MakeTempFolder(std::string(120, 'o')) + "/" + std::string(100, 'p') + "/языки";
        fs::create_directories(folder);
        otherFile = folder + "/quoted.lng";
        std::ifstream english(programFolder + "/Chimly_en.lng", std::ios::binary);
        std::ofstream other(otherFile, std::ios::binary);
        // A trailing carriage return is stripped, so files with either line ending read alike, and
        // each line is written back with CRLF. Empty lines, section lines starting with '[' and
        // lines starting with the three-byte prefix are copied as they are. Every other line is
        // wrapped, so "List" becomes "‹List›".
        for (std::string line; std::getline(english, line);) {
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            // rfind with start position 0 matches only at the beginning, so it works as a
            // starts-with test.
            const bool text = !line.empty() && line[0] != '[' && line.rfind("\xEF\xBB\xBF", 0) != 0;
            other << (text ? "‹" + line + "›" : line) << "\r\n";
        }
        // A failed ASSERT here stops the test before its body runs, so no test runs with a short
        // path.
        ASSERT_GT(otherFile.size(), 255u);
    }
    void TearDown() override {
        // Resets every seam the tests set, so no recorder, chooser or executable path carries into
        // the next test; InfoDialog is also given an empty set of texts.
        setShowInfoRecorderForTests(nullptr);
        setErrorMessageRecorderForTests(nullptr);
        setFileChooserForTests(nullptr);
        setExecutablePathForTests("");
        InfoDialog::useTexts({});
    }

    std::unique_ptr<AppController> Started() {
        // Builds the controller on the fake clock and platform, then waits until the reminders
        // file has been read, so the list is ready when a test starts.
        auto app = std::make_unique<AppController>(clock, platform.services());
        app->loadReminders();
        app->reminders().waitForFile();
        return app;
    }
    static void ExitThroughTheLoop(std::unique_ptr<AppController>& app) {
        // The exit is queued with a zero timer so that it runs inside the event loop started on
        // the next line, and the loop must end with 0. The controller is then destroyed, and the
        // tests read the settings file only after this.
        QTimer::singleShot(0, app.get(), [&app] { app->exit(); });
        EXPECT_EQ(QApplication::exec(), 0);
        app.reset();
    }
    template <class T> static T* Part(AppController& app, const char* name) {
        // Looks the part up by object name among all the main window's descendants. When none is
        // found, it records a failure that names the part and returns null.
        auto* w = app.mainWindow()->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    static QString TabText(AppController& app, int index) {
        return Part<QTabWidget>(app, "pages")->tabText(index);
    }
    static QString Description(AppController& app) {
        // Reads the description of the first row. Each test adds at most one reminder, so this is
        // that reminder's schedule text.
        const ReminderListModel* model = app.mainWindow()->listView()->reminderModel();
        return model->data(model->index(0, DescriptionColumn)).toString();
    }
    static QString ColumnTitle(AppController& app, int column) {
        return app.mainWindow()
            ->listView()
            ->reminderModel()
            ->headerData(column, Qt::Horizontal)
            .toString();
    }
    // Opens an editor for a new reminder as the tray's "New..." does; returns its title
    // and "Ok" caption.
    static std::pair<QString, QString> NewEditorTexts(AppController& app) {
        // Takes a snapshot of the open editors before triggering the action, so the editor missing
        // from the snapshot is the new one. The earlier editors stay open, and a later check
        // counts them all.
        const std::vector<ReminderEditor*> before = WindowList<ReminderEditor>::all();
        app.tray()->findChild<QAction*>("trayNewReminderAction")->trigger();
        for (ReminderEditor* editor : WindowList<ReminderEditor>::all())
            if (std::ranges::find(before, editor) == before.end())
                return {editor->windowTitle(), editor->findChild<QPushButton*>("okButton")->text()};
        ADD_FAILURE() << "no editor opened";
        return {};
    }
    static QString AlertOkText(AppController& app, std::int32_t number) {
        // Shows an alert for "tea" under the given number, then finds it by that number. An empty
        // string means no alert window opened.
        app.alertPresenter()->showAlertWindow(QStringLiteral("tea"), number);
        AlertWindow* alert = WindowList<AlertWindow>::find(number);
        return alert ? alert->findChild<QPushButton*>("okButton")->text() : QString();
    }
};

} // namespace

TEST_F(SettingsPageTest, SwitchingLanguagesChangesTheOpenMainWindowAndWindowsOpenedLater) {
    auto app = Started();
    Reminder weekly;
    weekly.isNew = true;
    weekly.message = "Water the plants";
    weekly.kind = ScheduleKind::Weekly;
    // Only the first and third days are set, which the schedule text below shows as "Mon, Wed".
    weekly.days = {true, false, true, false, false, false, false};
    weekly.moment = makeMoment(2026, 12, 9, 8, 0);
    weekly.showAlert = true;
    ASSERT_TRUE(app->reminders().add(weekly).ok());
    MainWindow* window = app->mainWindow();
    // The reminder is added behind the window's back, so the list is reloaded to show it.
    window->reloadReminders();
    window->showNormal();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    // Page 1 is the settings page with the language radios, which Click needs to be visible.
    Part<QTabWidget>(*app, "pages")->setCurrentIndex(1);

    // English from its file at the start.
    EXPECT_EQ(TabText(*app, 0), "List");
    EXPECT_EQ(ColumnTitle(*app, DescriptionColumn), "Description");
    EXPECT_EQ(Description(*app), "Days of week : Mon, Wed : 08:00");
    // Kept so the editor opened after switching back to English can be compared with it.
    const auto englishEditor = NewEditorTexts(*app);
    EXPECT_EQ(englishEditor, std::make_pair(QString("New"), QString("Ok")));

    Click(Part<QRadioButton>(*app, "russianRadio"));
    EXPECT_EQ(TabText(*app, 0), "Список");
    EXPECT_EQ(TabText(*app, 1), "Настройки");
    EXPECT_EQ(Part<QAction>(*app, "actionNew")->text(), "Создать...");
    EXPECT_EQ(Part<QAction>(*app, "actionNewReminder")->toolTip(), "Создать...");
    EXPECT_EQ(app->tray()->findChild<QAction*>("trayOpenListAction")->text(), "Открыть список...");
    EXPECT_EQ(app->tray()->findChild<QAction*>("trayNewReminderAction")->text(), "Создать...");
    EXPECT_EQ(ColumnTitle(*app, MessageColumn), "Напоминание");
    EXPECT_EQ(Part<QRadioButton>(*app, "englishRadio")->accessibleName(), "Английский");
    EXPECT_EQ(Part<QPushButton>(*app, "helpButton")->text(), "Справка...");
    // The schedule texts change at once.
    EXPECT_EQ(Description(*app), "По дням недели : Пн, Ср : 08:00");
    const auto russianEditor = NewEditorTexts(*app);
    EXPECT_EQ(russianEditor, std::make_pair(QString("Новое напоминание"), QString("ОК")));
    // Alert number 1 stays open and is checked again after the later switches.
    EXPECT_EQ(AlertOkText(*app, 1), "ОК");

    // A file chosen while "Russian" is checked is only remembered.
    QString startedIn;
    // The fake chooser records the folder it was started in, checks that the filter offers
    // language files and returns the long quoted file.
    setFileChooserForTests([&](QWidget*, const QString& folder, const QString& filter) {
        startedIn = folder;
        EXPECT_TRUE(filter.startsWith("Language Files (*.lng)")) << filter.toStdString();
        return QString::fromStdString(otherFile);
    });
    Click(Part<QToolButton>(*app, "languageFileButton"));
    // The chooser starts in the program folder, given with a trailing slash.
    EXPECT_EQ(startedIn.toStdString(), programFolder + "/");
    EXPECT_EQ(Part<QLabel>(*app, "languageFileLabel")->text().toStdString(), otherFile);
    // The texts are still Russian, because the chosen file is stored but not loaded while Russian
    // is checked.
    EXPECT_EQ(TabText(*app, 0), "Список");
    EXPECT_EQ(app->settings().values().languageFile.toStdString(), otherFile);

    // Choosing Other with the keyboard loads the stored file at once, with no second file dialog.
    PressSpace(Part<QRadioButton>(*app, "otherRadio"));
    EXPECT_EQ(app->settings().values().language, LanguageChoice::Other);
    EXPECT_EQ(TabText(*app, 0), "‹List›");
    EXPECT_EQ(Description(*app), "‹Days of week› : ‹Mon›, ‹Wed› : 08:00");
    EXPECT_EQ(NewEditorTexts(*app), std::make_pair(QString("‹New›"), QString("‹Ok›")));
    EXPECT_EQ(AlertOkText(*app, 2), "‹Ok›");
    // A freshly built info dialog takes its title from the current language.
    EXPECT_EQ(InfoDialog(nullptr).windowTitle(), "‹Chimewell›");

    Click(Part<QRadioButton>(*app, "englishRadio"));
    EXPECT_EQ(TabText(*app, 0), "List");
    EXPECT_EQ(Part<QAction>(*app, "actionDelete")->text(), "Delete");
    EXPECT_EQ(Description(*app), "Days of week : Mon, Wed : 08:00");
    // Back in English, a new editor shows exactly the English pair recorded at the start.
    EXPECT_EQ(NewEditorTexts(*app), englishEditor);
    EXPECT_EQ(InfoDialog(nullptr).windowTitle(), "Chimewell");

    // Windows opened before a switch keep their texts.
    EXPECT_EQ(WindowList<AlertWindow>::find(1)->findChild<QPushButton*>("okButton")->text(), "ОК");
    QStringList titles;
    for (ReminderEditor* editor : WindowList<ReminderEditor>::all())
        titles << editor->windowTitle();
    EXPECT_THAT(titles,
                ::testing::UnorderedElementsAre("New", "Новое напоминание", "‹New›", "New"));
    // The editors and alerts are closed before the test ends, and no info message may have been
    // shown along the way.
    app->closeOtherWindows();
    EXPECT_TRUE(infos.isEmpty());
}

// Qt's own texts (a text box's context menu, the file dialog) follow the Russian language;
// the texts the program fixes in English (the About box, the journal's buttons) do not.
TEST_F(SettingsPageTest, QtsOwnTextsAreRussianWhileRussianIsChosen) {
    // A fresh text box is built on each call, so the menu shows whatever translation is installed
    // at that moment.
    const auto undoCaption = [] {
        QLineEdit edit;
        const std::unique_ptr<QMenu> menu(edit.createStandardContextMenu());
        // "&Undo\tCtrl+Z": the caption without its key.
        QAction* first = menu->actions().value(0);
        return first ? first->text().section(QLatin1Char('\t'), 0, 0) : QString();
    };
    const QString englishUndo = undoCaption();
    ASSERT_EQ(englishUndo, "&Undo");
    // The file dialog's text is recorded before any switch, so the return to English can be
    // compared with it.
    const QString lookIn = QCoreApplication::translate("QFileDialog", "Look in:");

    auto app = Started();
    app->mainWindow()->showNormal();
    Part<QTabWidget>(*app, "pages")->setCurrentIndex(1);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(app->mainWindow()));
    Click(Part<QRadioButton>(*app, "russianRadio"));
    ASSERT_EQ(TabText(*app, 0), "Список");
    EXPECT_NE(undoCaption(), englishUndo);
    // A search for Cyrillic letters is used rather than an exact word, so the check does not
    // depend on Qt's exact translation.
    EXPECT_TRUE(undoCaption().contains(QRegularExpression("[А-Яа-я]")))
        << undoCaption().toStdString();
    EXPECT_TRUE(QCoreApplication::translate("QFileDialog", "Look in:")
                    .contains(QRegularExpression("[А-Яа-я]")));

    Click(Part<QPushButton>(*app, "aboutButton"));
    auto* about = app->mainWindow()->findChild<AboutBox*>();
    ASSERT_NE(about, nullptr);
    EXPECT_EQ(about->windowTitle(), "About");
    EXPECT_EQ(about->findChild<QPushButton*>("okButton")->text(), "OK");
    for (const QLabel* label : about->findChildren<QLabel*>())
        EXPECT_FALSE(label->text().contains(QRegularExpression("[А-Яа-я]")))
            << label->text().toStdString();
    // The About box was found as a child of the main window and is deleted here, so it does not
    // stay open for the rest of the test.
    delete about;
    // A journal entry for an empty missed occurrence is enough to read its button captions.
    MissedEntry entry(MissedOccurrence{});
    EXPECT_EQ(entry.findChild<QPushButton*>("okButton")->text(), "Ok");
    EXPECT_EQ(entry.findChild<QPushButton*>("editButton")->text(), "Edit...");

    Click(Part<QRadioButton>(*app, "englishRadio"));
    EXPECT_EQ(undoCaption(), englishUndo);
    EXPECT_EQ(QCoreApplication::translate("QFileDialog", "Look in:"), lookIn);

    // Chosen at the start, from the settings file.
    ExitThroughTheLoop(app);
    // Written while no controller exists, so it is the file the next start reads. LangPack=1 makes
    // that start use Russian, as the undo check after it shows.
    std::ofstream(dataFolder + "/Chimly.ini") << "[Settings]\nLangPack=1\n";
    app = Started();
    EXPECT_NE(undoCaption(), englishUndo);
    app.reset();
    // Destroying the controller takes Qt's translation away with it.
    EXPECT_EQ(undoCaption(), englishUndo) << "the translation goes with the program";
}

TEST_F(SettingsPageTest, ALongOtherPathRoundTripsThroughTheSettingsFile) {
    auto app = Started();
    setFileChooserForTests([&](QWidget*, const QString&, const QString&) {
        return QString::fromStdString(otherFile);
    });
    // Here Other is checked before a file is chosen, so the file is loaded as soon as it is
    // chosen.
    Click(Part<QRadioButton>(*app, "otherRadio"));
    Click(Part<QToolButton>(*app, "languageFileButton"));
    EXPECT_EQ(TabText(*app, 0), "‹List›");
    ExitThroughTheLoop(app);
    const std::string ini = ReadAll(dataFolder + "/Chimly.ini");
    // LangPack=2 stands for Other. The full path must be followed directly by a newline, which
    // shows it was written whole past 255 characters.
    EXPECT_THAT(ini, ::testing::HasSubstr("LangPack=2"));
    EXPECT_THAT(ini, ::testing::HasSubstr("LangFile=" + otherFile + "\n"));

    // A new start reads both values back and loads the long file again.
    app = Started();
    EXPECT_TRUE(Part<QRadioButton>(*app, "otherRadio")->isChecked());
    EXPECT_EQ(Part<QLabel>(*app, "languageFileLabel")->text().toStdString(), otherFile);
    EXPECT_EQ(TabText(*app, 0), "‹List›");
    EXPECT_EQ(NewEditorTexts(*app).first, "‹New›");
    app->closeOtherWindows();
}

TEST_F(SettingsPageTest, TabReachesTheLanguageFileButtonAndSpaceChoosesWithIt) {
    auto app = Started();
    setFileChooserForTests([&](QWidget*, const QString&, const QString&) {
        return QString::fromStdString(otherFile);
    });
    MainWindow* window = app->mainWindow();
    window->show();
    Part<QTabWidget>(*app, "pages")->setCurrentWidget(window->settingsPage());
    // The window must be active for the focus and Tab keys to reach its widgets.
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    PressSpace(Part<QRadioButton>(*app, "otherRadio"));
    // Tab from the Other radio must land on the file button, so the button comes right after it in
    // the tab order.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    auto* choose = Part<QToolButton>(*app, "languageFileButton");
    ASSERT_EQ(QApplication::focusWidget(), choose);
    QTest::keyClick(choose, Qt::Key_Space);
    EXPECT_EQ(Part<QLabel>(*app, "languageFileLabel")->text().toStdString(), otherFile);
    EXPECT_EQ(TabText(*app, 0), "‹List›");
    app->closeOtherWindows();
}

TEST_F(SettingsPageTest, AMissingOrUnreadableLanguageFileIsRefusedWhenChosen) {
    auto app = Started();
    Click(Part<QRadioButton>(*app, "otherRadio"));
    const std::string unreadable = MakeTempFolder("locked") + "/locked.lng";
    std::ofstream(unreadable) << "[Main]\n";
    // The file is made unreadable by removing all its permissions, but root can still read it, so
    // that case is tried only when the check below fails.
    fs::permissions(unreadable, fs::perms::none);
    const bool root = std::ifstream(unreadable).good(); // root reads it anyway
    // A missing file and a folder are refused as well. Each one must give exactly one message
    // naming the path, and the label and setting must stay empty, since no file was accepted
    // before in this test.
    QStringList candidates = {QString::fromStdString(programFolder + "/missing.lng"),
                              QString::fromStdString(programFolder)};
    if (!root)
        candidates << QString::fromStdString(unreadable);
    for (const QString& path : candidates) {
        infos.clear();
        setFileChooserForTests([&](QWidget*, const QString&, const QString&) { return path; });
        Click(Part<QToolButton>(*app, "languageFileButton"));
        ASSERT_EQ(infos.size(), 1) << path.toStdString();
        EXPECT_TRUE(infos[0].contains(path)) << infos[0].toStdString();
        EXPECT_EQ(Part<QLabel>(*app, "languageFileLabel")->text(), "");
        EXPECT_EQ(app->settings().values().languageFile, "");
    }
    // A cancelled dialog changes nothing and says nothing.
    infos.clear();
    // An empty string stands for a cancelled dialog.
    setFileChooserForTests([](QWidget*, const QString&, const QString&) { return QString(); });
    Click(Part<QToolButton>(*app, "languageFileButton"));
    EXPECT_TRUE(infos.isEmpty());
}

TEST_F(SettingsPageTest, HelpOpensTheGuideBesideTheProgramOrSaysItIsMissing) {
    // The recorder captures whatever the program asks the desktop to open.
    OpenRecorder opener;
    auto app = Started();
    auto* help = Part<QPushButton>(*app, "helpButton");
    EXPECT_TRUE(help->isEnabled());
    Click(help);
    // Without Help.htm beside the program, the click gives one message and opens nothing.
    EXPECT_EQ(infos, QStringList{"Help.htm not found."});
    EXPECT_TRUE(opener.opened.isEmpty());

    std::ofstream(programFolder + "/Help.htm") << "<!DOCTYPE html>";
    // Once the file exists, pressing the button opens its full path, and no second message is
    // added.
    PressSpace(help);
    EXPECT_EQ(opener.openedFiles(),
              QStringList{QString::fromStdString(programFolder + "/Help.htm")});
    EXPECT_EQ(infos.size(), 1);
}

TEST_F(SettingsPageTest, TheHiddenShortcutButtonsFollowTheShortcut) {
    // With the shortcut already present at start, both buttons stay hidden, but only removing is
    // enabled.
    shortcut.present = true;
    auto app = Started();
    app->mainWindow()->showNormal();
    Part<QTabWidget>(*app, "pages")->setCurrentIndex(1);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(app->mainWindow()));
    auto* place = Part<QPushButton>(*app, "placeShortcutButton");
    auto* remove = Part<QPushButton>(*app, "removeShortcutButton");
    EXPECT_FALSE(place->isVisible());
    EXPECT_FALSE(remove->isVisible());
    EXPECT_FALSE(place->isEnabled());
    EXPECT_TRUE(remove->isEnabled());

    Click(remove);
    // The fake shortcut records each call in order, and after each call the two buttons swap which
    // one is enabled.
    EXPECT_EQ(shortcut.calls, std::vector<std::string>{"remove"});
    EXPECT_TRUE(place->isEnabled());
    EXPECT_FALSE(remove->isEnabled());
    PressSpace(place);
    EXPECT_EQ(shortcut.calls, (std::vector<std::string>{"remove", "place"}));
    EXPECT_FALSE(place->isEnabled());
    EXPECT_TRUE(remove->isEnabled());

    // A shortcut that cannot be placed leaves the buttons as they were and says why in the
    // log (the error recorder fails the test on a window).
    Click(remove);
    shortcut.placing = Status::failure("Unable to write /autostart/Chimly.desktop");
    shortcut.placing.reason = "Read-only file system";
    {
        // The capture lasts only for this block, and the log line joins the failure message and
        // its reason with ": ".
        StderrCapture log(MakeTempFolder("log") + "/stderr.txt");
        Click(place);
        EXPECT_THAT(log.text(), ::testing::HasSubstr("Unable to write /autostart/Chimly.desktop: "
                                                     "Read-only file system"));
    }
    EXPECT_TRUE(place->isEnabled());
    EXPECT_FALSE(remove->isEnabled());
}
