/*
 * Checks and measures UTF-8 by lead and continuation bytes. utf8SequenceAt decodes one sequence
 * and refuses anything malformed, and isUtf8 walks the text one sequence at a time through it.
 * utf8Length and utf8Left only skip continuation bytes and do no checking of their own.
 */
#include "core/Utf8.h"

namespace {

// A continuation byte has the form 10xxxxxx, so its top two bits, masked, leave 0x80.
bool continues(char ch) {
    return (static_cast<unsigned char>(ch) & 0xC0) == 0x80;
}

} // namespace

std::size_t utf8SequenceAt(std::string_view text, std::size_t i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x80)
        return 1;
    // The lead byte tells how many continuation bytes follow and the smallest code point
    // that needs that many.
    std::size_t extra = 0;
    char32_t min = 0;
    // 0x80 to 0xC1 cannot lead a sequence: stray continuation bytes, or the overlong two-byte
    // forms. From 0xF5 up, the code point would lie above U+10FFFF.
    if (c >= 0xC2 && c <= 0xDF) {
        extra = 1;
        min = 0x80;
    } else if (c >= 0xE0 && c <= 0xEF) {
        extra = 2;
        min = 0x800;
    } else if (c >= 0xF0 && c <= 0xF4) {
        extra = 3;
        min = 0x10000;
    } else {
        return 0;
    }
    // The last continuation byte is text[i + extra], so that index must lie inside the text.
    if (i + extra >= text.size())
        return 0;
    // The lead byte carries 6 - extra payload bits. For C3 A9, 0xC3 & 0x1F = 0x03, and (0x03 << 6)
    // | 0x29 = 0xE9.
    char32_t cp = c & (0x3F >> extra);
    for (std::size_t k = 1; k <= extra; ++k) {
        const char t = text[i + k];
        if (!continues(t))
            return 0;
        cp = (cp << 6) | (static_cast<unsigned char>(t) & 0x3F);
    }
    // Rejects overlong forms (E0 80 80 decodes to 0, below 0x800) and the surrogates U+D800 to
    // U+DFFF.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp < 0xE000))
        return 0;
    return extra + 1;
}

bool isUtf8(std::string_view text) {
    for (std::size_t i = 0, n = 0; i < text.size(); i += n)
        if ((n = utf8SequenceAt(text, i)) == 0)
            return false;
    return true;
}

std::size_t utf8Length(std::string_view text) {
    std::size_t n = 0;
    for (const char ch : text)
        if (!continues(ch))
            ++n;
    return n;
}

// The cut falls at the lead byte of character maxChars + 1, so the continuation bytes of the last
// kept character stay with it.
std::string utf8Left(std::string_view text, std::size_t maxChars) {
    std::size_t chars = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (continues(text[i]))
            continue;
        if (chars == maxChars)
            return std::string(text.substr(0, i));
        ++chars;
    }
    return std::string(text);
}
