// The desktop's time service over the system bus: org.freedesktop.timedate1
// SetTime, absolute, not interactive (no password prompt).
#pragma once

#include "platform/api/desktop_time_service.h"

class DbusTimeService : public DesktopTimeService {
public:
    int SetRealtime(int64_t nMicroseconds) override;
};
