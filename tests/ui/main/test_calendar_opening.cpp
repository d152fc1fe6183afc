// Calendar files opened from the desktop: the question about their actions, answered with the
// mouse and the keyboard, and the one information window in both languages.
#include "app/Reminders.h"
#include "i18n/LanguageFile.h"
#include "tests/support/FakeClock.h"
#include "tests/support/TempHome.h"
#include "tests/support/WhenModalShown.h"
#include "tests/support/ZoneScope.h"
#include "ui/dialogs/DialogSeams.h"
#include "ui/main/CalendarOpening.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// The folder of calendar fixtures is fixed when the tests are built; the cases below read
// chimewell-actions.ics and thunderbird.ics from it.
const std::string Fixtures = CHIMEWELL_CALENDAR_FIXTURES;

// Each test gets a Berlin zone, a fresh temporary folder, a clock at 9 December 2026 08:00 in that
// zone and a loaded reminder set, and every information text goes into shown instead of a window.
struct CalendarOpeningTest : ::testing::Test {
    // Declared before clock: members are built in declaration order, so the zone is in place when
    // FakeClock::inZone makes the clock.
    ZoneScope zone{"Europe/Berlin"};
    std::string folder = MakeTempFolder("opening");
    FakeClock clock = FakeClock::inZone(UtcInstant{makeMoment(2026, 12, 9, 8).time_since_epoch()});
    std::unique_ptr<Reminders> reminders;
    QStringList shown;

    void SetUp() override {
        reminders = std::make_unique<Reminders>(clock, std::make_unique<SqliteReminderStore>());
        reminders->setFilePath(folder + "/things.mln");
        reminders->load();
        // The load is waited for before isLoaded() is checked; if either fails, the test stops
        // here.
        ASSERT_TRUE(reminders->waitForFile());
        ASSERT_TRUE(reminders->isLoaded());
        // The recorder takes the place of the information window, so the size of shown counts the
        // windows a call opened.
        setShowInfoRecorderForTests([this](const QString& text) { shown << text; });
    }
    // The recorder captures this, so it is cleared before the fixture goes.
    void TearDown() override { setShowInfoRecorderForTests(nullptr); }

    // Only the main section of the Russian language file is read into the texts.
    static Texts Russian() {
        const LanguageFile file = LanguageFile::read(CHIMEWELL_RESOURCES_DIR "/Chimly_ru.lng");
        Texts texts;
        texts.loadMain(*file.section<MainLine>());
        return texts;
    }
};

} // namespace

TEST_F(CalendarOpeningTest, TheQuestionDecidesWhetherTheFilesActionsComeIn) {
    struct Case {
        const char* name;
        std::function<void(QDialog*)> answer;
        bool actions;
    };
    // Finds a button by its object name, or gives null if the dialog has none.
    const auto button = [](QDialog* d, const char* name) {
        return d->findChild<QPushButton*>(name);
    };
    const Case cases[] = {
        {"click No", [&](QDialog* d) { QTest::mouseClick(button(d, "noButton"), Qt::LeftButton); },
         false},
        {"click Yes",
         [&](QDialog* d) { QTest::mouseClick(button(d, "yesButton"), Qt::LeftButton); }, true},
        // No has the focus first: Space presses it, Tab moves on to Yes.
        {"Space on No",
         [](QDialog*) { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space); }, false},
        {"Tab, Space on Yes",
         [](QDialog*) {
             QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
             QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
         },
         true},
    };
    // Default texts, so the question and the summary are compared in English.
    const Texts texts;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        shown.clear();
        QString question;
        // The handler runs once the modal question appears: it reads the question first, then
        // answers, and when.ran() proves the question was asked at all.
        WhenModalShown when([&](QDialog* d) {
            question = d->findChild<QLabel*>("questionLabel")->text();
            c.answer(d);
        });
        // Each round imports the same file into the same reminders, which is why the summary below
        // allows both an import and an update.
        openCalendarFiles(*reminders, {Fixtures + "/chimewell-actions.ics"}, texts);
        EXPECT_TRUE(when.ran());
        EXPECT_EQ(question, QStringLiteral("This file asks to open files or switch the computer "
                                           "off. Import these actions too?"));
        ASSERT_EQ(reminders->all().size(), 2u);
        // The first reminder carries the open-file action and the second the power action; both
        // follow the answer.
        EXPECT_EQ(reminders->all().at(0).openFile, c.actions);
        EXPECT_EQ(reminders->all().at(1).power, c.actions);
        ASSERT_EQ(shown.size(), 1);
        // The first import adds the two, every later one updates them.
        EXPECT_TRUE(shown.front().startsWith(QStringLiteral("Imported 0, updated 2, skipped 0")) ||
                    shown.front().startsWith(QStringLiteral("Imported 2, updated 0, skipped 0")))
            << shown.front().toStdString();
        // The note about not opening a file appears exactly when the actions were declined.
        EXPECT_EQ(shown.front().contains(QStringLiteral("without opening a file")), !c.actions)
            << shown.front().toStdString();
    }
}

TEST_F(CalendarOpeningTest, OneWindowTellsWhatEveryFileGaveInTheLanguageInUse) {
    // A file without actions asks nothing.
    openCalendarFiles(*reminders, {Fixtures + "/thunderbird.ics"}, Russian());
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown.front(),
              QStringLiteral("Импортировано: 3, обновлено: 0, пропущено: 1\n"
                             "\"Physiotherapy\": it repeats a set number of times (COUNT)"));

    // Several files: the totals, and each file's reasons under its path.
    shown.clear();
    // This path is never created in the temporary folder, so reading it fails.
    const std::string missing = folder + "/missing.ics";
    // The three reminders from the Russian round are already stored, so this time they are
    // updated; the COUNT rule is skipped again.
    openCalendarFiles(*reminders, {Fixtures + "/thunderbird.ics", missing}, Texts());
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown.front(), QString::fromStdString(
                                 "Imported 0, updated 3, skipped 1\n" + Fixtures +
                                 "/thunderbird.ics:\n"
                                 "\"Physiotherapy\": it repeats a set number of times (COUNT)\n" +
                                 missing + ":\nUnable to read " + missing));
}
