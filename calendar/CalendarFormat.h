#pragma once
// What the reader and the writer of calendar files share: libical's objects owned by smart
// pointers, the names of the program's own properties, the weekday numbers and the escaping
// of the program's own values.

#include <libical/ical.h>

#include <memory>
#include <string>
#include <string_view>

struct IcalComponentFree {
    void operator()(icalcomponent* c) const { icalcomponent_free(c); }
};
using IcalComponentPtr = std::unique_ptr<icalcomponent, IcalComponentFree>;

// The program's own properties, which other programs pass over.
namespace ownProperty {
inline constexpr const char* AfterStart = "X-CHIMEWELL-AFTER-START";
inline constexpr const char* Message = "X-CHIMEWELL-MESSAGE";
inline constexpr const char* MonthDay = "X-CHIMEWELL-MONTH-DAY";
inline constexpr const char* Days = "X-CHIMEWELL-DAYS";
inline constexpr const char* Kind = "X-CHIMEWELL-KIND";
inline constexpr const char* Time = "X-CHIMEWELL-TIME";
inline constexpr const char* ShowAlert = "X-CHIMEWELL-SHOW-ALERT";
inline constexpr const char* Flash = "X-CHIMEWELL-FLASH";
inline constexpr const char* Click = "X-CHIMEWELL-CLICK";
inline constexpr const char* PlaySound = "X-CHIMEWELL-PLAY-SOUND";
inline constexpr const char* Sound = "X-CHIMEWELL-SOUND";
inline constexpr const char* OpenFile = "X-CHIMEWELL-OPEN-FILE";
inline constexpr const char* Open = "X-CHIMEWELL-OPEN";
inline constexpr const char* Power = "X-CHIMEWELL-POWER";
inline constexpr const char* PowerAction = "X-CHIMEWELL-POWER-ACTION";
} // namespace ownProperty

// The program's weekdays (1 Monday .. 7 Sunday) and libical's (1 Sunday .. 7 Saturday).
inline int weekdayFromIcal(int icalDay) {
    return (icalDay + 5) % 7 + 1;
}
inline icalrecurrencetype_weekday weekdayToIcal(int day) {
    return static_cast<icalrecurrencetype_weekday>(day % 7 + 1);
}

// The program's own values travel percent-encoded: libical splits a property's value at its
// commas, and a path may hold them. Bytes outside `keep` (and the ASCII letters and digits)
// become %XX; with `keepText`, UTF-8 beyond ASCII is kept as it is, for the reader's sake.
std::string percentEncoded(std::string_view text, std::string_view keep, bool keepText);
// The bytes %XX stands for; anything else as it is.
std::string percentDecoded(std::string_view text);
