// The reminder list: drawing decisions, column values, order and current row,
// column fitting and moves, and the tray pictures.
#include "tests/support/FakeClock.h"
#include "tests/support/TempHome.h"
#include "tests/support/ZoneScope.h"
#include "ui/controls/ColorScheme.h"
#include "ui/main/CellImages.h"
#include "ui/main/ReminderListModel.h"
#include "ui/main/ReminderListPanel.h"
#include "ui/main/ReminderListView.h"
#include "ui/main/TrayImages.h"

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <functional>
#include <gtest/gtest.h>
#include <random>
#include <set>

// Messages in failure output as text.
void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

namespace {

// Wednesday 9 December 2026, 07:59.
const Moment Now = makeMoment(2026, 12, 9, 7, 59);

// A one-time reminder for 24 December 2026 18:30 that shows its alert; tests change the fields
// they need before saving it.
Reminder NewReminder(const std::string& text) {
    Reminder r;
    r.isNew = true;
    r.message = text;
    r.kind = ScheduleKind::Once;
    r.moment = makeMoment(2026, 12, 24, 18, 30);
    r.showAlert = true;
    return r;
}

// A repository on a fresh temporary file, the message order over its table and the model over
// both; the members are declared in that order, because order and model are built from data.
class ListTest : public ::testing::Test {
protected:
    ListTest() {
        EXPECT_TRUE(data.load(MakeTempFolder("list") + "/things.mln").ok());
        model.reload(); // as the main window does after loading
        model.setNow(Now);
    }
    // Saving does not tell the model, so the model is reloaded after every save; the new
    // reminder's number is taken from the status.
    std::int32_t Add(const Reminder& r) {
        const Status res = data.saveReminder(r, Now);
        EXPECT_TRUE(res.ok());
        model.reload();
        return res.number.value();
    }
    // The display text of one cell, as the view would ask for it.
    QString Cell(int row, int column) const {
        return model.data(model.index(row, column)).toString();
    }
    ReminderRepository data;
    MessageOrder order{data.table()};
    ReminderListModel model{data, order};
};

// --- drawing decisions ---------------------------------------------------------

struct CellCase {
    const char* name;
    std::function<void(ReminderRow&)> setup;
    int column;
    // An extra line is the order of the fields the helpers below fill: whether text is drawn, its
    // colour, the picture if any, and whether the picture is the light one for the highlighted
    // row.
    bool past; // the row's next time lies before now
    bool inFocus;
    CellLook expected;
};

// A picture on the normal background.
CellLook Icon(CellPicture picture) {
    return {false, CellTextColour::List, picture, false};
}
// The light picture, as the highlighted row shows it.
CellLook LightIcon(CellPicture picture) {
    return {false, CellTextColour::List, picture, true};
}
// Nothing drawn at all.
CellLook Blank() {
    return {};
}
// Text in the given colour and no picture.
CellLook Text(CellTextColour c) {
    return {true, c, std::nullopt, false};
}

TEST(CellDecision, IconsTextsAndInversion) {
    // AfterStart 0 makes a scheduled reminder, 1 one that comes after starting.
    const auto scheduled = [](ReminderRow& r) { r.setInteger(Col::AfterStart, 0); };
    const auto afterStart = [](ReminderRow& r) { r.setInteger(Col::AfterStart, 1); };
    // Wraps a setup so the row is first made a scheduled one, then given the extra fields.
    const auto with = [](std::function<void(ReminderRow&)> more) {
        return [more](ReminderRow& r) {
            r.setInteger(Col::AfterStart, 0);
            more(r);
        };
    };
    const std::vector<CellCase> cases = {
        {"clock for a scheduled reminder", scheduled, AfterStartColumn, false, false,
         Icon(CellPicture::Schedule)},
        {"inverted clock on the highlighted row", scheduled, AfterStartColumn, false, true,
         LightIcon(CellPicture::Schedule)},
        {"no clock after start", afterStart, AfterStartColumn, false, false, Blank()},
        {"no clock for an empty value", [](ReminderRow&) {}, AfterStartColumn, false, false,
         Blank()},
        {"future text in view colours", scheduled, MessageColumn, false, false,
         Text(CellTextColour::List)},
        {"future text highlighted in view colours", scheduled, NextTimeColumn, false, true,
         Text(CellTextColour::List)},
        {"past text grey", scheduled, DescriptionColumn, true, false, Text(CellTextColour::Grey)},
        {"past text highlighted orange", scheduled, MessageColumn, true, true,
         Text(CellTextColour::Orange)},
        {"after-start text grey", afterStart, NextTimeColumn, false, false,
         Text(CellTextColour::Grey)},
        {"after-start text highlighted orange", afterStart, MessageColumn, false, true,
         Text(CellTextColour::Orange)},
        {"message lines", with([](ReminderRow& r) { r.setInteger(Col::MessShow, 1); }),
         ShowAlertColumn, false, false, Icon(CellPicture::Alert)},
        {"a flag other than 1 is off", with([](ReminderRow& r) { r.setInteger(Col::MessShow, 2); }),
         ShowAlertColumn, false, false, Blank()},
        {"bubble", with([](ReminderRow& r) { r.setInteger(Col::Hint, 1); }), HintColumn, false,
         true, LightIcon(CellPicture::Hint)},
        {"speaker needs a sound file", with([](ReminderRow& r) { r.setInteger(Col::Sound, 1); }),
         SoundColumn, false, false, Blank()},
        {"speaker", with([](ReminderRow& r) {
             // The sound flag alone draws nothing; the speaker needs a path as well.
             r.setInteger(Col::Sound, 1);
             r.setText(Col::SPath, "/x/a.wav");
         }),
         SoundColumn, false, true, LightIcon(CellPicture::Sound)},
        {"flag", with([](ReminderRow& r) { r.setInteger(Col::Anim, 1); }), FlashColumn, false,
         false, Icon(CellPicture::Flash)},
        {"triangle needs a file", with([](ReminderRow& r) { r.setInteger(Col::RunProg, 1); }),
         OpenFileColumn, false, false, Blank()},
        {"triangle", with([](ReminderRow& r) {
             r.setInteger(Col::RunProg, 1);
             r.setText(Col::PPath, "/x/doc.txt");
         }),
         OpenFileColumn, false, false, Icon(CellPicture::OpenFile)},
        {"no cross for an ordinary reminder", scheduled, PowerColumn, false, false, Blank()},
        {"special hides the message icon", with([](ReminderRow& r) {
             // The same special row hides the message icon here and shows the cross in the next
             // case.
             r.setInteger(Col::Special, 1);
             r.setInteger(Col::MessShow, 1);
         }),
         ShowAlertColumn, false, false, Blank()},
        {"special shows the cross", with([](ReminderRow& r) {
             r.setInteger(Col::Special, 1);
             r.setInteger(Col::MessShow, 1);
         }),
         PowerColumn, false, false, Icon(CellPicture::Power)},
        {"after-start special shows the inverted cross",
         [](ReminderRow& r) {
             // No scheduled setup: the row comes after start and is special.
             r.setInteger(Col::AfterStart, 1);
             r.setInteger(Col::Special, 1);
         },
         PowerColumn, false, true, LightIcon(CellPicture::Power)},
    };
    for (const CellCase& c : cases) {
        ReminderRow row;
        c.setup(row);
        // One day before or after Now decides whether the row's next time counts as past; for
        // example, a past row gets 8 December 07:59.
        const Moment next = c.past ? Now - std::chrono::hours(24) : Now + std::chrono::hours(24);
        EXPECT_EQ(decideCell(row, c.column, next, Now, c.inFocus), c.expected) << c.name;
    }
}

// --- column values, order, current row ---------------------------------------

TEST_F(ListTest, ColumnsShowTextsNextTimeAndDescriptionInMessageOrder) {
    // Weekly on Monday, Wednesday and Friday: only the 08:00 of the moment counts, so with Now on
    // Wednesday 07:59 the next time is that morning.
    Reminder days = NewReminder("gamma days");
    days.kind = ScheduleKind::Weekly;
    days.moment = makeMoment(2000, 1, 1, 8, 0);
    days.days = {true, false, true, false, true, false, false};
    // A reminder after starting has no calendar time; its next-time column shows 01.01.2000 00:00.
    Reminder after = NewReminder("Beta after start");
    after.afterStart = true;
    after.minutesAfterStart = 10;
    // Added in the reverse of the order shown: the rows sort by message without regard to case, so
    // alpha, Beta, gamma.
    Add(days);
    Add(after);
    Add(NewReminder("alpha date"));

    ASSERT_EQ(model.rowCount(), 3);
    EXPECT_EQ(Cell(0, MessageColumn), "alpha date");
    EXPECT_EQ(Cell(1, MessageColumn), "Beta after start");
    EXPECT_EQ(Cell(2, MessageColumn), "gamma days");

    EXPECT_EQ(Cell(0, DescriptionColumn), "Specific date and time : 24.12.2026 18:30");
    EXPECT_EQ(Cell(0, NextTimeColumn), "24.12.2026 18:30");
    EXPECT_EQ(Cell(1, DescriptionColumn), "After starting, after 10 minutes");
    EXPECT_EQ(Cell(1, NextTimeColumn), "01.01.2000 00:00");
    EXPECT_EQ(Cell(2, DescriptionColumn), "Days of week : Mon, Wed, Fri : 08:00");
    EXPECT_EQ(Cell(2, NextTimeColumn), "09.12.2026 08:00");
    // The picture columns give no text; they are drawn from decideCell.
    EXPECT_EQ(Cell(2, ShowAlertColumn), "");

    // A minute later the view is told to recompute; Wednesday 08:00 has passed.
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    // At 08:01 Wednesday's 08:00 has passed, so the next of Monday, Wednesday and Friday is Friday
    // 11 December.
    model.setNow(makeMoment(2026, 12, 9, 8, 1));
    model.refreshComputedColumns();
    // One signal covers every row and at least the columns from the message to the next time.
    ASSERT_EQ(changed.count(), 1);
    const auto from = changed[0][0].value<QModelIndex>();
    const auto to = changed[0][1].value<QModelIndex>();
    EXPECT_EQ(from.row(), 0);
    EXPECT_EQ(to.row(), 2);
    EXPECT_LE(from.column(), MessageColumn);
    EXPECT_GE(to.column(), NextTimeColumn);
    EXPECT_EQ(Cell(2, NextTimeColumn), "11.12.2026 08:00");
}

// On the days the clock changes, the next time is when the clock shows the reminder.
TEST_F(ListTest, NextTimeFollowsTheClockChanges) {
    const ZoneScope zone("Europe/Berlin");
    Reminder daily = NewReminder("daily 2:30");
    daily.kind = ScheduleKind::Weekly;
    daily.days.fill(true);
    // Daily at 02:30. In Berlin, 29 March 2026 skips 02:00–03:00 and 25 October 2026 runs through
    // it twice, which the three cases below meet.
    daily.moment = makeMoment(2026, 1, 1, 2, 30);
    Add(daily);
    // Builds a UTC instant from a wall time read as UTC.
    const auto utc = [](int mo, int d, int h, int mi) {
        return UtcInstant{makeMoment(2026, mo, d, h, mi).time_since_epoch()};
    };
    const struct {
        const char* when;
        UtcInstant now;
        const char* shown;
    } cases[] = {
        {"01:58 before the skipped hour", utc(3, 29, 0, 58), "29.03.2026 03:00"},
        {"02:10 the first time", utc(10, 25, 0, 10), "25.10.2026 02:30"},
        {"02:10 the second time", utc(10, 25, 1, 10), "26.10.2026 02:30"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.when);
        model.setNow(FakeClock::inZone(c.now));
        EXPECT_EQ(Cell(0, NextTimeColumn), c.shown);
    }
}

// The next-time column has its own title, and the message column takes a new one; every picture
// column refuses a title and stays empty.
TEST_F(ListTest, OnlyTheTextColumnsTakeTitles) {
    EXPECT_EQ(model.headerData(NextTimeColumn, Qt::Horizontal).toString(), "Next time");
    EXPECT_TRUE(model.setHeaderData(MessageColumn, Qt::Horizontal, "Nachricht"));
    EXPECT_EQ(model.headerData(MessageColumn, Qt::Horizontal).toString(), "Nachricht");
    for (int c : {AfterStartColumn, ShowAlertColumn, HintColumn, SoundColumn, FlashColumn,
                  OpenFileColumn, PowerColumn}) {
        EXPECT_FALSE(model.setHeaderData(c, Qt::Horizontal, "x")) << c;
        EXPECT_EQ(model.headerData(c, Qt::Horizontal).toString(), "") << c;
    }
}

// A repository that was never loaded, and a loaded one without rows: a refresh sends neither
// dataChanged nor a reset.
TEST_F(ListTest, RefreshDoesNothingWhenNotLoadedOrEmpty) {
    ReminderRepository closed;
    MessageOrder closedOrder(closed.table());
    ReminderListModel closedModel(closed, closedOrder);
    QSignalSpy closedChanged(&closedModel, &QAbstractItemModel::dataChanged);
    QSignalSpy closedReset(&closedModel, &QAbstractItemModel::modelReset);
    closedModel.refreshComputedColumns();
    EXPECT_EQ(closedChanged.count() + closedReset.count(), 0);

    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    model.refreshComputedColumns(); // open but empty
    EXPECT_EQ(changed.count() + reset.count(), 0);
}

// After a save the model was not told of, the refresh resets the model instead of sending
// dataChanged, and the new row is then counted.
TEST_F(ListTest, RefreshAfterAnUnannouncedChangeReadsTheRowsAgain) {
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    ASSERT_TRUE(data.saveReminder(NewReminder("quiet"), Now).ok()); // no tableChanged
    model.refreshComputedColumns();
    EXPECT_EQ(reset.count(), 1);
    EXPECT_EQ(model.rowCount(), 1);
}

// Collects the regions a widget is asked to paint.
class PaintRecorder final : public QObject {
public:
    // The recorder watches the widget's events while it lives.
    explicit PaintRecorder(QWidget* widget) { widget->installEventFilter(this); }
    QRegion painted;

protected:
    // Only collects; returning false lets every paint go ahead.
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            painted += static_cast<QPaintEvent*>(event)->region();
        return false;
    }
};

