#include "core/ScheduleText.h"

#include <cstdio>

std::size_t utf8Length(const std::string& text) {
    std::size_t n = 0;
    for (const char ch : text)
        if ((static_cast<unsigned char>(ch) & 0xC0) != 0x80)
            ++n;
    return n;
}

bool isUtf8(const unsigned char* p, std::size_t n) {
    std::size_t i = 0;
    while (i < n) {
        const unsigned char c = p[i];
        std::size_t more = 0;
        unsigned char lo = 0x80, hi = 0xBF;
        if (c < 0x80)
            more = 0;
        else if (c >= 0xC2 && c <= 0xDF)
            more = 1;
        else if (c >= 0xE0 && c <= 0xEF) {
            more = 2;
            lo = c == 0xE0 ? 0xA0 : 0x80;
            hi = c == 0xED ? 0x9F : 0xBF;
        } else if (c >= 0xF0 && c <= 0xF4) {
            more = 3;
            lo = c == 0xF0 ? 0x90 : 0x80;
            hi = c == 0xF4 ? 0x8F : 0xBF;
        } else
            return false;
        if (n - i <= more)
            return false;
        for (std::size_t k = 1; k <= more; ++k) {
            const unsigned char b = p[i + k];
            if (b < (k == 1 ? lo : 0x80) || b > (k == 1 ? hi : 0xBF))
                return false;
        }
        i += more + 1;
    }
    return true;
}

std::string utf8Left(const std::string& text, std::size_t maxChars) {
    std::size_t chars = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
            if (chars == maxChars)
                return text.substr(0, i);
            ++chars;
        }
    }
    return text;
}

std::string dateMinuteText(Moment m) {
    const CalendarTime c = calendarTime(m);
    char buf[40];
    std::snprintf(buf, sizeof buf, "%02d.%02d.%04d %02d:%02d", c.day, c.month, c.year, c.hour,
                  c.minute);
    return buf;
}

std::string hourMinuteText(Moment m) {
    const CalendarTime c = calendarTime(m);
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d:%02d", c.hour, c.minute);
    return buf;
}

std::string weekdayNames(const WeekDays& days, const Texts& texts) {
    const std::string* names[7] = {&texts.mon, &texts.tue, &texts.wed, &texts.thu,
                                   &texts.fri, &texts.sat, &texts.sun};
    std::string result;
    for (int i = 0; i < 7; ++i) {
        if (!days[i])
            continue;
        if (!result.empty())
            result += ", ";
        result += *names[i];
    }
    return result;
}

std::string scheduleDescription(ScheduleKind kind, int monthDay, std::uint16_t afterStart,
                                Moment moment, std::int32_t minutesAfterStart, const WeekDays& days,
                                const Texts& texts) {
    std::string s;
    if (afterStart == 1) {
        s = texts.afterStart + " " + std::to_string(minutesAfterStart) + " " + texts.minutes;
    } else if (afterStart == 0) {
        switch (kind) {
        case ScheduleKind::Once:
            s = texts.specificDate + " : " + dateMinuteText(moment);
            break;
        case ScheduleKind::Weekly:
            s = texts.daysOfWeek + " : " + weekdayNames(days, texts) + " : " +
                hourMinuteText(moment);
            break;
        case ScheduleKind::Monthly:
            s = texts.monthly + " " + std::to_string(monthDay) + " " + texts.daySuffix + " : " +
                hourMinuteText(moment);
            break;
        default:
            break;
        }
    }
    return utf8Left(s, DescriptionLength);
}
