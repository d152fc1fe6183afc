#include "core/SideTables.h"

#include <algorithm>
#include <cassert>

// Built once on the first call, in the order SideTableIndex names, so its enumerators give each
// table's position.
const std::vector<SideTable>& sideTables() {
    static const std::vector<SideTable> tables{
        {"calendar_uids", {{"UID", SideType::Text, CalendarUidLength, true, true}}, true},
        {PendingAlertsTable, {{"OCCURRENCE", SideType::Text, 64, true, false}}, true},
    };
    return tables;
}

std::size_t sideTableIndex(const std::string& name) {
    const std::vector<SideTable>& tables = sideTables();
    // Looks up by exact name.
    const auto at = std::ranges::find(tables, name, &SideTable::name);
    assert(at != tables.end());
    return static_cast<std::size_t>(at - tables.begin());
}
