#include "OneDecimal.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

QString oneDecimal(double value)
{
    // glibc prints a double's exact decimal expansion, so the digits after the first decimal
    // tell whether the value lies below, on or above the halfway point.
    const bool negative = std::signbit(value);
    char digits[400];
    std::snprintf(digits, sizeof digits, "%.340f", std::fabs(value));
    const char *point = digits;
    while (*point != '.')
        ++point;
    long long tenths = std::atoll(digits) * 10 + (point[1] - '0');
    const char *rest = point + 2;
    const bool roundUp = *rest >= '5';
    if (roundUp)
        ++tenths;
    const QString sign = negative && tenths != 0 ? QStringLiteral("-") : QString();
    return sign + QStringLiteral("%1.%2").arg(tenths / 10).arg(tenths % 10);
}

QString oneDecimalOrDash(std::optional<double> value)
{
    return value ? oneDecimal(*value) : QStringLiteral("–");
}

int roundHalfUp(double value)
{
    return static_cast<int>(std::floor(value + 0.5));
}
