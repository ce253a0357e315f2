#pragma once

#include <QByteArray>
#include <QString>

// Compares `actual` byte for byte with tests/data/golden/<name>. On a mismatch it writes the
// actual text beside the build's test output, prints a diff and returns false.
bool matchesGolden(const QString &name, const QByteArray &actual);

// The bytes of tests/data/<path>.
QByteArray testData(const QString &path);

#define QCOMPARE_GOLDEN(name, actual) QVERIFY2(matchesGolden(name, actual), "differs from golden")
