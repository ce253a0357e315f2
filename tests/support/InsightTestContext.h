#pragma once

#include "support/FakeServiceContext.h"

// The fake service's composition root for the insight card's tests.
struct InsightTestContext : FakeServiceContext
{
    InsightTestContext()
        : FakeServiceContext(QStringLiteral("sun@example.com"))
    { }
};
