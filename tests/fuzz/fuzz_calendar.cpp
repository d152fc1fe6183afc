// Any bytes as a calendar file to import.
#include "tests/fuzz/CalendarRoundTrip.h"
#include "tests/fuzz/FuzzFolder.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    if (const std::string failure = calendar_round_trip::failure(text); !failure.empty())
        fuzzFailure(failure);
    return 0;
}
