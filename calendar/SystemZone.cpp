/*
 * Finds the system's zone name by trying, in order, the TZ variable, the first line of
 * /etc/timezone and the target of the /etc/localtime link. It falls back to "UTC", and any path is
 * cut down to its zone part.
 */
#include "calendar/SystemZone.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

// The part of a path after ".../zoneinfo/", or empty.
std::string zoneOfPath(const std::string& path) {
    const std::string marker = "zoneinfo/";
    // rfind takes the last marker, so "/usr/share/zoneinfo/Europe/Berlin" gives "Europe/Berlin".
    const std::size_t at = path.rfind(marker);
    return at == std::string::npos ? std::string() : path.substr(at + marker.size());
}

} // namespace

std::string systemZoneName() {
    if (const char* tz = std::getenv("TZ"); tz && *tz) {
        std::string name = tz[0] == ':' ? tz + 1 : tz;
        // An absolute path without "zoneinfo/" becomes empty, so the next source is tried.
        if (!name.empty() && name[0] == '/')
            name = zoneOfPath(name);
        if (!name.empty())
            return name;
    }
    std::ifstream file("/etc/timezone");
    std::string name;
    if (file && std::getline(file, name) && !name.empty())
        return name;
    std::error_code ec;
    const std::filesystem::path target = std::filesystem::read_symlink("/etc/localtime", ec);
    if (!ec)
        if (std::string zone = zoneOfPath(target.string()); !zone.empty())
            return zone;
    return "UTC";
}