// The minute's refresh draws again only the rows on screen whose next time or colour
// changed; the rows off screen and a hidden list are left alone.
TEST_F(ListTest, MinuteRefreshRepaintsOnlyTheChangedRowsOnScreen) {
    // The names r00 to r39 sort in the order they are added, so row i is reminder i. At 08:01 row
    // 5's next time moves to tomorrow and row 7 turns past; every other row waits for 12:00.
    for (int i = 0; i < 40; ++i) {
        Reminder r = NewReminder(QString::asprintf("r%02d", i).toStdString());
        if (i == 7) {
            r.moment = makeMoment(2026, 12, 9, 8, 0); // once: turns grey at 08:00
        } else {
            r.kind = ScheduleKind::Weekly;
            r.days.fill(true);
            const bool passes = i == 5 || i == 35; // 35 lies below the rows on screen
            r.moment = makeMoment(2026, 1, 1, passes ? 8 : 12, 0);
        }
        Add(r);
    }
    FakeClock clock(Now);
    ReminderListView view;
    view.setReminderModel(&model);
    view.setClock(&clock);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    // Room for the header and twelve rows: the checks below make sure row 7 is on screen and row
    // 35 is not.
    view.resize(500, view.horizontalHeader()->height() + view.rowHeight(0) * 12);
    view.scrollToTop(); // the reminder added last is current, at the bottom
    QApplication::processEvents();
    const int lastShown = view.rowAt(view.viewport()->height() - 1);
    ASSERT_GT(lastShown, 7);
    ASSERT_LT(lastShown, 30);
    EXPECT_EQ(Cell(5, NextTimeColumn), "09.12.2026 08:00");

    // Moves the clock, refreshes, and gives the rows that were signalled and the region the
    // viewport was asked to paint.
    const auto refreshAt = [&](Moment at) {
        clock.set(at);
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        PaintRecorder recorder(view.viewport());
        view.refreshShownRows();
        QApplication::processEvents();
        std::set<int> rows;
        for (const auto& args : changed)
            rows.insert(args[0].value<QModelIndex>().row());
        return std::pair(rows, recorder.painted);
    };
    const auto [passed, painted] = refreshAt(makeMoment(2026, 12, 9, 8, 1));
    EXPECT_EQ(passed, (std::set<int>{5, 7}));
    // Each changed row is bounded by the rectangle from its message cell to its next-time cell;
    // nothing may be painted outside those two.
    const QRegion changedRows =
        QRegion(view.visualRect(model.index(5, MessageColumn))
                    .united(view.visualRect(model.index(5, NextTimeColumn))))
            .united(view.visualRect(model.index(7, MessageColumn))
                        .united(view.visualRect(model.index(7, NextTimeColumn))));
    EXPECT_FALSE(painted.isEmpty());
    EXPECT_EQ(painted.subtracted(changedRows), QRegion()) << "only the changed rows are drawn";
    EXPECT_EQ(Cell(5, NextTimeColumn), "10.12.2026 08:00");

    // At 08:02 no next time or colour changes, so nothing is signalled and nothing is drawn.
    const auto [quiet, nothing] = refreshAt(makeMoment(2026, 12, 9, 8, 2));
    EXPECT_TRUE(quiet.empty());
    EXPECT_TRUE(nothing.isEmpty());

    view.hide();
    // At 13:00 every 12:00 row has passed, yet the hidden view sends nothing.
    const auto [hidden, none] = refreshAt(makeMoment(2026, 12, 9, 13, 0));
    EXPECT_TRUE(hidden.empty());
}

