// The information and question dialogs: their layout arithmetic, and the real windows
// opened modally and inspected while exec() runs.
#include "i18n/Texts.h"
#include "tests/support/LayoutCheck.h"
#include "tests/support/Screenshot.h"
#include "tests/support/WhenModalShown.h"
#include "ui/controls/ColorScheme.h"
#include "ui/dialogs/DialogSeams.h"
#include "ui/dialogs/DialogsCommon.h"
#include "ui/dialogs/InfoDialog.h"
#include "ui/dialogs/QuestionDialog.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <functional>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

// ---- layout arithmetic ----

struct InfoCase {
    // One row of the table below. The label's text size and the window frame go in; the outer and
    // client sizes and the label and button positions are what layOut must return. The button's
    // size is always InfoDialog::ButtonSize.
    const char* name;
    QSize label;
    QMargins frame;
    QSize outer;
    QSize client;
    QPoint labelPos;
    QPoint buttonPos;
};

// Traced for "short": the outer width is the larger of 170 and label width + 40, so 170. The label
// is centred, (170 − 30) / 2 = 70, at top 24. The button sits 20 pixels below the label's last
// row, 24 + 13 + 20 = 57. In "two lines" the 17 extra label pixels move the button from 57 to 74
// and the height becomes 140.
TEST(InfoDialogLayout, SizesAndCentresAsDesigned) {
    const InfoCase cases[] = {
        // A few letters: the minimum 170 × 125; 36 / 2 = 18 for the button.
        {"short", {30, 13}, {}, {170, 125}, {170, 125}, {70, 24}, {18, 57}},
        // Half pixels round to the even neighbour: 21.5 -> 22, 20.5 -> 20.
        {"half up", {127, 13}, {}, {170, 125}, {170, 125}, {22, 24}, {18, 57}},
        {"half down", {129, 13}, {}, {170, 125}, {170, 125}, {20, 24}, {18, 57}},
        // Long line: label width + 40; the button's 53.5 -> 54, 54.5 -> 54.
        {"long", {201, 13}, {}, {241, 125}, {241, 125}, {20, 24}, {54, 57}},
        {"long odd", {203, 13}, {}, {243, 125}, {243, 125}, {20, 24}, {54, 57}},
        // Two lines: the button and the height move down with the label.
        {"two lines", {100, 30}, {}, {170, 140}, {170, 140}, {35, 24}, {18, 74}},
        // The sizes are the outer ones: the frame comes off the client area, the
        // positions stay as computed from the outer width.
        {"framed", {201, 30}, {3, 22, 3, 3}, {241, 140}, {235, 115}, {20, 24}, {54, 74}},
    };
    // SCOPED_TRACE tags every failure inside the loop with the case name, so a failing row of the
    // table is named.
    for (const InfoCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The frame is passed in rather than read from a window, so the arithmetic is checked
        // without showing anything.
        const InfoDialog::Layout l = InfoDialog::layOut(c.label, InfoDialog::ButtonSize, c.frame);
        EXPECT_EQ(l.outer, c.outer);
        EXPECT_EQ(l.client, c.client);
        // The label rectangle keeps exactly the size given: layOut only places the label and never
        // resizes it.
        EXPECT_EQ(l.label, QRect(c.labelPos, c.label));
        EXPECT_EQ(l.button, QRect(c.buttonPos, InfoDialog::ButtonSize));
    }
}

