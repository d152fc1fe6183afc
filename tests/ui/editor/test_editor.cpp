// The reminder editor driven as a real window: enabling rules, the checks of "Ok",
// keys, the time, the three opening modes with a real table underneath, one editor
// per reminder, failed saves, the file rows, and the layout at two font sizes.
#include "ui/editor/ReminderEditor.h"

#include "app/Reminders.h"
#include "core/AppPaths.h"
#include "tests/support/FakeClock.h"
#include "tests/support/FakeSoundPlayer.h"
#include "tests/support/LayoutCheck.h"
#include "tests/support/OpenRecorder.h"
#include "tests/support/Screenshot.h"
#include "tests/support/TempHome.h"
#include "ui/dialogs/DialogSeams.h"
#include "ui/dialogs/ErrorMessage.h"
#include "ui/editor/FilePathRow.h"
#include "ui/editor/ReminderEditors.h"
#include "ui/editor/TimeStepper.h"

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <functional>

namespace {

// The fixed moment the FakeClock starts at. A new editor shows its hour and minute, and a saved
// new row takes it as its creation moment, seconds included.
const Moment Now = makeMoment(2026, 12, 9, 9, 5, 30);

// Object names of the weekday boxes, Monday first. day() indexes this array, and indexes 0 to 4
// are the boxes a new reminder starts with ticked.
const char* const DayNames[7] = {"mondayCheck", "tuesdayCheck",  "wednesdayCheck", "thursdayCheck",
                                 "fridayCheck", "saturdayCheck", "sundayCheck"};

// A control of the editor found by its object name.
template <class W = QWidget> W* part(const QObject* parent, const char* name) {
    // ADD_FAILURE is non-fatal: the test goes on and the caller receives null.
    auto* w = parent->findChild<W*>(QLatin1String(name));
    if (w == nullptr)
        ADD_FAILURE() << "no " << W::staticMetaObject.className() << " named " << name;
    return w;
}

QAbstractButton* button(const QWidget* editor, const char* name) {
    return part<QAbstractButton>(editor, name);
}

QCheckBox* day(const QWidget* editor, int i) {
    return part<QCheckBox>(editor, DayNames[i]);
}

// A button of the sound or the file row.
QToolButton* rowButton(const QWidget* editor, const char* row, const char* name) {
    // The row is found first, so the two rows' buttons can share the names chooseButton,
    // testButton and stopButton.
    return part<QToolButton>(part<FilePathRow>(editor, row), name);
}

QString path(const QWidget* editor, const char* row) {
    return part<FilePathRow>(editor, row)->path();
}

// The time as the window shows it.
QString timeShown(const QWidget* editor) {
    // Hour and minute labels joined with a colon, as in "09:05".
    return part<QLabel>(editor, "hourLabel")->text() + QLatin1Char(':') +
           part<QLabel>(editor, "minuteLabel")->text();
}

QPlainTextEdit* messageEdit(const QWidget* editor) {
    return part<QPlainTextEdit>(editor, "messageEdit");
}

// A click where the user clicks: on the box of a check box or radio button (their
// widgets are wider than their texts), in the middle of anything else.
void click(QAbstractButton* b) {
    // x = 8 lands on the indicator near the left edge. So the click toggles the box even where the
    // widget stretches far beyond its text.
    const bool boxed = qobject_cast<QCheckBox*>(b) != nullptr || qobject_cast<QRadioButton*>(b);
    QTest::mouseClick(b, Qt::LeftButton, {},
                      boxed ? QPoint(8, b->height() / 2) : b->rect().center());
}

// The reminder file, counting the saves that write changes into it.
class CountingStore final : public ReminderStore {
public:
    // Wraps SqliteReminderStore and counts only write calls; load and create pass through
    // uncounted.
    explicit CountingStore(std::atomic<int>& writes) : m_writes(writes) {}
    Status load(const std::string& path, std::vector<ReminderRow>& rows, SideRows& side) override {
        return m_file.load(path, rows, side);
    }
    Status create(const std::string& path, const std::vector<ReminderRow>& rows,
                  const SideRows& side) override {
        return m_file.create(path, rows, side);
    }
    Status write(const std::string& path, const ReminderChanges& changes) override {
        // Counted before delegating, so a write that fails is counted too.
        ++m_writes;
        return m_file.write(path, changes);
    }

private:
    SqliteReminderStore m_file;
    // Refers to the fixture's writes_, which is declared before reminders_ and so outlives the
    // store that reminders_ owns.
    std::atomic<int>& m_writes;
};

class EditorTest : public ::testing::Test {
protected:
    // The recorders catch error messages and informations, so neither opens a modal window that
    // would block the test.
    void SetUp() override {
        folder_ = MakeTempFolder("editor");
        thingsPath_ = folder_ + "/things.mln";
        Reload();
        setErrorMessageRecorderForTests([this](const QString& m) { errorMessages_ << m; });
        setShowInfoRecorderForTests([this](const QString& t) { infos_ << t; });
    }

    // Editors still open are deleted, then deferred deletions of closed ones are run. Only after
    // that are the seams reset for the next test.
    void TearDown() override {
        for (ReminderEditor* editor : WindowList<ReminderEditor>::all())
            delete editor;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        setShowInfoRecorderForTests(nullptr);
        setErrorMessageRecorderForTests(nullptr);
        setFileChooserForTests(nullptr);
    }

    // A closed editor deletes itself later because of WA_DeleteOnClose. Running the deferred
    // deletions first makes the QPointer null exactly when the editor has closed.
    static bool Destroyed(const QPointer<ReminderEditor>& f) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return f.isNull();
    }

