#include "core/ZoneRules.h"
#include "tests/support/FakeClock.h"
#include "tests/support/ZoneScope.h"

#include <gtest/gtest.h>

using namespace std::chrono;

namespace {

UtcInstant Utc(int y, int mo, int d, int h, int mi = 0) {
    return UtcInstant{makeMoment(y, mo, d, h, mi).time_since_epoch()};
}

} // namespace

// The local zone described by its yearly changes gives the zone's own offsets in later years
// too, also where the change falls in the fourth or fifth week of a month.
TEST(ZoneRules, TheLocalZoneAsYearlyChangesMatchesTheZoneForYears) {
    for (const char* name : {"Europe/Berlin", "America/New_York", "Australia/Sydney", "Asia/Tokyo",
                             "America/Sao_Paulo"}) {
        SCOPED_TRACE(name);
        ZoneScope zone(name);
        const FakeClock clock = FakeClock::inZone(Utc(2026, 12, 9, 8));
        const ZoneRules rules = localZoneRules(clock, clock.now().utc);
        const TimeZoneSpan span = rules.span(2026, 2032);
        for (UtcInstant t = Utc(2027, 1, 1, 0); t < Utc(2032, 12, 31, 0); t += hours{5})
            ASSERT_EQ(span.toLocal(t), clock.localMoment(t)) << t.time_since_epoch().count();
    }
}

TEST(ZoneRules, ChangeDatesFallOnTheirWeekOfTheMonth) {
    const struct {
        YearlyChange change;
        int year;
        Moment date;
    } cases[] = {
        {{3, -1, 7}, 2026, makeMoment(2026, 3, 29)}, // last Sunday of March
        {{3, -1, 7}, 2027, makeMoment(2027, 3, 28)},
        {{3, 2, 7}, 2026, makeMoment(2026, 3, 8)},   // second Sunday
        {{11, 1, 7}, 2026, makeMoment(2026, 11, 1)}, // first Sunday, the 1st itself
        {{2, 5, 1}, 2028, makeMoment(2028, 2, 28)},  // no fifth Monday: the last
        {{2, -1, 2}, 2028, makeMoment(2028, 2, 29)}, // leap day
    };
    for (const auto& c : cases)
        EXPECT_EQ(changeDate(c.change, c.year), c.date);
}