// Traced for "Delete note?": the outer width is the larger of 296 and label width + 40. The label
// is centred, (296 − 66) / 2 = 115, at top 36. The 227-pixel button pair starts at (296 − 227) / 2
// = 34.5, rounded to the even 34. For "two lines", (296 − 60) / 2 = 118.
TEST(QuestionDialogLayout, KeepsItsHeightAndCentresTheButtonPair) {
    struct Case {
        const char* name;
        QSize label;
        QMargins frame;
        int outerWidth;
        int labelLeft;
        int yesLeft;
    };
    const Case cases[] = {
        // 296 wide; the pair (107 + 13 + 107) starts at 34.5 -> 34.
        {"Delete note?", {66, 13}, {}, 296, 115, 34},
        {"long", {300, 13}, {}, 340, 20, 56},   // 56.5 -> 56
        {"long+1", {301, 13}, {}, 341, 20, 57}, // 57.0
        {"two lines", {60, 30}, {}, 296, 118, 34},
        {"framed", {300, 13}, {3, 22, 3, 3}, 340, 20, 56},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QuestionDialog::Layout l = QuestionDialog::layOut(
            c.label, QuestionDialog::ButtonSize, QuestionDialog::ButtonSize, c.frame);
        // The client size is not listed per case. Its height is always 121 here, and its width is
        // the outer width less the left and right frame. So "framed" expects 340 × 146 outside and
        // 334 × 121 inside.
        const int frameW = c.frame.left() + c.frame.right();
        const int frameH = c.frame.top() + c.frame.bottom();
        EXPECT_EQ(l.outer, QSize(c.outerWidth, 121 + frameH));
        EXPECT_EQ(l.client, QSize(c.outerWidth - frameW, 121));
        EXPECT_EQ(l.label, QRect(QPoint(c.labelLeft, 36), c.label));
        EXPECT_EQ(l.yes, QRect(QPoint(c.yesLeft, 80), QuestionDialog::ButtonSize));
        // The literal 107 and 13 pin ButtonSize's width and the gap of the pair: No always starts
        // 120 pixels right of Yes.
        EXPECT_EQ(l.no, QRect(QPoint(c.yesLeft + 107 + 13, 80), QuestionDialog::ButtonSize));
    }
}

// The designed client height of 121 holds while the question ends at least 12 pixels above the
// buttons at 80. A one-line question ends at 36 + 13 + 12 = 61. Three lines need 36 + 39 + 12 =
// 87, which pushes Yes down from 80 to 87.
TEST(QuestionDialogLayout, GrowsOnlyWhereTheDesignedHeightWouldCutSomethingOff) {
    // Three lines of 13: the buttons keep 12 pixels below the question.
    QuestionDialog::Layout l = QuestionDialog::layOut({60, 39}, QuestionDialog::ButtonSize,
                                                      QuestionDialog::ButtonSize, {});
    EXPECT_EQ(l.yes.top(), 36 + 39 + 12);
    // QRect::bottom() is the last row inside the rectangle, hence the + 1 before the 16-pixel
    // margin below the buttons.
    EXPECT_EQ(l.client.height(), l.yes.bottom() + 1 + 16);
    // Taller buttons of a larger font: the window grows below them.
    l = QuestionDialog::layOut({66, 20}, {107, 28}, {107, 28}, {});
    EXPECT_EQ(l.yes.top(), 80);
    EXPECT_EQ(l.client.height(), 80 + 28 + 16);
    // No keeps Yes's top and height and starts 13 pixels past Yes's last column.
    EXPECT_EQ(l.no, QRect(l.yes.right() + 1 + 13, 80, 107, 28));
}

// Only relations between sizes are checked, so the test holds for whatever application font the
// platform supplies.
TEST(LabelTextSize, LineBreakAddsALineAndWidthIsTheWidestLine) {
    const QFontMetrics fm(QApplication::font());
    const QSize one = labelTextSize(QStringLiteral("Short"), fm);
    const QSize wide = labelTextSize(QStringLiteral("A considerably longer line"), fm);
    const QSize two = labelTextSize(QStringLiteral("Short\nA considerably longer line"), fm);
    EXPECT_GT(wide.width(), one.width());
    EXPECT_EQ(two.width(), wide.width());
    EXPECT_GT(two.height(), one.height());
}

// ---- real windows ----