    // Key presses and focusWidget need an active window. On failure the ASSERT only leaves this
    // helper; the calling test continues.
    static void Activate(ReminderEditor* f) {
        f->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(f, 10000));
    }

    // Every column set to something other than the new-reminder defaults.
    static ReminderRow FullRow(std::int32_t n) {
        ReminderRow r;
        r.setInteger(Col::N, n);
        r.setMoment(Col::Data, makeMoment(2027, 3, 14, 23, 59));
        r.setInteger(Col::DateOrDay, 1);
        // Tuesday, Thursday, Saturday and Sunday are ticked, unlike a new reminder's Monday to
        // Friday.
        const int days[7] = {0, 1, 0, 1, 0, 1, 1};
        const Col dayCols[7] = {Col::Mon, Col::Tue, Col::Wed, Col::Thu,
                                Col::Fri, Col::Sat, Col::Sun};
        for (int i = 0; i < 7; ++i)
            r.setInteger(dayCols[i], days[i]);
        r.setInteger(Col::MessShow, 0);
        r.setInteger(Col::Anim, 1);
        r.setInteger(Col::Sound, 1);
        r.setInteger(Col::Hint, 1);
        r.setInteger(Col::RunProg, 1);
        // Non-ASCII letters and markup check that the comment passes through the editor unchanged.
        r.setText(Col::Comment, "Ring Anna — ёжик & <b>co</b>");
        r.setText(Col::SPath, "/tmp/sounds/bell one.wav");
        r.setInteger(Col::WSound, 1);
        r.setInteger(Col::EMonth, 17);
        r.setText(Col::PPath, "/tmp/docs/plan.odt");
        r.setInteger(Col::AfterStart, 1);
        // One minute short of a whole day.
        r.setInteger(Col::MinutesAfterStart, 1439);
        r.setMoment(Col::CrDate, makeMoment(2020, 1, 2, 3, 4, 5));
        r.setInteger(Col::Special, 1);
        r.setInteger(Col::Shutdown, 0);
        return r;
    }

    // A monthly reminder on a schedule, other flags flipped.
    static ReminderRow MonthlyRow(std::int32_t n) {
        // Starts from FullRow and flips the flags, so the two rows differ in every boolean column.
        ReminderRow r = FullRow(n);
        r.setInteger(Col::DateOrDay, 2);
        r.setInteger(Col::AfterStart, 0);
        r.setInteger(Col::MinutesAfterStart, 0);
        r.setInteger(Col::MessShow, 1);
        r.setInteger(Col::WSound, 0);
        r.setInteger(Col::Special, 0);
        r.setInteger(Col::Shutdown, 1);
        r.setInteger(Col::EMonth, 31);
        r.setText(Col::SPath, "");
        r.setInteger(Col::Sound, 0); // without a file it could not be saved
        r.setText(Col::Comment, "");
        return r;
    }

    // Adds a row to the table file and loads it again.
    void Insert(const ReminderRow& row) {
        fileRows_.push_back(row);
        ASSERT_TRUE(SqliteReminderStore().create(thingsPath_, fileRows_));
        Reload();
    }

    // Reminders and editors over the file as it is now.
    void Reload() {
        // The editors hold a reference to the reminders, so they are dropped before the reminders
        // they use are replaced.
        editors_.reset();
        reminders_ = std::make_unique<Reminders>(clock_, std::make_unique<CountingStore>(writes_));
        reminders_->setFilePath(thingsPath_);
        // No context object is given: the connection lives as long as the Reminders object, which
        // the fixture outlives.
        QObject::connect(reminders_.get(), &Reminders::changed, [this] { ++tableChanges_; });
        reminders_->load();
        // waitForFile lets the load finish before the assertions and before any editor opens.
        ASSERT_TRUE(reminders_->waitForFile());
        ASSERT_TRUE(reminders_->isLoaded());
        editors_ = std::make_unique<ReminderEditors>(*reminders_, player_);
    }

    const ReminderRepository& dm() const { return reminders_->repository(); }
    // The saves written so far, once those given are done.
    int tableSaves() {
        EXPECT_TRUE(reminders_->waitForFile());
        return writes_;
    }

    std::string folder_;
    std::string thingsPath_;
    FakeClock clock_{Now};
    std::atomic<int> writes_ = 0;
    FakeSoundPlayer player_;
    std::unique_ptr<Reminders> reminders_;
    std::unique_ptr<ReminderEditors> editors_;
    // Every row inserted in this test, in order; the file is always recreated from all of them.
    std::vector<ReminderRow> fileRows_;
    QStringList errorMessages_;
    QStringList infos_;
    // Counts Reminders::changed signals since SetUp.
    int tableChanges_ = 0;
};

// --- enabling rules ---------------------------------------------------------

TEST_F(EditorTest, ScheduleSideFollowsMomentAndDayKind) {
    ReminderEditor* f = editors_->openNew();
    struct Case {
        bool afterStart;
        int kind;
    };
    // The index equals the ScheduleKind value: 0 once, 1 weekly, 2 monthly, as the cast below
    // requires.
    const char* const kinds[3] = {"onceRadio", "weeklyRadio", "monthlyRadio"};
    // After-start cases come between schedule ones, so that switching back must
    // restore exactly the state of the selected day kind.
    for (const Case c : {Case{false, 0}, Case{true, 1}, Case{false, 1}, Case{true, 2},
                         Case{false, 2}, Case{true, 0}, Case{false, 0}}) {
        SCOPED_TRACE(testing::Message() << "afterStart " << c.afterStart << " kind " << c.kind);
        // The day kind is chosen on the schedule side, then that side may be switched off.
        click(button(f, "scheduledRadio"));
        click(button(f, kinds[c.kind]));
        if (c.afterStart)
            click(button(f, "afterStartRadio"));
        // The chosen day kind survives a switch to after start.
        EXPECT_EQ(f->scheduleKind(), static_cast<ScheduleKind>(c.kind));
        const bool sched = !c.afterStart;
        for (int i = 0; i < 7; ++i)
            EXPECT_EQ(day(f, i)->isEnabled(), sched && c.kind == 1) << "day " << i;
        EXPECT_EQ(part(f, "dateEdit")->isEnabled(), sched && c.kind == 0);
        EXPECT_EQ(part(f, "monthDaySpin")->isEnabled(), sched && c.kind == 2);
        EXPECT_EQ(part(f, "monthDayLabel")->isEnabled(), sched && c.kind == 2);
        // Every schedule-side control, the day-kind radios and time steppers included, follows the
        // side alone, whatever the kind.
        for (const char* name :
             {"onceRadio", "weeklyRadio", "monthlyRadio", "dayFrame", "timeFrame", "timeStepper",
              "hourLabel", "minuteLabel", "hourUpButton", "hourDownButton", "minuteUpButton",
              "minuteDownButton"})
            EXPECT_EQ(part(f, name)->isEnabled(), sched) << name;
        for (const char* name : {"startDelaySpin", "startDelayLabel", "startDelayUnitLabel"})
            EXPECT_EQ(part(f, name)->isEnabled(), !sched) << name;
        // The heads of the two halves always stay usable.
        EXPECT_TRUE(button(f, "scheduledRadio")->isEnabled());
        EXPECT_TRUE(button(f, "afterStartRadio")->isEnabled());
    }
}