TEST_F(ListTest, ViewKeepsTheCurrentReminderAcrossChanges) {
    ReminderListView view;
    view.setReminderModel(&model);
    // Without rows there is no current reminder.
    EXPECT_EQ(view.currentNumber(), std::nullopt);
    Add(NewReminder("alpha"));
    const std::int32_t beta = Add(NewReminder("beta"));
    Add(NewReminder("gamma"));

    // Choosing a row makes it the reminder the commands act on.
    view.setCurrentIndex(model.index(1, MessageColumn));
    EXPECT_EQ(view.currentNumber(), beta);

    // Renaming it moves it to the end; it stays current.
    Reminder renamed = *data.reminder(beta);
    renamed.message = "zulu";
    ASSERT_TRUE(data.saveReminder(renamed, Now).ok());
    model.reload();
    EXPECT_EQ(view.currentIndex().row(), 2);
    EXPECT_EQ(view.currentNumber(), beta);
    EXPECT_TRUE(view.selectionModel()->isRowSelected(2, {}));

    // Deleting the current (last) one leaves the row now at its place current.
    ASSERT_TRUE(data.deleteReminder(beta));
    model.reload();
    EXPECT_EQ(model.rowCount(), 2);
    EXPECT_EQ(view.currentIndex().row(), 1);
    EXPECT_EQ(Cell(1, MessageColumn), "gamma");

    // A new reminder becomes current.
    const std::int32_t aardvark = Add(NewReminder("Aardvark"));
    EXPECT_EQ(view.currentIndex().row(), 0);
    EXPECT_EQ(view.currentNumber(), aardvark);

    // The core keeps its stored order whatever the view shows.
    std::vector<std::string> stored;
    for (std::size_t i = 0; i < data.table().count(); ++i)
        stored.emplace_back(data.table().rowAt(i).text(Col::Comment));
    EXPECT_EQ(stored, (std::vector<std::string>{"alpha", "gamma", "Aardvark"}));
}