template <typename T> T* child(QDialog* d, const char* name) {
    // Records a non-fatal failure naming the missing child but still returns null, so the caller
    // can close the dialog. findChild searches all descendants by object name.
    T* found = d->findChild<T*>(QLatin1String(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
}

class DialogsTest : public ::testing::Test {
protected:
    // The recorder stays installed across tests unless cleared. While it is set, every later
    // showInfo would record instead of opening a dialog.
    void TearDown() override { setShowInfoRecorderForTests(nullptr); }
};

// What a shown information dialog looked like.
struct InfoSeen {
    // size is the client size and outer the size including the window frame. frame holds the
    // margins the platform reports. textSize is the text measured with the label's own font.
    QString title;
    QSize size;
    QSize outer;
    QMargins frame;
    QRect label;
    QRect button;
    QString buttonText;
    QSize textSize;
};

// showInfo blocks in the dialog's exec(). WhenModalShown runs the lambda once the modal dialog is
// up; the lambda records what it sees and clicks Ok. Only then does showInfo return, so seen is
// filled in before it is returned.
InfoSeen showInfoAndClose(const QString& text, QWidget* owner = nullptr) {
    InfoSeen seen;
    WhenModalShown when([&](QDialog* d) {
        auto* label = child<QLabel>(d, "textLabel");
        auto* ok = child<QPushButton>(d, "okButton");
        // Rejecting ends exec() even when a control is missing, so the test fails instead of
        // hanging.
        if (!label || !ok)
            return d->reject();
        seen = {d->windowTitle(),
                d->size(),
                d->frameGeometry().size(),
                d->windowHandle()->frameMargins(),
                label->geometry(),
                ok->geometry(),
                ok->text(),
                labelTextSize(text, label->fontMetrics())};
        QTest::mouseClick(ok, Qt::LeftButton);
    });
    showInfo(text, owner);
    EXPECT_TRUE(when.ran());
    // when.dialog is read after showInfo returned; it is null only if the dialog object was
    // deleted on closing.
    EXPECT_TRUE(when.dialog.isNull()) << "the dialog is destroyed when it closes";
    return seen;
}

TEST_F(DialogsTest, InfoDialogSizesItselfToShortLongAndTwoLineTexts) {
    // Offscreen the frame is known before the window shows; under a live X11 window
    // manager it is not, and the window is then sized as if it had none.
    if (QGuiApplication::platformName() != QLatin1String("offscreen"))
        GTEST_SKIP() << "exact outer sizes are checked offscreen";
    const QString texts[] = {
        QStringLiteral("Hi"),
        QStringLiteral("At least one day of the week must be marked for this reminder, "
                       "and this line is long on purpose"),
        QStringLiteral("First line\nSecond line"),
    };
    // For each text the expected layout is recomputed from the measured text size and the reported
    // frame. The exact pixels follow the font in use; only the rules are fixed.
    for (const QString& text : texts) {
        SCOPED_TRACE(text.toStdString());
        const InfoSeen s = showInfoAndClose(text);
        EXPECT_EQ(s.title, QStringLiteral("fMyMessage"));
        EXPECT_EQ(s.buttonText, QStringLiteral("Ok"));
        // The label is exactly as large as its text; the window with its frame
        // follows the rules.
        EXPECT_EQ(s.label.size(), s.textSize);
        const InfoDialog::Layout l =
            InfoDialog::layOut(s.textSize, InfoDialog::ButtonSize, s.frame);
        EXPECT_EQ(s.outer, l.outer);
        EXPECT_EQ(s.size, l.client);
        EXPECT_EQ(s.label, l.label);
        EXPECT_EQ(s.button, l.button);
        EXPECT_GE(s.outer.width(), 170);
        EXPECT_GE(s.outer.height(), 125);
        // The 20-pixel gap between the label's last row and the button holds for every text.
        EXPECT_EQ(s.button.top(), s.label.bottom() + 1 + 20);
    }
    // Each text is shown again so the three windows can be compared with one another.
    const InfoSeen shortOne = showInfoAndClose(texts[0]);
    const InfoSeen longOne = showInfoAndClose(texts[1]);
    const InfoSeen twoLines = showInfoAndClose(texts[2]);
    EXPECT_EQ(shortOne.outer.width(), 170);
    EXPECT_EQ(longOne.outer.width(), longOne.label.width() + 40);
    EXPECT_GT(twoLines.label.height(), shortOne.label.height());
    // A second line moves the button down by exactly the extra label height.
    EXPECT_EQ(twoLines.button.top() - shortOne.button.top(),
              twoLines.label.height() - shortOne.label.height());
}

// The focus is read before acting. The Space and Enter cases send their key to the focused widget,
// so they press Ok only because Ok has the focus when the dialog opens.
TEST_F(DialogsTest, InfoDialogClosesOnSpaceEnterEscAndTheCloseBox) {
    struct Case {
        const char* name;
        std::function<void(QDialog*)> act;
    };
    const Case cases[] = {
        {"Space on Ok",
         [](QDialog*) { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space); }},
        {"Enter", [](QDialog*) { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return); }},
        {"Esc", [](QDialog* d) { QTest::keyClick(d, Qt::Key_Escape); }},
        {"close box", [](QDialog* d) { d->close(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QString focus;
        WhenModalShown when([&](QDialog* d) {
            focus =
                QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString();
            c.act(d);
        });
        showInfo(QStringLiteral("Help.htm not found."));
        EXPECT_TRUE(when.ran());
        EXPECT_TRUE(when.dialog.isNull()) << "closed and destroyed";
        EXPECT_EQ(focus, QStringLiteral("okButton"));
    }
}

// The owner is shown and exposed first so the dialog opens over a real window. The callback checks
// parenthood and modality, then rejects so showInfo returns.
TEST_F(DialogsTest, InfoDialogIsModalOverItsOwner) {
    QWidget owner;
    owner.setWindowTitle(QStringLiteral("owner"));
    owner.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&owner));
    WhenModalShown when([&owner](QDialog* d) {
        EXPECT_EQ(d->parentWidget(), &owner);
        EXPECT_TRUE(d->isModal());
        d->reject();
    });
    showInfo(QStringLiteral("Owned"), &owner);
    EXPECT_TRUE(when.ran());
}

// While a recorder is set, showInfo hands it the text and opens nothing, so no modal widget is
// active. Once cleared, the dialog opens again and the recorder receives nothing more.
TEST_F(DialogsTest, ShowInfoRecorderReplacesTheDialogUntilCleared) {
    QStringList recorded;
    setShowInfoRecorderForTests([&recorded](const QString& t) { recorded << t; });
    showInfo(QStringLiteral("one"));
    showInfo(QStringLiteral("two"));
    EXPECT_EQ(recorded, (QStringList{QStringLiteral("one"), QStringLiteral("two")}));
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);

    setShowInfoRecorderForTests(nullptr);
    const InfoSeen s = showInfoAndClose(QStringLiteral("three"));
    EXPECT_EQ(s.title, QStringLiteral("fMyMessage"));
    EXPECT_EQ(recorded.size(), 2);
}

