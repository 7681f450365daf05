// SPDX-License-Identifier: GPL-3.0-or-later
// The clock query's program-wide end flag: cleared when a query starts, set
// by the hooks of the query's two links, read by the query's wait loop.
#pragma once

#include <cstdint>

extern uint16_t bAbfrageFertig;