// Message order follows the language's collation without regard to case; equal
// messages keep their stored order. Russian puts Cyrillic before Latin.
TEST(MessageOrder, CollatesByLocaleWithoutCaseAndKeepsStoredOrderForTies) {
    // The default locale is changed for each case and put back afterwards.
    const QLocale saved;
    const std::vector<QString> latin = {"apple", "Banana", "Tie", "tie", "TIE"};
    const std::vector<QString> cyrillic = {"арбуз", "Яблоко"};
    const auto joined = [](std::vector<QString> a, const std::vector<QString>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    const struct {
        const char* locale;
        std::vector<QString> expected;
    } cases[] = {{"C", joined(latin, cyrillic)},
                 {"en_US", joined(latin, cyrillic)},
                 {"ru_RU", joined(cyrillic, latin)}};
    for (const auto& [locale, expected] : cases) {
        SCOPED_TRACE(locale);
        QLocale::setDefault(QLocale(QString::fromLatin1(locale)));
        ReminderRepository data;
        ASSERT_TRUE(data.load(MakeTempFolder("order") + "/things.mln").ok());
        std::vector<std::int32_t> numbers;
        // Saved in a mixed order, so the stored order of Tie, tie and TIE is numbers 4, 5 and 6.
        for (const char* text : {"Яблоко", "Banana", "арбуз", "apple", "Tie", "tie", "TIE"})
            numbers.push_back(data.saveReminder(NewReminder(text), Now).number.value());
        MessageOrder order(data.table());
        ReminderListModel model(data, order);
        std::vector<QString> shown;
        for (int row = 0; row < model.rowCount(); ++row)
            shown.push_back(model.data(model.index(row, MessageColumn)).toString());
        EXPECT_EQ(shown, expected);
        // Tie is the first of its equals; tie and TIE follow in the order they were saved.
        const int tie = model.rowOfNumber(numbers[4]);
        ASSERT_GE(tie, 0);
        EXPECT_EQ(model.numberAt(tie + 1), numbers[5]); // ties in stored order
        EXPECT_EQ(model.numberAt(tie + 2), numbers[6]);
        EXPECT_LT(model.compareMessages("арбуз", "Яблоко"), 0);
        EXPECT_EQ(model.compareMessages("tie", "TIE"), 0);
    }
    QLocale::setDefault(saved);
}

// The order kept from the load on places only the rows that changed; after any mix of
// additions, renames (among equal messages too) and deletions it is the order a fresh
// sort of the whole table gives, and agrees with compareMessages().
TEST(MessageOrder, ChangedRowsArePlacedAsAFreshSortWould) {
    ReminderRepository data;
    ASSERT_TRUE(data.load(MakeTempFolder("follow") + "/things.mln").ok());
    MessageOrder order(data.table());
    ReminderListModel model(data, order);
    const auto ids = [](const MessageOrder& o) {
        std::vector<RowId> v;
        for (const MessageOrder::Entry& e : o.entries())
            v.push_back(e.id);
        return v;
    };
    // Words equal but for case, both scripts, and the empty message.
    const char* const words[] = {"tie", "Tie", "TIE", "apple", "Banana", "арбуз", "Яблоко", ""};
    // The fixed seed makes every run play the same changes.
    std::mt19937 random(13);
    // A number from 0 to n−1; the delete and rename branches use it only when at least eight
    // reminders exist, so n is never 0 there.
    const auto pick = [&](std::size_t n) {
        return std::uniform_int_distribution<std::size_t>(0, n - 1)(random);
    };
    std::vector<std::int32_t> numbers;
    for (int round = 0; round < 60; ++round) {
        // A few changes between two readings, as an editor's save and a deletion make them.
        for (int change = 0, changes = 1 + static_cast<int>(pick(4)); change < changes; ++change) {
            const std::string word = words[pick(std::size(words))];
            // Below eight reminders it always adds; otherwise one change in three adds, and of the
            // rest one in four deletes and the others rename.
            if (numbers.size() < 8 || pick(3) == 0) {
                numbers.push_back(data.saveReminder(NewReminder(word), Now).number.value());
            } else if (pick(4) == 0) {
                const std::size_t i = pick(numbers.size());
                ASSERT_TRUE(data.deleteReminder(numbers[i]));
                numbers.erase(numbers.begin() + static_cast<std::ptrdiff_t>(i));
            } else {
                Reminder r = *data.reminder(numbers[pick(numbers.size())]);
                r.message = word;
                ASSERT_TRUE(data.saveReminder(r, Now).ok());
            }
        }
        model.reload();
        SCOPED_TRACE(round);
        // A fresh order sorted from the whole table is the reference for the one that was updated
        // in place.
        MessageOrder fresh(data.table());
        fresh.update();
        ASSERT_EQ(ids(order), ids(fresh));
        ASSERT_EQ(model.rowCount(), static_cast<int>(data.table().count()));
        // Neighbouring rows never compare as descending, and equal messages keep their table
        // order.
        for (int row = 0; row + 1 < model.rowCount(); ++row) {
            const QString a = model.data(model.index(row, MessageColumn)).toString();
            const QString b = model.data(model.index(row + 1, MessageColumn)).toString();
            const int c = model.compareMessages(a, b);
            ASSERT_LE(c, 0) << a.toStdString() << " / " << b.toStdString();
            if (c == 0) {
                ASSERT_LT(data.table().indexOf(order.entries()[row].id),
                          data.table().indexOf(order.entries()[row + 1].id));
            }
        }
    }
}

// --- keys, moves, highlighting -------------------------------------------------

TEST_F(ListTest, KeysAndDoubleClickAskForCommands) {
    Add(NewReminder("alpha"));
    ReminderListView view;
    view.setReminderModel(&model);
    view.resize(500, 200);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    QSignalSpy added(&view, &ReminderListView::newReminderRequested);
    QSignalSpy edited(&view, &ReminderListView::editRequested);
    QSignalSpy deleted(&view, &ReminderListView::deleteRequested);
    // Insert asks for a new reminder, Delete for a deletion, and Return and keypad Enter each ask
    // for an edit.
    QTest::keyClick(&view, Qt::Key_Insert);
    QTest::keyClick(&view, Qt::Key_Delete);
    QTest::keyClick(&view, Qt::Key_Return);
    QTest::keyClick(&view, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(added.count(), 1);
    EXPECT_EQ(deleted.count(), 1);
    EXPECT_EQ(edited.count(), 2);
    const QPoint cell = view.visualRect(model.index(0, MessageColumn)).center();
    QTest::mouseDClick(view.viewport(), Qt::LeftButton, {}, cell);
    EXPECT_EQ(edited.count(), 3);
}

TEST_F(ListTest, DraggedColumnGoesBack) {
    ReminderListView view;
    view.setReminderModel(&model);
    QHeaderView* header = view.horizontalHeader();
    ASSERT_TRUE(header->sectionsMovable());
    // After moving sections, every column is back at its own visual place.
    header->moveSection(1, 6);
    header->moveSection(9, 0);
    for (int c = 0; c < ListColumnCount; ++c)
        EXPECT_EQ(header->visualIndex(c), c);
}

TEST_F(ListTest, OnlyTheFocusedListHighlightsItsCurrentRow) {
    Add(NewReminder("alpha"));
    Add(NewReminder("beta"));
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* view = new ReminderListView;
    view->setReminderModel(&model);
    auto* other = new QLineEdit;
    layout->addWidget(view);
    layout->addWidget(other);
    window.resize(500, 200);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    view->setCurrentIndex(model.index(0, MessageColumn));

    // Samples a pixel 3 from the right and 2 from the bottom of the description cell, inside the
    // cell and clear of its text.
    const auto background = [&](int row) {
        const QRect r = view->visualRect(model.index(row, DescriptionColumn));
        return view->viewport()->grab().toImage().pixelColor(r.right() - 3, r.bottom() - 2);
    };
    view->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->hasFocus(); }));
    EXPECT_TRUE(view->isHighlighted(0));
    // The focused list draws its current row navy, and the other row keeps the base colour.
    EXPECT_EQ(background(0), QColor(0, 0, 128));
    EXPECT_EQ(background(1), view->palette().color(QPalette::Base));

    other->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return other->hasFocus(); }));
    EXPECT_FALSE(view->isHighlighted(0));
    // Without focus the current row is drawn on the base colour, like any other row.
    EXPECT_EQ(background(0), view->palette().color(QPalette::Base));
}

