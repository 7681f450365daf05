// SPDX-License-Identifier: GPL-3.0-or-later
// The clock query's program-wide end flag.
#include "monitor/abfrage_fertig.h"

uint16_t bAbfrageFertig = 0;
