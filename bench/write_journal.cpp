// Writes the benchmarks' journal of DAYS days ending today as a stored mood envelope, for the
// start-up benchmark's large data folder.
// Usage: aurelo_write_journal DAYS FILE
#include "JournalFixture.h"

#include <QCoreApplication>
#include <QDate>
#include <QSaveFile>

#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    const int days = arguments.size() == 3 ? arguments.at(1).toInt() : 0;
    if (days <= 0) {
        std::fputs("usage: aurelo_write_journal DAYS FILE\n", stderr);
        return 2;
    }
    QSaveFile file(arguments.at(2));
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(makeEnvelope(days, QDate::currentDate())) < 0 || !file.commit()) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(arguments.at(2)));
        return 1;
    }
    return 0;
}