TEST_F(EditorTest, ActionBoxesEnableTheirControls) {
    ReminderEditor* f = editors_->openNew();
    struct Case {
        const char* box;
        std::vector<QWidget*> dependents;
    };
    // The row widget with all its descendants, so every part of a file row must follow its box.
    const auto row = [f](const char* name) {
        QList<QWidget*> all{part(f, name)};
        all << part(f, name)->findChildren<QWidget*>();
        return std::vector<QWidget*>(all.begin(), all.end());
    };
    const Case cases[] = {
        {"showAlertCheck", {part(f, "clickCheck")}},
        {"playSoundCheck", row("soundRow")},
        {"openFileCheck", row("fileRow")},
        {"powerCheck", {part(f, "powerOffRadio"), part(f, "rebootRadio")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.box);
        QAbstractButton* box = button(f, c.box);
        // Two clicks check both directions. Show message starts ticked and goes off first; the
        // others start unticked and go on first.
        for (int round = 0; round < 2; ++round) {
            click(box);
            for (QWidget* w : c.dependents)
                EXPECT_EQ(w->isEnabled(), box->isChecked()) << w->objectName().toStdString();
        }
    }
}

// Values set while a kind was active remain after switching to once: month day 20, Sunday ticked,
// and Monday still ticked from the defaults. DateOrDay 0 is the once kind.
TEST_F(EditorTest, DisabledDayControlsKeepAndSaveTheirValues) {
    ReminderEditor* f = editors_->openNew();
    click(button(f, "weeklyRadio"));
    click(day(f, 6));
    click(button(f, "monthlyRadio"));
    part<QSpinBox>(f, "monthDaySpin")->setValue(20);
    click(button(f, "onceRadio")); // monthly and weekday controls now disabled
    click(button(f, "okButton"));
    ASSERT_EQ(dm().table().count(), 1u);
    const ReminderRow& row = dm().table().rowAt(0);
    EXPECT_EQ(row.integer(Col::DateOrDay), 0);
    EXPECT_EQ(row.integer(Col::EMonth), 20);
    EXPECT_EQ(row.integer(Col::Sun), 1);
    EXPECT_EQ(row.integer(Col::Mon), 1);
}

// --- "Ok" ---------------------------------------------------------------------

TEST_F(EditorTest, OkRefusesWithoutADayAnActionOrAFile) {
    // named and chooser make lambdas that find the widget in the editor opened later for each
    // case.
    const auto named = [](const char* name) {
        return [name](ReminderEditor* f) { return part(f, name); };
    };
    const auto chooser = [](const char* row) {
        return [row](ReminderEditor* f) -> QWidget* { return rowButton(f, row, "chooseButton"); };
    };
    struct Case {
        const char* name;
        std::function<void(ReminderEditor*)> arrange;
        std::string text;
        std::function<QWidget*(ReminderEditor*)> focus; // empty: not checked
    };
    const Case cases[] = {
        {"days of week, no day",
         [](ReminderEditor* f) {
             // Unticking Monday to Friday leaves no weekday ticked.
             click(button(f, "weeklyRadio"));
             for (int i = 0; i < 5; ++i)
                 click(day(f, i));
         },
         "At least one day must be marked", named("mondayCheck")},
        {"days of week, no day, after start",
         [](ReminderEditor* f) {
             click(button(f, "weeklyRadio"));
             for (int i = 0; i < 5; ++i)
                 click(day(f, i));
             // The day check applies even while after start disables the weekdays. Where the focus
             // goes is then not checked.
             click(button(f, "afterStartRadio"));
         },
         "At least one day must be marked",
         {}},
        {"only with click",
         [](ReminderEditor* f) {
             // Ticking with click and unticking Show message leaves no item that counts.
             click(button(f, "clickCheck"));
             click(button(f, "showAlertCheck"));
         },
         "At least one item must be marked", named("showAlertCheck")},
        {"a sound without a file", [](ReminderEditor* f) { click(button(f, "playSoundCheck")); },
         "Choose a sound file", chooser("soundRow")},
        {"a file to open without a file",
         [](ReminderEditor* f) { click(button(f, "openFileCheck")); }, "Choose a file to open",
         chooser("fileRow")},
        {"neither file: the sound first",
         [](ReminderEditor* f) {
             click(button(f, "openFileCheck"));
             // With both boxes ticked and neither file chosen, the sound is reported, not the file
             // to open.
             click(button(f, "playSoundCheck"));
         },
         "Choose a sound file", chooser("soundRow")},
        {"the sound chosen, no file to open",
         [](ReminderEditor* f) {
             click(button(f, "openFileCheck"));
             click(button(f, "playSoundCheck"));
             part<FilePathRow>(f, "soundRow")->setPath(QStringLiteral("/data/bell.wav"));
         },
         "Choose a file to open", chooser("fileRow")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        infos_.clear();
        // A fresh editor per case, activated, with the focus in the message. This makes a focus
        // move to the reported control visible.
        ReminderEditor* f = editors_->openNew();
        Activate(f);
        messageEdit(f)->setFocus();
        c.arrange(f);
        QPointer<ReminderEditor> alive(f);
        click(button(f, "okButton"));
        // Exactly one information per refused Ok.
        EXPECT_EQ(infos_, QStringList{QString::fromStdString(c.text)});
        if (c.focus) {
            EXPECT_EQ(QApplication::focusWidget(), c.focus(f));
        }
        EXPECT_FALSE(Destroyed(alive));
        EXPECT_FALSE(f->isClosing());
        EXPECT_EQ(dm().table().count(), 0u);
        EXPECT_EQ(tableSaves(), 0);
        // Still open after the refusal, so deleted here before the next case.
        delete f;
    }
}

TEST_F(EditorTest, TheFileButtonTakesTabFocusAndSpaceChoosesWithIt) {
    // The chooser's answer depends on the filter; the sound row asks for WAV files.
    setFileChooserForTests([](QWidget*, const QString&, const QString& filter) {
        return filter.contains(QLatin1String("wav")) ? QStringLiteral("/data/bell.wav")
                                                     : QStringLiteral("/data/report.pdf");
    });
    ReminderEditor* f = editors_->openNew();
    Activate(f);
    // Unticked, the rows are skipped.
    part(f, "playSoundCheck")->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), part(f, "openFileCheck"));
    // Ticked, Tab reaches "..." and Space chooses; Enter on the box moves on to it too.
    for (const char* row : {"soundRow", "fileRow"}) {
        SCOPED_TRACE(row);
        QWidget* check =
            part(f, std::string(row) == "soundRow" ? "playSoundCheck" : "openFileCheck");
        check->setFocus();
        // Space ticks the box, which enables its row.
        QTest::keyClick(check, Qt::Key_Space);
        QTest::keyClick(check, Qt::Key_Tab);
        QToolButton* choose = rowButton(f, row, "chooseButton");
        EXPECT_EQ(QApplication::focusWidget(), choose);
        // Space on the choose button runs the chooser installed above and fills the row's path.
        QTest::keyClick(choose, Qt::Key_Space);
        QTest::keyClick(choose, Qt::Key_Backtab);
        EXPECT_EQ(QApplication::focusWidget(), check);
        // Enter on a box moves the focus on along the tab order, here onto the row's choose
        // button.
        QTest::keyClick(check, Qt::Key_Return);
        EXPECT_EQ(QApplication::focusWidget(), choose);
    }
    EXPECT_EQ(path(f, "soundRow"), "/data/bell.wav");
    EXPECT_EQ(path(f, "fileRow"), "/data/report.pdf");
    // With both files the reminder saves.
    QPointer<ReminderEditor> alive(f);
    click(button(f, "okButton"));
    // With both paths chosen, Ok closes the editor and shows no information.
    EXPECT_TRUE(Destroyed(alive));
    EXPECT_TRUE(infos_.isEmpty());
    ASSERT_EQ(dm().table().count(), 1u);
    EXPECT_EQ(dm().table().rowAt(0).text(Col::SPath), "/data/bell.wav");
}

// Show message is unticked first, so animation alone or Special alone must count as an action;
// each such editor closes on Ok.
TEST_F(EditorTest, OkWithOnlyAnimationOrSpecialSaves) {
    for (const char* only : {"flashCheck", "powerCheck"}) {
        ReminderEditor* f = editors_->openNew();
        click(button(f, "showAlertCheck"));
        click(button(f, only));
        QPointer<ReminderEditor> alive(f);
        click(button(f, "okButton"));
        EXPECT_TRUE(Destroyed(alive)) << only;
    }
    EXPECT_TRUE(infos_.isEmpty());
    EXPECT_EQ(dm().table().count(), 2u);
}

