/*
 * Puts Qt in test mode with a Chinese default locale, and makes fixed clocks from C strings.
 */
#include "TestSetup.h"

#include <QLocale>
#include <QStandardPaths>

void setUpTestEnvironment()
{
    QStandardPaths::setTestModeEnabled(true);
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
}

FixedClock clockAt(const char *localTime, const char *zone)
{
    return FixedClock::at(QString::fromLatin1(localTime), QByteArray(zone));
}
