/*
 * Builds the one-line schedule text the list shows. scheduleDescription chooses a wording from the
 * after-start flag and the schedule kind, joins localized words from Texts with weekdayNames and
 * the date or time formats, and then cuts the result with utf8Left to DescriptionLength.
 */
#include "core/ScheduleText.h"

#include "core/Utf8.h"

#include <cstdio>

std::string dateMinuteText(Moment m) {
    const CalendarTime c = calendarTime(m);
    char buf[40];
    // snprintf cuts rather than overflows if a field prints wider than its format.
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
    // Index i matches days[i], Monday first: days marked at 0 and 4 give texts.mon, then ", ",
    // then texts.fri.
    const std::string* names[7] = {&texts.mon, &texts.tue, &texts.wed, &texts.thu,
                                   &texts.fri, &texts.sat, &texts.sun};
    std::string result;
    for (int i = 0; i < 7; ++i) {
        if (!days[i])
            continue;
        // The separator goes only between names, so no days marked gives an empty string.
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
        // An unknown kind leaves s empty, and so does the description.
        default:
            break;
        }
    }
    return utf8Left(s, DescriptionLength);
}
