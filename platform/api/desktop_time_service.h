// The desktop's time service (org.freedesktop.timedate1), which may set the
// clock when the program itself may not. The kit provides it.
#pragma once

#include <cstdint>

class DesktopTimeService {
public:
    virtual ~DesktopTimeService() = default;

    // Sets the clock to the given microseconds since 1970 (UTC), without
    // asking the user; 1 when the service did it.
    virtual int SetRealtime(int64_t nMicroseconds) = 0;
};