// --- column fitting --------------------------------------------------------------

TEST(ColumnFit, SharesTheWidthBetweenMessageAndDescription) {
    struct Case {
        bool growing;
        int listWidth;
        int others;
        SharedWidths from;
        SharedWidths expected;
    };
    // Other columns 221 wide, scroll bar 15: both limits are reached at 646.
    const std::vector<Case> cases = {
        {true, 500, 221, {100, 154}, {100, 149}}, // widening: description grows first
        {true, 600, 221, {100, 149}, {100, 249}},
        {true, 800, 221, {100, 249}, {254, 295}},  // then the message takes the rest
        {false, 700, 221, {254, 295}, {154, 295}}, // narrowing: message shrinks first
        {false, 600, 221, {154, 295}, {100, 249}}, // then the description
        {false, 300, 221, {100, 249}, {100, FittedWidthFloor}},
        {true, 700, 500, {100, 295}, {FittedWidthFloor, 295}}, // widened other columns
    };
    // The arguments are: growing or narrowing, the list width, the other columns, the scroll bar,
    // and the widths before.
    for (const Case& c : cases)
        EXPECT_EQ(fitColumnWidths(c.growing, c.listWidth, c.others, 15, c.from), c.expected)
            << "list " << c.listWidth << (c.growing ? " growing" : " narrowing");
}