// --- keys -----------------------------------------------------------------------

TEST_F(EditorTest, EnterMovesTheFocusAlongTheTabOrder) {
    ReminderEditor* f = editors_->openNew();
    Activate(f);
    struct Case {
        const char* from;
        const char* to;
    };
    // New reminder: "Date" and "On schedule" selected, weekdays and month day disabled.
    const Case cases[] = {
        {"messageEdit", "showAlertCheck"},
        {"scheduledRadio", "onceRadio"},
        // Unselected radio buttons and disabled controls are skipped.
        {"dateEdit", "messageEdit"},
        {"clickCheck", "playSoundCheck"},
        // Disabled "Shutdown" and "Reboot" are skipped; after the last control Enter wraps.
        {"flashCheck", "powerCheck"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from);
        QWidget* from = part(f, c.from);
        from->setFocus();
        ASSERT_EQ(QApplication::focusWidget(), from);
        QTest::keyClick(from, Qt::Key_Return);
        EXPECT_EQ(QApplication::focusWidget(), part(f, c.to));
    }
    // "Special" is followed by Ok; Enter there does not go on to the buttons.
    part(f, "powerCheck")->setFocus();
    // The keypad Enter here does what Return does in the cases above.
    QTest::keyClick(part(f, "powerCheck"), Qt::Key_Enter);
    EXPECT_EQ(QApplication::focusWidget(), part(f, "okButton"));

    // The message box never takes a line break from Enter.
    messageEdit(f)->setFocus();
    // Text is typed first, so the check below can tell that Enter added nothing.
    QTest::keyClicks(messageEdit(f), QStringLiteral("Tea"));
    QTest::keyClick(messageEdit(f), Qt::Key_Return);
    EXPECT_EQ(messageEdit(f)->toPlainText(), "Tea");

    // After start: from "After start" Enter reaches the minutes, and the schedule side is
    // skipped.
    click(button(f, "afterStartRadio"));
    part(f, "afterStartRadio")->setFocus();
    QTest::keyClick(part(f, "afterStartRadio"), Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), part(f, "startDelaySpin"));
    // From the delay spin, Enter skips the disabled schedule side and goes to the message.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), messageEdit(f));
    // Ticking Special enables the two radios.
    click(button(f, "powerCheck"));
    part(f, "rebootRadio")->setFocus();
    // Tab from Reboot leaves the radio group for Special. Backtab re-enters the group on Shutdown,
    // the checked radio, not on Reboot, which had the focus before.
    QTest::keyClick(part(f, "rebootRadio"), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), part(f, "powerCheck"));
    QTest::keyClick(part(f, "powerCheck"), Qt::Key_Backtab);
    EXPECT_EQ(QApplication::focusWidget(), part(f, "powerOffRadio"))
        << QApplication::focusWidget()->objectName().toStdString();
}

TEST_F(EditorTest, CtrlEnterAndCtrlSSaveEscCancels) {
    struct Case {
        const char* name;
        QKeyCombination key;
        bool saves;
    };
    // Ctrl+S and both Enter keys with Ctrl save; Esc closes without saving.
    const Case cases[] = {
        {"Ctrl+Enter", Qt::CTRL | Qt::Key_Return, true},
        {"Ctrl+keypad Enter", Qt::CTRL | Qt::Key_Enter, true},
        {"Ctrl+S", Qt::CTRL | Qt::Key_S, true},
        {"Esc", QKeyCombination(Qt::Key_Escape), false},
    };
    std::size_t rows = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ReminderEditor* f = editors_->openNew();
        Activate(f);
        messageEdit(f)->setFocus();
        QTest::keyClicks(messageEdit(f), QStringLiteral("Tea"));
        QPointer<ReminderEditor> alive(f);
        // The QKeyCombination is split into key and modifiers for keyClick.
        QTest::keyClick(messageEdit(f), c.key.key(), c.key.keyboardModifiers());
        EXPECT_TRUE(Destroyed(alive));
        // rows counts the saving cases so far: the table and the store's write count both grow by
        // one per saving case.
        rows += c.saves ? 1 : 0;
        EXPECT_EQ(dm().table().count(), rows);
        EXPECT_EQ(tableSaves(), static_cast<int>(rows));
    }
    // The first saved row is the first case's, with the typed text.
    EXPECT_EQ(dm().table().rowAt(0).text(Col::Comment), "Tea");
}

TEST_F(EditorTest, OkAndCancelAnswerTheMouseSpaceAndEnter) {
    struct Case {
        const char* name;
        bool ok;
        std::function<void(QAbstractButton*)> press;
    };
    // The tab focus reason puts the focus on the button as Tab would, so Space or Enter go to it.
    const auto key = [](Qt::Key k) {
        return [k](QAbstractButton* b) {
            b->setFocus(Qt::TabFocusReason);
            QTest::keyClick(b, k);
        };
    };
    const Case cases[] = {
        {"Ok clicked", true, click},
        {"Ok by Space", true, key(Qt::Key_Space)},
        {"Ok by Enter", true, key(Qt::Key_Return)},
        {"Cancel clicked", false, click},
        {"Cancel by Space", false, key(Qt::Key_Space)},
        {"Cancel by Enter", false, key(Qt::Key_Return)},
    };
    std::size_t rows = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ReminderEditor* f = editors_->openNew();
        Activate(f);
        messageEdit(f)->setPlainText(QStringLiteral("Tea"));
        QPointer<ReminderEditor> alive(f);
        c.press(button(f, c.ok ? "okButton" : "cancelButton"));
        // Both buttons close the editor however they are pressed; only Ok adds a row and a save.
        EXPECT_TRUE(Destroyed(alive));
        rows += c.ok ? 1 : 0;
        EXPECT_EQ(dm().table().count(), rows);
        EXPECT_EQ(tableSaves(), static_cast<int>(rows));
    }
}

TEST_F(EditorTest, FunctionKeysOfTheMainWindowAreSwallowed) {
    // A window-wide command on the same key in another window never runs from the editor,
    // and the keys do nothing in the editor itself.
    ReminderEditor* f = editors_->openNew();
    Activate(f);
    auto* date = part<QDateEdit>(f, "dateEdit");
    date->setFocus();
    // Time and date together, so a change by any of the keys shows up.
    const QString before = timeShown(f) + date->text();
    for (Qt::Key k : {Qt::Key_F2, Qt::Key_F4, Qt::Key_F8, Qt::Key_F9})
        QTest::keyClick(date, k);
    // Posted events are processed so a command run later would still show up in the checks.
    QCoreApplication::processEvents();
    EXPECT_EQ(QApplication::activeWindow(), f);
    EXPECT_EQ(timeShown(f) + date->text(), before);
    EXPECT_FALSE(f->isClosing());
}

