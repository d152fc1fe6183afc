// The row's compact storage: every column reads back what was put in it, without touching
// its neighbours, and the three texts share one block yet stay apart.
#include "core/ReminderRules.h"
#include "core/ReminderTable.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr Col TextCols[] = {Col::Comment, Col::SPath, Col::PPath};

// Every column set: the numbers from `base`, shifted per column so that a value read from
// the wrong place shows.
ReminderRow Filled(std::int64_t base, double real) {
    ReminderRow r;
    for (int i = 0; i < ColumnCount; ++i) {
        const Col c = static_cast<Col>(i);
        switch (column(c).type) {
        case ColumnType::Word:
            r.setInteger(c, static_cast<std::int32_t>((base + i) & 0xFFFF));
            break;
        case ColumnType::Int32:
            r.setInteger(c, static_cast<std::int32_t>(static_cast<std::uint32_t>(base + i)));
            break;
        case ColumnType::Real:
            r.setReal(c, real + i);
            break;
        case ColumnType::Text:
            r.setText(c, std::to_string(base + i));
            break;
        }
    }
    return r;
}

} // namespace

TEST(ReminderRow, EveryColumnReadsBackItsOwnValue) {
    struct Case {
        std::int64_t base;
        double real;
    };
    const Case cases[] = {
        {0, 0.0},
        {65535 - 24, 46000.123456789}, // 16-bit columns up to 65535
        {32767, -693593.999999},       // across the sign bit of a 16-bit value
        {std::numeric_limits<std::int32_t>::min(), 2958465.5},
        {std::numeric_limits<std::int32_t>::max() - 24, std::nextafter(1.0, 2.0)},
        {-12, 1e-300},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.base);
        const ReminderRow r = Filled(c.base, c.real);
        for (int i = 0; i < ColumnCount; ++i) {
            const Col col = static_cast<Col>(i);
            SCOPED_TRACE(column(col).nameInUse);
            EXPECT_FALSE(r.isNull(col));
            switch (column(col).type) {
            case ColumnType::Word:
                EXPECT_EQ(r.integer(col), (c.base + i) & 0xFFFF);
                EXPECT_EQ(r.word(col), (c.base + i) & 0xFFFF);
                break;
            case ColumnType::Int32:
                EXPECT_EQ(r.integer(col),
                          static_cast<std::int32_t>(static_cast<std::uint32_t>(c.base + i)));
                break;
            case ColumnType::Real: // to the last bit
                EXPECT_EQ(std::bit_cast<std::uint64_t>(r.real(col)),
                          std::bit_cast<std::uint64_t>(c.real + i));
                break;
            case ColumnType::Text:
                EXPECT_EQ(r.text(col), std::to_string(c.base + i));
                break;
            }
        }
        ReminderRow copy = r;
        EXPECT_EQ(copy, r);
        const ReminderRow moved = std::move(copy);
        EXPECT_EQ(moved, r);
    }
    // Every 16-bit value, in a column between others.
    ReminderRow r = Filled(7, 1.0);
    for (std::int32_t v = 0; v <= 65535; ++v) {
        r.setInteger(Col::EMonth, v);
        ASSERT_EQ(r.integer(Col::EMonth), v);
    }
    EXPECT_EQ(r.integer(Col::WSound), 7 + static_cast<int>(Col::WSound));
    EXPECT_EQ(r.text(Col::PPath), std::to_string(7 + static_cast<int>(Col::PPath)));
}