// Opens the question dialog, lets `act` answer it and returns the answer; `seen`
// receives the dialog's state at opening.
struct QuestionSeen {
    // The same as InfoSeen, plus focus, the object name of the widget focused at opening, and both
    // buttons' rectangles and captions.
    QString title;
    QSize size;
    QSize outer;
    QMargins frame;
    QString focus;
    QRect label, yes, no;
    QString yesText, noText;
    QSize textSize;
};

// texts defaults to a default-constructed Texts, which gives the captions checked below. act must
// close the dialog, since ask returns askYesNo's answer only after exec() ends.
bool ask(const QString& text, const std::function<void(QDialog*)>& act,
         QuestionSeen* seen = nullptr, const Texts& texts = Texts()) {
    WhenModalShown when([&](QDialog* d) {
        auto* label = child<QLabel>(d, "questionLabel");
        auto* yes = child<QPushButton>(d, "yesButton");
        auto* no = child<QPushButton>(d, "noButton");
        // A missing control has already been reported by child. Rejecting then answers No and lets
        // askYesNo return.
        if (!label || !yes || !no)
            return d->reject();
        // seen is optional; with null only the answer is of interest.
        if (seen)
            *seen = {d->windowTitle(),
                     d->size(),
                     d->frameGeometry().size(),
                     d->windowHandle()->frameMargins(),
                     QApplication::focusWidget() ? QApplication::focusWidget()->objectName()
                                                 : QString(),
                     label->geometry(),
                     yes->geometry(),
                     no->geometry(),
                     yes->text(),
                     no->text(),
                     labelTextSize(text, label->fontMetrics())};
        act(d);
    });
    const bool answer = askYesNo(text, texts);
    EXPECT_TRUE(when.ran());
    EXPECT_TRUE(when.dialog.isNull()) << "the dialog is destroyed when it closes";
    return answer;
}