TEST_F(EditorTest, MessageIsLimitedToOneHundredCharacters) {
    ReminderEditor* f = editors_->openNew();
    QPlainTextEdit* message = messageEdit(f);
    // The limit counts code points: 99 a and then ё make 100, so 😀xyz are cut off.
    message->setPlainText(QString(99, QLatin1Char('a')) + QStringLiteral("ё😀xyz"));
    EXPECT_EQ(message->toPlainText(), QString(99, QLatin1Char('a')) + QStringLiteral("ё"));
    // 98 a and two emoji are 100 code points though 102 UTF-16 units, so only the z is dropped.
    message->setPlainText(QString(98, QLatin1Char('a')) + QStringLiteral("😀😀z"));
    EXPECT_EQ(message->toPlainText().toUcs4().size(), 100);
    EXPECT_TRUE(message->toPlainText().endsWith(QStringLiteral("😀😀")));
    // Typing past the limit takes nothing more.
    Activate(f);
    message->setFocus();
    // At the limit, typed characters are dropped too.
    QTest::keyClicks(message, QStringLiteral("bc"));
    EXPECT_EQ(message->toPlainText().toUcs4().size(), 100);
}

// --- the time ---------------------------------------------------------------------

TEST_F(EditorTest, TimeStepsFromTheArrowsAndKeysOnlyOnTheScheduleSide) {
    ReminderEditor* f = editors_->openNew();
    Activate(f);
    auto* stepper = part<TimeStepper>(f, "timeStepper");
    stepper->setValue(QTime(10, 59));
    // Stepping the minute up from 59 wraps to 00 without carrying into the hour.
    click(part<QToolButton>(f, "minuteUpButton"));
    EXPECT_EQ(timeShown(f), "10:00");

    // The steps from the keyboard, wherever the focus is: Alt+Up/Down for the hour, with
    // Shift for the minute.
    messageEdit(f)->setFocus();
    // Alt+Up wraps hour 23 to 00. Alt+Shift+Down wraps minute 00 to 59 without borrowing from the
    // hour, giving 00:59.
    stepper->setValue(QTime(23, 0));
    QTest::keyClick(messageEdit(f), Qt::Key_Up, Qt::AltModifier);
    QTest::keyClick(messageEdit(f), Qt::Key_Down, Qt::AltModifier | Qt::ShiftModifier);
    EXPECT_EQ(timeShown(f), "00:59");

    // After start: neither the arrows nor the keys change the time.
    click(button(f, "afterStartRadio"));
    click(part<QToolButton>(f, "hourUpButton"));
    QTest::keyClick(messageEdit(f), Qt::Key_Up, Qt::AltModifier);
    EXPECT_EQ(timeShown(f), "00:59");
    // The auto-repeat timer of the arrows was not started either.
    EXPECT_FALSE(part<QTimer>(f, "repeatTimer")->isActive());

    // The time saved is the one shown, with seconds 0.
    click(button(f, "scheduledRadio"));
    // Hour down from 00 wraps to 23, giving 23:59, saved with the date shown and seconds 0.
    click(part<QToolButton>(f, "hourDownButton"));
    click(button(f, "okButton"));
    ASSERT_EQ(dm().table().count(), 1u);
    EXPECT_EQ(dm().table().rowAt(0).moment(Col::Data), makeMoment(2026, 12, 9, 23, 59));
}

// --- opening modes and saving ---------------------------------------------------

TEST_F(EditorTest, NewEditorStartsFromNowAndSavesANewRow) {
    // With row 8 in the file the saved reminder gets number 9; until saved the editor reports -1.
    Insert(FullRow(8));
    ReminderEditor* f = editors_->openNew();
    EXPECT_EQ(f->windowTitle(), "New");
    EXPECT_TRUE(f->isNew());
    EXPECT_EQ(f->number(), -1);
    EXPECT_TRUE(f->isVisible());
    // The clock's seconds are dropped from the time shown.
    EXPECT_EQ(timeShown(f), "09:05");
    EXPECT_EQ(part<TimeStepper>(f, "timeStepper")->value(), QTime(9, 5));
    EXPECT_EQ(part<QDateEdit>(f, "dateEdit")->date(), QDate(2026, 12, 9));
    for (const char* on : {"onceRadio", "scheduledRadio", "showAlertCheck", "powerOffRadio"})
        EXPECT_TRUE(button(f, on)->isChecked()) << on;
    for (const char* off :
         {"clickCheck", "flashCheck", "playSoundCheck", "openFileCheck", "powerCheck"})
        EXPECT_FALSE(button(f, off)->isChecked()) << off;
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(day(f, i)->isChecked(), i < 5);
    EXPECT_EQ(part<QSpinBox>(f, "monthDaySpin")->value(), 1);
    EXPECT_EQ(part<QSpinBox>(f, "startDelaySpin")->value(), 2);
    EXPECT_TRUE(path(f, "soundRow").isEmpty() && path(f, "fileRow").isEmpty());
    EXPECT_TRUE(messageEdit(f)->toPlainText().isEmpty());

    click(button(f, "okButton"));
    ASSERT_EQ(dm().table().count(), 2u);
    const ReminderRow& row = dm().table().rowAt(1);
    EXPECT_EQ(row.integer(Col::N), 9);
    // An empty message is saved as "note" followed by the number.
    EXPECT_EQ(row.text(Col::Comment), "note 9");
    EXPECT_EQ(row.moment(Col::Data), makeMoment(2026, 12, 9, 9, 5));
    // The creation moment is the clock's, seconds included, unlike the reminder's own time.
    EXPECT_EQ(row.moment(Col::CrDate), Now);
    // A new reminder leaves Hint null.
    EXPECT_TRUE(row.isNull(Col::Hint));
    // Insert writes through its own store, so the one counted save is the editor's.
    EXPECT_EQ(tableSaves(), 1);
    EXPECT_EQ(tableChanges_, 1);
    // The file holds the new row.
    ReminderRepository reread;
    ASSERT_TRUE(reread.load(thingsPath_).ok());
    EXPECT_EQ(reread.table().count(), 2u);
}

TEST_F(EditorTest, EditFillsEveryControlAndSavesTheSameRowBack) {
    // Insert reloads, which replaces the editors; each pass opens its editor on the fresh ones.
    for (const ReminderRow& source : {FullRow(4), MonthlyRow(6)}) {
        const std::int32_t n = source.integer(Col::N);
        SCOPED_TRACE(n);
        Insert(source);
        ReminderEditor* f = editors_->openEditorFor(n);
        ASSERT_NE(f, nullptr);
        EXPECT_FALSE(f->isNew());
        EXPECT_EQ(f->number(), n);
        EXPECT_EQ(f->windowTitle(), QStringLiteral("Edit %1").arg(n));
        // Both rows keep FullRow's moment, so the same time and date are expected.
        EXPECT_EQ(timeShown(f), "23:59");
        EXPECT_EQ(part<QDateEdit>(f, "dateEdit")->date(), QDate(2027, 3, 14));
        EXPECT_EQ(path(f, "soundRow").toStdString(), source.text(Col::SPath));
        EXPECT_EQ(messageEdit(f)->toPlainText().toStdString(), source.text(Col::Comment));
        EXPECT_EQ(button(f, "afterStartRadio")->isChecked(), source.integer(Col::AfterStart) == 1);
        EXPECT_EQ(part(f, "startDelaySpin")->isEnabled(), source.integer(Col::AfterStart) == 1);

        QPointer<ReminderEditor> alive(f);
        click(button(f, "okButton"));
        EXPECT_TRUE(Destroyed(alive));
        // Every column, creation date and the untouched "Hint" included.
        ASSERT_NE(dm().findRow(n), nullptr);
        // Row equality covers every column. Saving an unchanged editor must write the row back
        // exactly, creation moment and Hint included.
        EXPECT_EQ(*dm().findRow(n), source);
    }
    EXPECT_EQ(dm().table().count(), 2u);
    // Two counted writes, one per Ok; the file creations by Insert bypass the counting store.
    EXPECT_EQ(tableSaves(), 2);
    EXPECT_EQ(editors_->openEditorFor(99), nullptr); // no such reminder
}