TEST_F(ListTest, PanelFitsTheColumnsToItsWidth) {
    ReminderListPanel panel;
    ReminderListView* view = panel.listView();
    view->setReminderModel(&model);
    // Two scroll bar widths are kept free, as in fitColumnWidths.
    const int S = view->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, view);
    const auto others = [&] {
        int f = 0;
        // Every column but the message (1) and the description (2).
        for (int c : {0, 3, 4, 5, 6, 7, 8, 9})
            f += view->cellWidth(c);
        return f;
    };
    // The next-time column fits its texts in the view's font; the rest are as designed.
    const int F = 115 + view->cellWidth(NextTimeColumn);
    EXPECT_EQ(others(), F);
    panel.resize(900, 300);
    panel.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
    ASSERT_TRUE(QTest::qWaitFor([&] { return panel.fittedWidth() == 900; }));
    // The view is 4 pixels narrower than the panel.
    EXPECT_EQ(view->width(), 896); // 2-pixel margin
    EXPECT_EQ(view->cellWidth(DescriptionColumn), 295);
    EXPECT_EQ(view->cellWidth(MessageColumn), 896 - (F + 295 + 2 * S));

    panel.resize(560, 300);
    ASSERT_TRUE(QTest::qWaitFor([&] { return panel.fittedWidth() == 560; }));
    // Narrowed to 560, the message is at its 100 and the description takes the rest.
    EXPECT_EQ(view->cellWidth(MessageColumn), 100);
    EXPECT_EQ(view->cellWidth(DescriptionColumn), 556 - (F + 100 + 2 * S));

    // A column the user widened counts in the next fit.
    const int dt = view->cellWidth(NextTimeColumn);
    // 44 pixels more for the next time leave 44 fewer for the description; the width is put back
    // afterwards.
    view->setCellWidth(NextTimeColumn, dt + 44);
    panel.resize(540, 300);
    ASSERT_TRUE(QTest::qWaitFor([&] { return panel.fittedWidth() == 540; }));
    EXPECT_EQ(view->cellWidth(DescriptionColumn), 536 - (F + 44 + 100 + 2 * S));
    view->setCellWidth(NextTimeColumn, dt);

    // The first fit after loading puts both columns right whatever they were.
    panel.resize(900, 300);
    ASSERT_TRUE(QTest::qWaitFor([&] { return panel.fittedWidth() == 900; }));
    // Wrong widths, set on purpose; the first fit corrects both once it is no longer pending.
    view->setCellWidth(MessageColumn, 100);
    view->setCellWidth(DescriptionColumn, 154);
    panel.startFirstFit();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !panel.firstFitPending(); }));
    EXPECT_EQ(view->cellWidth(DescriptionColumn), 295);
    EXPECT_EQ(view->cellWidth(MessageColumn), 896 - (F + 295 + 2 * S));
}

