#pragma once
// The name of the system's time zone, as the IANA database names it ("Europe/Berlin").

#include <string>

// From TZ when it names a zone, else /etc/timezone, else the link /etc/localtime; "UTC"
// when none of them says.
std::string systemZoneName();