TEST_F(DialogsTest, QuestionDialogOpensWithNoFocusedAndSizedToTheQuestion) {
    // Offscreen the frame is known before the window shows; under a live X11 window
    // manager it is not, and the window is then sized as if it had none.
    if (QGuiApplication::platformName() != QLatin1String("offscreen"))
        GTEST_SKIP() << "exact outer sizes are checked offscreen";
    QuestionSeen s;
    // Rejecting answers No; the state was captured before the reject.
    EXPECT_FALSE(ask(
        QStringLiteral("Delete note?"), [](QDialog* d) { d->reject(); }, &s));
    EXPECT_EQ(s.title, QStringLiteral("Question"));
    // No has the focus at opening, so a stray Enter or Space declines.
    EXPECT_EQ(s.focus, QStringLiteral("noButton"));
    EXPECT_EQ(s.yesText, QStringLiteral("Yes"));
    EXPECT_EQ(s.noText, QStringLiteral("No"));
    EXPECT_EQ(s.outer.width(), 296);
    EXPECT_EQ(s.size.height(), 121);
    EXPECT_EQ(s.label.size(), s.textSize);
    const QuestionDialog::Layout l = QuestionDialog::layOut(s.textSize, QuestionDialog::ButtonSize,
                                                            QuestionDialog::ButtonSize, s.frame);
    EXPECT_EQ(s.outer, l.outer);
    EXPECT_EQ(s.size, l.client);
    EXPECT_EQ(s.label, l.label);
    EXPECT_EQ(s.yes, l.yes);
    EXPECT_EQ(s.no, l.no);
    EXPECT_LT(s.yes.left(), s.no.left()) << "yes stands left";

    // The check below expects the outer width to follow the text. That needs 80 W to be wider than
    // the 256 pixels the 296-pixel minimum leaves for it.
    const QString longQuestion(80, QLatin1Char('W'));
    EXPECT_FALSE(ask(
        longQuestion, [](QDialog* d) { d->reject(); }, &s));
    EXPECT_EQ(s.outer.width(), s.textSize.width() + 40);
    // The height stays at 121 however wide the question grows.
    EXPECT_EQ(s.size.height(), 121);
}