TEST_F(EditorTest, CopyGetsANewNumberAndLeavesTheSourceUnchanged) {
    const ReminderRow source = FullRow(5);
    Insert(source);
    ReminderRow zeroDay = MonthlyRow(7);
    zeroDay.setInteger(Col::EMonth, 0);
    Insert(zeroDay);

    const Reminder fromRow = reminderFromRow(source);
    // openNew with a reminder fills the editor from it but treats it as new: title New, number -1,
    // and not registered under 5.
    ReminderEditor* f = editors_->openNew(&fromRow);
    EXPECT_EQ(f->windowTitle(), "New");
    EXPECT_TRUE(f->isNew());
    EXPECT_EQ(f->number(), -1);
    EXPECT_EQ(WindowList<ReminderEditor>::find(5), nullptr);
    EXPECT_EQ(dm().table().count(), 2u);
    click(button(f, "okButton"));

    ASSERT_EQ(dm().table().count(), 3u);
    // The source row stays as it was.
    EXPECT_EQ(*dm().findRow(5), source);
    // The copy gets 8, one more than the 7 of the other row.
    ASSERT_NE(dm().findRow(8), nullptr);
    ReminderRow expected = source;
    expected.setInteger(Col::N, 8);
    expected.setMoment(Col::CrDate, Now);
    // The expected copy is the source with the new number and creation moment. It is rebuilt from
    // its non-null columns with each column's own type, and without Hint, which a saved new row
    // leaves null.
    expected = [&] {
        ReminderRow r;
        for (int c = 0; c < ColumnCount; ++c) {
            const Col col = static_cast<Col>(c);
            if (col == Col::Hint || expected.isNull(col))
                continue;
            const ColumnType t = column(col).type;
            if (t == ColumnType::Text)
                r.setText(col, expected.text(col));
            else if (t == ColumnType::Real)
                r.setReal(col, expected.real(col));
            else
                r.setInteger(col, expected.integer(col));
        }
        return r;
    }();
    EXPECT_EQ(*dm().findRow(8), expected);

    // A month day of 0 comes into the editor as 1.
    const Reminder zero = reminderFromRow(zeroDay);
    // A stored month day of 0 is shown as 1.
    EXPECT_EQ(part<QSpinBox>(editors_->openNew(&zero), "monthDaySpin")->value(), 1);
}

// --- one editor per reminder ----------------------------------------------------

TEST_F(EditorTest, OneEditorPerReminderAnyNumberOfNewOnes) {
    Insert(FullRow(7));
    Insert(MonthlyRow(3));
    ReminderEditor* first = editors_->openEditorFor(7);
    ASSERT_NE(first, nullptr);
    first->showMinimized();
    messageEdit(first)->setPlainText("changed, not saved");
    // Opening the same reminder again returns the open editor, restored from minimized, with its
    // unsaved text kept.
    ReminderEditor* again = editors_->openEditorFor(7);
    EXPECT_EQ(again, first);
    EXPECT_FALSE(first->isMinimized());
    EXPECT_TRUE(first->isVisible());
    EXPECT_EQ(messageEdit(first)->toPlainText(), "changed, not saved");
    EXPECT_EQ(WindowList<ReminderEditor>::find(7), first);

    ReminderEditor* other = editors_->openEditorFor(3);
    EXPECT_NE(other, first);
    EXPECT_EQ(WindowList<ReminderEditor>::find(3), other);

    ReminderEditor* new1 = editors_->openNew();
    ReminderEditor* new2 = editors_->openNew();
    EXPECT_NE(new1, new2);
    // New editors are not registered under -1, so any number of them can be open.
    EXPECT_EQ(WindowList<ReminderEditor>::find(-1), nullptr);

    // A closed editor is no longer found, even before it is destroyed; a destroyed one
    // leaves the registry.
    first->close();
    EXPECT_EQ(WindowList<ReminderEditor>::find(7), nullptr);
    // The reopened editor is filled from the table again, so the unsaved text is gone.
    ReminderEditor* fresh = editors_->openEditorFor(7);
    EXPECT_NE(fresh, nullptr);
    EXPECT_EQ(messageEdit(fresh)->toPlainText().toStdString(), FullRow(7).text(Col::Comment));
    // Deleting an editor directly also unregisters it.
    delete other;
    EXPECT_EQ(WindowList<ReminderEditor>::find(3), nullptr);
}

TEST_F(EditorTest, SavingAReminderDeletedMeanwhileKeepsTheEditorOpen) {
    Insert(FullRow(5));
    ReminderEditor* f = editors_->openEditorFor(5);
    messageEdit(f)->setPlainText("my changes");
    // The reminder is removed while its editor is open. The counts are taken after the removal, so
    // only the Ok is measured.
    ASSERT_TRUE(reminders_->remove(5));
    const int savesBefore = tableSaves();
    const int changesBefore = tableChanges_;
    QPointer<ReminderEditor> alive(f);
    click(button(f, "okButton"));
    // The failed save keeps the editor open with the user's text. It reports through the
    // error-message seam, not the information one.
    EXPECT_FALSE(Destroyed(alive));
    EXPECT_FALSE(f->isClosing());
    EXPECT_EQ(messageEdit(f)->toPlainText(), "my changes");
    ASSERT_EQ(errorMessages_.size(), 1);
    EXPECT_TRUE(errorMessages_[0].contains("no longer exists")) << errorMessages_[0].toStdString();
    EXPECT_EQ(dm().table().count(), 0u);
    EXPECT_EQ(tableSaves(), savesBefore);
    EXPECT_EQ(tableChanges_, changesBefore);
}

// --- the file rows --------------------------------------------------------------

