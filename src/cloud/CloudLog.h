#pragma once

#include <QLoggingCategory>

// The cloud layer's one line on standard error when the service hands over something it cannot
// use. Never a token, a password or a note.
Q_DECLARE_LOGGING_CATEGORY(lcCloud)
