#include "core/SideTables.h"

const std::vector<SideTable>& sideTables() {
    static const std::vector<SideTable> tables{
        {"calendar_uids", {{"UID", SideType::Text, CalendarUidLength, true, true}}, true},
    };
    return tables;
}
