/*
 * Percent-escaping for the program's own property values: percentEncoded turns each byte that is
 * not kept into %XX in uppercase hex, and percentDecoded turns %XX back into its byte.
 */
#include "calendar/CalendarFormat.h"

#include <cstdio>
#include <cstdlib>

namespace {

bool isHex(char ch) {
    return (ch >= '0' && ch <= '9') || (ch >= 'a' && ch <= 'f') || (ch >= 'A' && ch <= 'F');
}

} // namespace

// Each byte is tested as unsigned, so with keepText the UTF-8 bytes from 0x80 upward stay whole; a
// space is written "%20".
std::string percentEncoded(std::string_view text, std::string_view keep, bool keepText) {
    std::string out;
    for (const char ch : text) {
        const auto byte = static_cast<unsigned char>(ch);
        const bool plain = (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') ||
                           (byte >= '0' && byte <= '9') ||
                           keep.find(ch) != std::string_view::npos || (keepText && byte >= 0x80);
        if (plain) {
            out += ch;
        } else {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", byte);
            out += hex;
        }
    }
    return out;
}

// A '%' is decoded only when two hex digits follow it, so "%4" at the end or "%zz" is copied as it
// is; "%2c" and "%2C" both give a comma.
std::string percentDecoded(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size() && isHex(text[i + 1]) && isHex(text[i + 2])) {
            out += static_cast<char>(
                std::strtol(std::string(text.substr(i + 1, 2)).c_str(), nullptr, 16));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}
