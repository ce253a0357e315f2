#pragma once

#include "base/Clock.h"

// Puts Qt into test mode (throwaway standard paths) and fixes the locale; each test calls it
// from initTestCase().
void setUpTestEnvironment();

// A clock at a local time in a named zone, e.g. clockAt("2025-06-15T09:30:00", "Asia/Shanghai").
FixedClock clockAt(const char *localTime, const char *zone = "Asia/Shanghai");