TEST_F(EditorTest, FilePickersStartInTheirFoldersAndRefuseOverlongPaths) {
    QStringList asked;
    QString answer;
    // Records the folder and the filter each time it is asked and returns answer; an empty answer
    // is a cancelled choice.
    setFileChooserForTests([&](QWidget*, const QString& folder, const QString& filter) {
        asked << folder + QLatin1Char('|') + filter;
        return answer;
    });
    const std::string exeFolder = MakeTempFolder("program");
    // The program folder follows this path; it is reset at the end of the test.
    setExecutablePathForTests(exeFolder + "/Chimly");
    ReminderEditor* f = editors_->openNew();
    click(button(f, "playSoundCheck"));
    click(button(f, "openFileCheck"));
    QToolButton* chooseSound = rowButton(f, "soundRow", "chooseButton");
    QToolButton* chooseFile = rowButton(f, "fileRow", "chooseButton");

    // Without a sounds folder the sound picker starts in the program's folder.
    answer = "/data/bell.wav";
    // No sounds folder exists yet, so this first sound choice starts in programFolder().
    click(chooseSound);
    std::filesystem::create_directories(exeFolder + "/sounds");
    answer.clear(); // cancelled
    click(chooseSound);
    answer = "/data/report.pdf";
    click(chooseFile);
    // Three asks in order: the program folder, then the sounds folder once it exists, then
    // documents for the file row, each with its filter.
    EXPECT_EQ(asked, (QStringList{QString::fromStdString(programFolder()) + "|WAV Files (*.wav)",
                                  QString::fromStdString(soundsFolder()) + "|WAV Files (*.wav)",
                                  QString::fromStdString(documentsFolder()) + "|All Files (*)"}));
    // The cancelled choice left bell.wav in place.
    EXPECT_EQ(path(f, "soundRow"), "/data/bell.wav");
    EXPECT_EQ(path(f, "fileRow"), "/data/report.pdf");
    EXPECT_TRUE(infos_.isEmpty());

    // 511 characters are taken, 512 are refused and the previous path stays.
    const QString fits = QStringLiteral("/") + QString(506, QLatin1Char('a')) + ".wav";
    ASSERT_EQ(fits.size(), 511);
    answer = fits;
    click(chooseSound);
    EXPECT_EQ(path(f, "soundRow"), fits);
    answer = QStringLiteral("/") + QString(507, QLatin1Char('b')) + ".wav";
    click(chooseSound);
    answer = QStringLiteral("/") + QString(600, QLatin1Char('c'));
    click(chooseFile);
    EXPECT_EQ(path(f, "soundRow"), fits);
    EXPECT_EQ(path(f, "fileRow"), "/data/report.pdf");
    // One information per refused path: the 512-character sound path and the 601-character file
    // path.
    ASSERT_EQ(infos_.size(), 2);
    EXPECT_TRUE(infos_[0].contains("longer than 511 characters"));

    // A long path is cut at the label's edge; it does not widen the window.
    EXPECT_EQ(f->size(), QSize(694, 467));

    // Disabled pickers do nothing.
    asked.clear();
    // Unticking the sound box disables its chooser, so clicking it asks nothing.
    click(button(f, "playSoundCheck"));
    click(chooseSound);
    EXPECT_TRUE(asked.isEmpty());
    setExecutablePathForTests("");
}

TEST_F(EditorTest, TestButtonsPlayStopAndOpenOnlyExistingFiles) {
    FakeSoundPlayer& player = player_;
    OpenRecorder opener;
    QString answer;
    setFileChooserForTests([&](QWidget*, const QString&, const QString&) { return answer; });
    const QString wav = QString::fromStdString(MakeTempFolder("snd")) + "/bell.wav";
    const QString doc = QString::fromStdString(MakeTempFolder("doc")) + "/plan.txt";
    for (const QString& p : {wav, doc}) {
        // Opening for writing creates each file empty, which is all these checks need.
        QFile file(p);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    ReminderEditor* f = editors_->openNew();
    click(button(f, "playSoundCheck"));
    click(button(f, "openFileCheck"));
    QToolButton* testSound = rowButton(f, "soundRow", "testButton");
    QToolButton* stopSound = rowButton(f, "soundRow", "stopButton");
    QToolButton* testFile = rowButton(f, "fileRow", "testButton");
    const auto choose = [&](const char* row, const QString& chosen) {
        answer = chosen;
        click(rowButton(f, row, "chooseButton"));
    };
    // The file row has no stop button.
    EXPECT_FALSE(rowButton(f, "fileRow", "stopButton")->isVisibleTo(f));

    click(testSound); // empty path: nothing
    click(testFile);
    choose("soundRow", wav + ".missing");
    choose("fileRow", doc + ".missing");
    // Paths to missing files play and open nothing.
    click(testSound);
    click(testFile);
    choose("soundRow", wav);
    choose("fileRow", doc);
    click(testSound);
    click(stopSound);
    click(testFile);
    // Of all the presses, only those on existing files reached the player and the opener.
    EXPECT_EQ(player.calls, (QStringList{"play " + wav, "stop"}));
    EXPECT_EQ(opener.openedFiles(), QStringList{doc});

    // With their boxes unticked the buttons do nothing.
    click(button(f, "playSoundCheck"));
    click(button(f, "openFileCheck"));
    click(testSound);
    click(stopSound);
    click(testFile);
    // Unticked rows ignore all three buttons; the counts stay at 2 and 1.
    EXPECT_EQ(player.calls.size(), 2);
    EXPECT_EQ(opener.opened.size(), 1);
}

TEST_F(EditorTest, TabReachesTheTestAndStopButtonsAndSpacePressesThem) {
    FakeSoundPlayer& player = player_;
    OpenRecorder opener;
    const QString wav = QString::fromStdString(MakeTempFolder("snd")) + "/bell.wav";
    const QString doc = QString::fromStdString(MakeTempFolder("doc")) + "/plan.txt";
    for (const QString& p : {wav, doc}) {
        QFile file(p);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    setFileChooserForTests([&](QWidget*, const QString&, const QString& filter) {
        return filter.contains(QLatin1String("wav")) ? wav : doc;
    });
    ReminderEditor* f = editors_->openNew();
    Activate(f);
    click(button(f, "playSoundCheck"));
    click(button(f, "openFileCheck"));
    click(rowButton(f, "soundRow", "chooseButton"));
    click(rowButton(f, "fileRow", "chooseButton"));

    // Tab walks the rows' buttons in order; Space presses the one reached.
    part(f, "playSoundCheck")->setFocus();
    // Each stop of the Tab walk and whether Space is pressed there. The choose buttons are not
    // pressed, so the chooser is not asked again.
    const std::pair<QWidget*, bool> walk[] = {{rowButton(f, "soundRow", "chooseButton"), false},
                                              {rowButton(f, "soundRow", "testButton"), true},
                                              {rowButton(f, "soundRow", "stopButton"), true},
                                              {part(f, "openFileCheck"), false},
                                              {rowButton(f, "fileRow", "chooseButton"), false},
                                              {rowButton(f, "fileRow", "testButton"), true},
                                              {part(f, "flashCheck"), false}};
    for (const auto& [expected, press] : walk) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), expected) << expected->objectName().toStdString();
        if (press)
            QTest::keyClick(expected, Qt::Key_Space);
    }
    EXPECT_EQ(player.calls, (QStringList{"play " + wav, "stop"}));
    EXPECT_EQ(opener.openedFiles(), QStringList{doc});
    // Backtab walks back over them.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    EXPECT_EQ(QApplication::focusWidget(), rowButton(f, "fileRow", "testButton"));
}

