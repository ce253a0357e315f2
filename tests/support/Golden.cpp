/*
 * Reads test files from the source data folder and compares produced text with a stored golden
 * file. A missing data file ends the run, whereas a missing golden counts as empty, so new text
 * fails the comparison and is written out, ready to be inspected.
 */
#include "Golden.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QtDebug>

QByteArray testData(const QString &path)
{
    QFile file(QStringLiteral(AURELO_TEST_DATA) + u'/' + path);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing test data %s", qPrintable(path));
    return file.readAll();
}

bool matchesGolden(const QString &name, const QByteArray &actual)
{
    const QString goldenPath = QStringLiteral(AURELO_TEST_DATA) + u"/golden/" + name;
    QFile golden(goldenPath);
    const QByteArray expected = golden.open(QIODevice::ReadOnly) ? golden.readAll() : QByteArray();
    if (expected == actual)
        return true;

    const QString outDir = QStringLiteral(AURELO_TEST_OUTPUT);
    QDir().mkpath(outDir);
    const QString actualPath = outDir + u'/' + name;
    QFile out(actualPath);
    if (out.open(QIODevice::WriteOnly))
        out.write(actual);
    // Closing flushes the text to disk; diff, a separate process, could otherwise read a partial
    // file.
    out.close();
    QProcess diff;
    diff.start(QStringLiteral("diff"), {QStringLiteral("-u"), goldenPath, actualPath});
    diff.waitForFinished();
    qWarning().noquote() << "golden" << name << "differs; actual text at" << actualPath << '\n'
                         << QString::fromUtf8(diff.readAllStandardOutput());
    return false;
}