TEST_F(ListTest, NextTimeTextsShowWholeInTheProgramFontAndLarger) {
    // Text is drawn 2 pixels into its cell.
    const Moment moments[] = {makeMoment(2088, 8, 28, 20, 8), makeMoment(2026, 12, 10, 12, 11),
                              makeMoment(2099, 12, 31, 23, 59)};
    // The default size, and one and a half times it.
    for (const int pixels :
         {ColorScheme::DefaultPixelSize, ColorScheme::DefaultPixelSize * 3 / 2}) {
        SCOPED_TRACE(pixels);
        ReminderListView view;
        view.setReminderModel(&model);
        view.setFont(ColorScheme::font(pixels));
        const QFontMetrics fm(view.font());
        for (Moment t : moments)
            EXPECT_LE(2 + fm.horizontalAdvance(nextTimeText(t)), view.cellWidth(NextTimeColumn))
                << nextTimeText(t).toStdString();
    }
}

// --- pictures ----------------------------------------------------------------------

bool HasInk(const QImage& img) {
    // True as soon as any pixel is not fully transparent.
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (img.pixelColor(x, y).alpha() > 0)
                return true;
    return false;
}

TEST(Pictures, CellAndTrayImagesAreDrawnAtTheirScale) {
    // At scale 2, each 16×16 picture is drawn at 32×32 pixels.
    const CellImages cells(2.0);
    for (int i = 0; i < CellPictureCount; ++i) {
        for (const bool light : {false, true}) {
            const QPixmap& pm = cells.picture(static_cast<CellPicture>(i), light);
            ASSERT_FALSE(pm.isNull()) << i << light;
            EXPECT_EQ(pm.size(), QSize(32, 32)) << i << light;
            EXPECT_EQ(pm.deviceIndependentSize(), QSizeF(16, 16)) << i << light;
            EXPECT_TRUE(HasInk(pm.toImage())) << i << light;
        }
    }
    // The light flag differs from the normal one.
    EXPECT_NE(cells.picture(CellPicture::Flash, false).toImage(),
              cells.picture(CellPicture::Flash, true).toImage());

    const TrayImageSets tray;
    EXPECT_FALSE(tray.plain().pixmap(16, 16).isNull());
    EXPECT_EQ(tray.day(5).pixmap(32, 32).size(), QSize(32, 32));
    // Each day from 2 to 31 gives a picture different from the day before.
    for (int d = 2; d <= 31; ++d)
        EXPECT_NE(renderTrayPicture(TrayPicture::Day, 16, d).toImage(),
                  renderTrayPicture(TrayPicture::Day, 16, d - 1).toImage())
            << d;
    // The two flashing steps differ.
    EXPECT_NE(tray.flag(0).pixmap(16, 16).toImage(), tray.flag(1).pixmap(16, 16).toImage());
}