TEST_F(EditorTest, TestingASoundThatCannotBePlayedShowsWhy) {
    FakeSoundPlayer& player = player_;
    const QString broken = QString::fromStdString(MakeTempFolder("snd")) + "/broken.wav";
    QFile file(broken);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // unplayable makes the fake player fail for this path, with FakeSoundPlayer::Reason as the
    // reason.
    player.unplayable = {broken};
    setFileChooserForTests([&](QWidget*, const QString&, const QString&) { return broken; });
    ReminderEditor* f = editors_->openNew();
    click(button(f, "playSoundCheck"));
    click(rowButton(f, "soundRow", "chooseButton"));
    QToolButton* testSound = rowButton(f, "soundRow", "testButton");
    const QString shown = QStringLiteral("Cannot play this sound file\n") + FakeSoundPlayer::Reason;
    const std::function<void()> presses[] = {[&] { click(testSound); },
                                             [&] { QTest::keyClick(testSound, Qt::Key_Space); }};
    for (const auto& press : presses) {
        infos_.clear();
        press();
        // Waits up to 10 seconds, since the information need not arrive before the press returns.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !infos_.isEmpty(); }, 10000));
        EXPECT_EQ(infos_, QStringList{shown});
    }
    // Each press tries to play again.
    EXPECT_EQ(player.calls, (QStringList{"play " + broken, "play " + broken}));
}

// --- the window -----------------------------------------------------------------

TEST_F(EditorTest, WindowIsAFixedTopLevelWithNamedControls) {
    ReminderEditor* f = editors_->openNew();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(f));
    EXPECT_TRUE(f->isWindow());
    EXPECT_EQ(f->parentWidget(), nullptr);
    EXPECT_TRUE(f->testAttribute(Qt::WA_DeleteOnClose));
    EXPECT_FALSE(f->isModal());
    EXPECT_EQ(f->size(), QSize(694, 467));
    // Equal minimum and maximum sizes keep the window from being resized.
    EXPECT_EQ(f->minimumSize(), f->maximumSize());
    EXPECT_TRUE(f->windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_FALSE(f->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    // Of the flat buttons those of the two file rows are reached by Tab, the time
    // steppers' are not.
    for (QToolButton* b : f->findChildren<QToolButton*>()) {
        // Only the flat buttons inside a FilePathRow take tab focus.
        const bool inRow = b->parentWidget()->inherits("FilePathRow");
        EXPECT_EQ(b->focusPolicy(), inRow ? Qt::TabFocus : Qt::NoFocus)
            << b->objectName().toStdString();
    }
    for (const char* name : {"okButton", "cancelButton"})
        EXPECT_TRUE(part(f, name)->inherits("ColorButton")) << name;

    // The names assistive technology (and the desktop tests) find the controls by.
    const auto name = [](QWidget* w) {
        // The accessible name each control exposes, read through QAccessible.
        return QAccessible::queryAccessibleInterface(w)->text(QAccessible::Name);
    };
    struct Named {
        QWidget* widget;
        QString name;
    };
    // The monthly radio's name keeps its leading space; the frames carry names of their own.
    const Named named[] = {
        {part(f, "scheduledRadio"), "On schedule"},
        {part(f, "onceRadio"), "Date"},
        {part(f, "dateEdit"), "Date"},
        {part(f, "weeklyRadio"), "Day of week"},
        {day(f, 0), "Mo"},
        {day(f, 6), "Su"},
        {part(f, "monthlyRadio"), " Every month"},
        {part(f, "monthDaySpin"), "Day"},
        {part(f, "afterStartRadio"), "After start"},
        {part(f, "startDelaySpin"), "After start, minutes"},
        {messageEdit(f), "Message"},
        {part(f, "showAlertCheck"), "Show message"},
        {part(f, "clickCheck"), "with click"},
        {part(f, "playSoundCheck"), "Play sound:"},
        {part(f, "openFileCheck"), "Open file"},
        {part(f, "flashCheck"), "Animation"},
        {part(f, "powerOffRadio"), "Shutdown"},
        {part(f, "rebootRadio"), "Reboot"},
        {part(f, "powerCheck"), "Special"},
        {part(f, "okButton"), "Ok"},
        {part(f, "cancelButton"), "Cancel"},
        {rowButton(f, "soundRow", "chooseButton"), "Select..."},
        {rowButton(f, "soundRow", "testButton"), "Test"},
        {rowButton(f, "soundRow", "stopButton"), "Stop test"},
        {rowButton(f, "fileRow", "chooseButton"), "Select..."},
        {rowButton(f, "fileRow", "testButton"), "Test"},
        {part(f, "hourUpButton"), "Hour up"},
        {part(f, "hourDownButton"), "Hour down"},
        {part(f, "minuteUpButton"), "Minute up"},
        {part(f, "minuteDownButton"), "Minute down"},
        {part(f, "scheduleFrame"), "On schedule"},
        {part(f, "monthDayFrame"), "Every month"},
        {part(f, "soundFrame"), "Play sound"},
        {part(f, "powerFrame"), "Special"},
    };
    for (const Named& n : named)
        EXPECT_EQ(name(n.widget), n.name) << n.widget->objectName().toStdString();
    // The hour label and the sound row's path label carry descriptions rather than names.
    EXPECT_EQ(part(f, "hourLabel")->accessibleDescription(), "Time");
    EXPECT_EQ(
        part<FilePathRow>(f, "soundRow")->findChild<QLabel*>("pathLabel")->accessibleDescription(),
        "Play sound");
}

TEST_F(EditorTest, LargerFontsGrowTheWindowInsteadOfClipping) {
    Insert(FullRow(4));
    // A long path is chosen so the sound row's path label has something to cut.
    setFileChooserForTests([](QWidget*, const QString&, const QString&) {
        return QStringLiteral("/home/someone/Music/Reminder sounds/a rather long folder/bell.wav");
    });
    for (const double scale : {1.0, 1.5}) {
        SCOPED_TRACE(scale);
        // The look applies to this pass only, and each pass opens its own editor.
        const ScopedLook look(Look{QStringLiteral("en"), scale, true});
        ReminderEditor* f = editors_->openEditorFor(4);
        ASSERT_NE(f, nullptr);
        click(rowButton(f, "soundRow", "chooseButton"));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(f));
        QStringList clipped = clippedWidgets(f);
        // At the normal scale the designed size holds exactly. At 1.5 the window grows both ways
        // but stays fixed.
        if (scale == 1.0) {
            EXPECT_EQ(f->size(), QSize(694, 467));
        } else {
            EXPECT_GT(f->width(), 694);
            EXPECT_GT(f->height(), 467);
        }
        EXPECT_EQ(f->minimumSize(), f->maximumSize());
        // The path labels cut long paths on purpose, and only they.
        EXPECT_EQ(clipped.size(), 1) << clipped.join(", ").toStdString();
        clipped.removeIf([](const QString& s) { return s.startsWith("pathLabel "); });
        EXPECT_TRUE(clipped.isEmpty()) << clipped.join(", ").toStdString();
        // Deleted at once so the next pass opens a new editor under the other look.
        delete f;
    }
}

} // namespace