TEST(ReminderRow, TextsStayApartAndNullDiffersFromEmpty) {
    const std::string longest = [] {
        std::string s;
        for (int i = 0; i < MaxPathLength; ++i)
            s += "\xF0\x9F\x94\x94"; // a bell: four bytes
        return s;
    }();
    struct Step {
        Col col;
        std::optional<std::string> text; // nullopt: set null
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
        std::optional<std::string> expected[3];
    };
    const Case cases[] = {
        {"none set", {}, {std::nullopt, std::nullopt, std::nullopt}},
        {"empty, not null", {{Col::SPath, ""}}, {std::nullopt, "", std::nullopt}},
        {"each its own",
         {{Col::PPath, "/usr/bin/x"}, {Col::Comment, "Tee – ☕"}, {Col::SPath, "/a b.wav"}},
         {"Tee – ☕", "/a b.wav", "/usr/bin/x"}},
        {"the middle one grows and shrinks",
         {{Col::Comment, "a"}, {Col::PPath, "c"}, {Col::SPath, longest}, {Col::SPath, "b"}},
         {"a", "b", "c"}},
        {"longest texts",
         {{Col::SPath, longest}, {Col::PPath, longest}},
         {std::nullopt, longest, longest}},
        {"null again",
         {{Col::Comment, "x"}, {Col::SPath, "y"}, {Col::Comment, std::nullopt}},
         {std::nullopt, "y", std::nullopt}},
        {"emptied", {{Col::Comment, "x"}, {Col::Comment, ""}}, {"", std::nullopt, std::nullopt}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ReminderRow r;
        for (const Step& s : c.steps) {
            if (s.text)
                r.setText(s.col, *s.text);
            else
                r.setNull(s.col);
        }
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(r.isNull(TextCols[i]), !c.expected[i]) << i;
            EXPECT_EQ(r.text(TextCols[i]), c.expected[i].value_or("")) << i;
            // An empty text still points somewhere: SQLite would bind a null pointer as NULL.
            EXPECT_NE(r.text(TextCols[i]).data(), nullptr);
        }
        const ReminderRow copy = r;
        EXPECT_EQ(copy, r);
    }

    ReminderRow empty;
    empty.setText(Col::Comment, "");
    EXPECT_NE(empty, ReminderRow{}) << "an empty text is not a null one";

    // A text taken from the row itself.
    ReminderRow own;
    own.setText(Col::Comment, "first");
    own.setText(Col::SPath, "second");
    own.setText(Col::PPath, own.text(Col::Comment));
    own.setText(Col::Comment, own.text(Col::SPath));
    EXPECT_EQ(own.text(Col::Comment), "second");
    EXPECT_EQ(own.text(Col::PPath), "first");

    ReminderRow from = own;
    const ReminderRow to = std::move(from);
    EXPECT_EQ(to.text(Col::PPath), "first");
    from = to; // a row moved from can be used again
    EXPECT_EQ(from, to);

    EXPECT_THROW(own.setText(Col::Comment, std::string(65536, 'x')), std::length_error);
    EXPECT_EQ(own.text(Col::Comment), "second") << "a refused text changes nothing";
}

// A flag holds 0 or 1 in the program's own rows, but another program may have written any
// 16-bit value: the larger ones share the texts' block, and each change of a flag or a text
// must carry the others over. Random changes, each checked against a plain model.
TEST(ReminderRow, FlagsOfAnyValueSurviveChangesOfTheOthers) {
    using Value = std::optional<std::string>; // a number or a text as text; nullopt for null
    std::vector<Col> wordCols, textCols(std::begin(TextCols), std::end(TextCols));
    for (int i = 0; i < ColumnCount; ++i)
        if (column(static_cast<Col>(i)).type == ColumnType::Word)
            wordCols.push_back(static_cast<Col>(i));
    const std::int32_t values[] = {0, 1, 2, 3, 4, 31, 255, 256, 65534, 65535};
    const std::string texts[] = {"", "a", "Überweisung", std::string(300, 'x')};

    std::mt19937 random(20261213);
    const auto pick = [&](std::size_t n) {
        return std::uniform_int_distribution<std::size_t>(0, n - 1)(random);
    };
    ReminderRow row;
    std::vector<Value> model(ColumnCount);
    for (int step = 0; step < 4000; ++step) {
        const std::size_t what = pick(10);
        if (what < 5) {
            const Col c = wordCols[pick(wordCols.size())];
            const std::int32_t v = values[pick(std::size(values))];
            row.setInteger(c, v);
            model[static_cast<int>(c)] = std::to_string(v);
        } else if (what < 7) {
            const Col c = textCols[pick(textCols.size())];
            const std::string& t = texts[pick(std::size(texts))];
            row.setText(c, t);
            model[static_cast<int>(c)] = t;
        } else if (what < 8) {
            const Col c = pick(2) == 0 ? wordCols[pick(wordCols.size())] : textCols[pick(3)];
            row.setNull(c);
            model[static_cast<int>(c)].reset();
        } else if (what < 9) {
            const ReminderRow copy = row;
            ASSERT_EQ(copy, row) << "step " << step;
            row = copy;
        } else {
            ReminderRow moved = std::move(row);
            row = std::move(moved);
        }
        for (int i = 0; i < ColumnCount; ++i) {
            const Col c = static_cast<Col>(i);
            if (column(c).type != ColumnType::Word && column(c).type != ColumnType::Text)
                continue;
            ASSERT_EQ(row.isNull(c), !model[i]) << "step " << step << ", " << column(c).nameInUse;
            ASSERT_EQ(row.asText(c), model[i].value_or(""))
                << "step " << step << ", " << column(c).nameInUse;
        }
    }
    // Rows made by different ways to the same values are equal.
    ReminderRow direct;
    for (int i = 0; i < ColumnCount; ++i)
        if (model[i])
            column(static_cast<Col>(i)).type == ColumnType::Text
                ? direct.setText(static_cast<Col>(i), *model[i])
                : direct.setInteger(static_cast<Col>(i), std::stoi(*model[i]));
    EXPECT_EQ(direct, row);
}
