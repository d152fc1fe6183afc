#include "core/Utf8.h"

#include <gtest/gtest.h>

#include <string>

TEST(Utf8, TellsWellFormedTextFromEveryKindOfBrokenSequence) {
    const struct {
        std::string bytes;
        bool valid;
    } cases[] = {
        {"", true},
        {"plain ASCII", true},
        {"Привет", true},
        {"\xE2\x82\xAC", true},         // U+20AC, three bytes
        {"\xED\x9F\xBF", true},         // U+D7FF, just below the surrogates
        {"\xF0\x9F\x98\x80", true},     // U+1F600, four bytes
        {"\xF4\x8F\xBF\xBF", true},     // U+10FFFF, the last code point
        {"\xC0\x80", false},            // overlong NUL
        {"\xC1\xBF", false},            // overlong two-byte form
        {"\xE0\x80\xAF", false},        // overlong three-byte form
        {"\xF0\x80\x80\xAF", false},    // overlong four-byte form
        {"\xED\xA0\x80", false},        // U+D800, a high surrogate
        {"\xED\xBF\xBF", false},        // U+DFFF, a low surrogate
        {"\xF4\x90\x80\x80", false},    // past U+10FFFF
        {"\xF5\x80\x80\x80", false},    // a lead byte no sequence has
        {"\x80", false},                // a continuation without a lead
        {"ok\xC3", false},              // cut after the lead byte
        {"\xE2\x82", false},            // cut inside a three-byte sequence
        {"\xF0\x9F\x98", false},        // cut inside a four-byte sequence
        {"\xC3\x41", false},            // a lead byte followed by ASCII
        {std::string("a\0b", 3), true}, // NUL is a character like any other
    };
    for (const auto& c : cases)
        EXPECT_EQ(isUtf8(c.bytes), c.valid) << testing::PrintToString(c.bytes);
}

TEST(Utf8, CountsAndCutsByCharactersNeverInsideASequence) {
    const std::string mixed = "a\xE2\x82\xAC"
                              "б\xF0\x9F\x98\x80z"; // a € б 😀 z
    EXPECT_EQ(utf8Length(mixed), 5u);
    EXPECT_EQ(utf8Length(""), 0u);
    const struct {
        std::size_t maxChars;
        std::string left;
    } cuts[] = {
        {0, ""},
        {1, "a"},
        {2, "a\xE2\x82\xAC"},
        {3, "a\xE2\x82\xAC"
            "б"},
        {4, "a\xE2\x82\xAC"
            "б\xF0\x9F\x98\x80"},
        {5, mixed},
        {99, mixed},
    };
    for (const auto& c : cuts) {
        const std::string left = utf8Left(mixed, c.maxChars);
        EXPECT_EQ(left, c.left) << c.maxChars;
        EXPECT_TRUE(isUtf8(left)) << c.maxChars;
    }
    // Every sequence is measured from its own first byte.
    EXPECT_EQ(utf8SequenceAt(mixed, 1), 3u);
    EXPECT_EQ(utf8SequenceAt(mixed, 2), 0u);
    EXPECT_EQ(utf8SequenceAt(mixed, 6), 4u);
}
