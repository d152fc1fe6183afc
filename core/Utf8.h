#pragma once
// UTF-8 text by characters: whether bytes are well-formed UTF-8, how many characters a text
// holds and its first characters, cut between two sequences.

#include <cstddef>
#include <string>
#include <string_view>

// The length in bytes of the well-formed sequence that starts at text[i] (no overlong form,
// no surrogate, nothing above U+10FFFF), or 0 when none does.
std::size_t utf8SequenceAt(std::string_view text, std::size_t i);

// Whether the whole text is well-formed UTF-8.
bool isUtf8(std::string_view text);

// The number of characters: the bytes that do not continue a sequence.
std::size_t utf8Length(std::string_view text);

// The first maxChars characters; a sequence is never split.
std::string utf8Left(std::string_view text, std::size_t maxChars);