// Only the cases that click or reach Yes answer Yes. Enter and Space at once go to No, which holds
// the focus, and Esc and the close box reject.
TEST_F(DialogsTest, QuestionAnswers) {
    struct Case {
        const char* name;
        std::function<void(QDialog*)> act;
        bool answer;
    };
    const Case cases[] = {
        {"Enter at once", [](QDialog* d) { QTest::keyClick(d, Qt::Key_Return); }, false},
        {"Esc", [](QDialog* d) { QTest::keyClick(d, Qt::Key_Escape); }, false},
        {"close box", [](QDialog* d) { d->close(); }, false},
        {"click No",
         [](QDialog* d) {
             QTest::mouseClick(d->findChild<QPushButton*>("noButton"), Qt::LeftButton);
         },
         false},
        {"click Yes",
         [](QDialog* d) {
             QTest::mouseClick(d->findChild<QPushButton*>("yesButton"), Qt::LeftButton);
         },
         true},
        // Yes comes after No in the tab order; Enter then presses it.
        {"Tab, Enter",
         [](QDialog*) {
             QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
             EXPECT_EQ(QApplication::focusWidget()->objectName(), QStringLiteral("yesButton"));
             QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
         },
         true},
        {"Tab, Space",
         [](QDialog*) {
             QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
             QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
         },
         true},
        {"Space at once",
         [](QDialog*) { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // ask also fails the case if the dialog did not open or was not destroyed on closing.
        EXPECT_EQ(ask(QStringLiteral("Delete note?"), c.act), c.answer);
    }
}

// Texts' question, yes and no fields become the window title and the two button captions.
TEST_F(DialogsTest, QuestionUsesTheGivenTexts) {
    Texts texts;
    texts.question = "Vopros";
    texts.yes = "Da";
    texts.no = "Net";
    QuestionSeen s;
    ask(
        QStringLiteral("?"), [](QDialog* d) { d->reject(); }, &s, texts);
    EXPECT_EQ(s.title, QStringLiteral("Vopros"));
    EXPECT_EQ(s.yesText, QStringLiteral("Da"));
    EXPECT_EQ(s.noText, QStringLiteral("Net"));
}

// A canned answer is returned without opening a window, as the null active modal widget shows.
// Each call sets one answer, which only the next askYesNo uses.
TEST_F(DialogsTest, CannedAnswerIsUsedOnceWithoutShowingAnything) {
    for (const bool canned : {true, false}) {
        setNextAskYesNoAnswerForTests(canned);
        EXPECT_EQ(askYesNo(QStringLiteral("Delete note?")), canned);
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    }
    // Used up: the next question shows the dialog again.
    setNextAskYesNoAnswerForTests(true);
    EXPECT_TRUE(askYesNo(QStringLiteral("first")));
    // ask requires the dialog to show, so this line fails if the canned answer set above were used
    // a second time.
    EXPECT_FALSE(ask(QStringLiteral("second"), [](QDialog* d) { d->reject(); }));
}

TEST_F(DialogsTest, BothDialogsTakeTheSchemeColourAndTheProgramFont) {
    // Asserted first, so the colour comparisons below compare against a scheme that is actually
    // applied.
    ASSERT_TRUE(ColorScheme::inUse());
    for (const bool question : {false, true}) {
        SCOPED_TRACE(question ? "question" : "info");
        QPalette palette;
        QFont font;
        WhenModalShown when([&](QDialog* d) {
            // Palette and font are copied while the dialog exists, since it is destroyed before
            // askYesNo or showInfo return.
            palette = d->palette();
            font = d->font();
            d->reject();
        });
        if (question)
            askYesNo(QStringLiteral("Delete note?"));
        else
            showInfo(QStringLiteral("Help.htm not found."));
        ASSERT_TRUE(when.ran());
        EXPECT_EQ(palette.color(QPalette::Window), ColorScheme::schemeColor());
        EXPECT_EQ(palette.color(QPalette::Button), ColorScheme::schemeColor());
        EXPECT_EQ(font.pixelSize(), ColorScheme::DefaultPixelSize);
    }
}

TEST_F(DialogsTest, WithALargerApplicationFontNothingIsClipped) {
    // The larger look stays in force until larger goes out of scope at the end of the test.
    const ScopedLook larger(Look{QStringLiteral("en"), 1.5, true});
    for (const bool question : {false, true}) {
        SCOPED_TRACE(question ? "question" : "info");
        // Starts non-empty so the emptiness check fails if the callback never ran.
        QStringList clipped{QStringLiteral("not looked at")};
        QSize size;
        WhenModalShown when([&](QDialog* d) {
            clipped = clippedWidgets(d);
            size = d->frameGeometry().size();
            d->reject();
        });
        if (question)
            askYesNo(QStringLiteral("Delete note?"));
        else
            showInfo(QStringLiteral("First line\nSecond line"));
        ASSERT_TRUE(when.ran());
        EXPECT_THAT(clipped, ::testing::IsEmpty());
        // Larger text may widen or heighten the windows but never shrinks them below the designed
        // 296 × 121 and 170 × 125.
        EXPECT_GE(size.width(), question ? 296 : 170);
        EXPECT_GE(size.height(), question ? 121 : 125);
    }
}

} // namespace