// A StatusNotifierItem sends every size the icon offers, in ARGB, at each flashing step:
// the icon offers the sizes panels show, and switching draws nothing again.
TEST(Pictures, AFlashingTrayIconOffersThePanelSizesAndSwitchesDrawnImages) {
    const TrayImageSets tray;
    // Exactly these four sizes, in this order, for every icon.
    const QList<QSize> panelSizes = {{16, 16}, {22, 22}, {24, 24}, {32, 32}};
    for (const QIcon* icon : {&tray.plain(), &tray.day(9), &tray.flag(0), &tray.flag(1)})
        EXPECT_EQ(icon->availableSizes(), panelSizes);

    // Adds up the ARGB bytes of every size of one step: (16² + 22² + 24² + 32²) · 4 = 2340 · 4 =
    // 9360 at scale 1, and four times that at scale 2.
    const auto step = [&](int index, qreal scale) {
        qsizetype bytes = 0;
        for (const QSize& size : tray.flag(index).availableSizes()) {
            const QPixmap pm = tray.flag(index).pixmap(size, scale);
            EXPECT_EQ(pm.size(), size * scale);
            bytes += pm.width() * pm.height() * 4;
        }
        return bytes;
    };
    EXPECT_EQ(step(0, 1.0), 9360); // 9.4 KB a step, 2.5 steps a second
    EXPECT_EQ(step(0, 2.0), 4 * 9360);
    step(1, 1.0);
    step(1, 2.0);
    // Both steps have been drawn at both scales, so ten more switches add no drawing.
    const int drawn = TrayImageSets::drawnCount();
    for (int i = 0; i < 10; ++i)
        step(i & 1, 1.0);
    EXPECT_EQ(TrayImageSets::drawnCount(), drawn);
}

TEST(Pictures, ATrayPictureIsDrawnWhenFirstShownAtTheSizeAskedForAndKept) {
    // The count is kept across all sets, so only the difference counts.
    const int before = TrayImageSets::drawnCount();
    const TrayImageSets tray;
    EXPECT_EQ(TrayImageSets::drawnCount(), before) << "making the sets draws nothing";

    const QPixmap first = tray.day(17).pixmap(22, 22);
    EXPECT_EQ(first.size(), QSize(22, 22));
    EXPECT_EQ(first.toImage(), renderTrayPicture(TrayPicture::Day, 22, 17).toImage());
    const int drawn = TrayImageSets::drawnCount();
    EXPECT_EQ(drawn, before + 2); // the icon's and the comparison's
    // The same cache key shows that the pixmap drawn first is kept and given again.
    EXPECT_EQ(tray.day(17).pixmap(22, 22).cacheKey(), first.cacheKey()) << "kept";
    EXPECT_EQ(TrayImageSets::drawnCount(), drawn);
    // A tray at scale 2 asks for twice the pixels.
    EXPECT_EQ(tray.plain().pixmap(QSize(22, 22), 2.0).size(), QSize(44, 44));
}

} // namespace
