#pragma once

#include "support/FakeServiceContext.h"

// The fake service's composition root for the drift-bottle tests.
struct BottleTestContext : FakeServiceContext
{
    BottleTestContext()
        : FakeServiceContext(QStringLiteral("sea@example.com"))
    { }
};
