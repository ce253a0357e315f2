// The mails the service writes, as a mail system reads them.
#include "ServiceProcess.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

// Asks a running service for registration codes and reads the mails back from the outbox folder in
// its data directory. outboxHeaders() turns each mail file into a map of headers, and the test
// checks their form, their time and that no two mails share an id.
class TestServiceMail : public QObject
{
    Q_OBJECT

private:
    // Every header of every mail in the outbox, one map per mail.
    static QList<QMultiHash<QString, QString>> outboxHeaders(const ServiceProcess &service)
    {
        const QDir outbox(service.dataDir() + QStringLiteral("/data/outbox"));
        QList<QMultiHash<QString, QString>> mails;
        for (const QString &name : outbox.entryList({QStringLiteral("*.eml")}, QDir::Files)) {
            QFile file(outbox.filePath(name));
            // A file that cannot be read is left out, which the caller notices as a missing mail
            // in its count.
            if (!file.open(QIODevice::ReadOnly))
                continue;
            const QByteArray text = file.readAll();
            // A multi-hash keeps repeated headers, so a doubled Date can be counted instead of
            // overwriting the first.
            QMultiHash<QString, QString> headers;
            // Headers end at the first empty line. Splitting at the line feed leaves a carriage
            // return on each line, which trimmed() removes from the value.
            for (const QByteArray &line : text.left(text.indexOf("\r\n\r\n")).split('\n')) {
                // Only the first colon separates name and value, so the colons in a time of day
                // stay in the value.
                const qsizetype colon = line.indexOf(':');
                if (colon > 0)
                    headers.insert(QString::fromUtf8(line.left(colon)),
                                   QString::fromUtf8(line.mid(colon + 1).trimmed()));
            }
            mails.append(headers);
        }
        return mails;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // A skip in initTestCase() skips every test of the class.
        if (engine::postgres())
            QSKIP("engine-independent; runs on SQLite");
    }

    void mailsCarryADateAndAnId()
    {
        ServiceProcess service;
        QVERIFY2(service.start(), qPrintable(service.output()));
        // The Date header has whole seconds. A mail written at 12:00:05.9 says 12:00:05, which
        // would seem earlier than a start at 12:00:05.4 without this second of slack.
        const QDateTime before = QDateTime::currentDateTimeUtc().addSecs(-1);
        for (const char *email : {"alice@example.com", "bob@example.com"})
            QCOMPARE(service.post("/auth/register/send-code",
                                  {{QStringLiteral("email"), QLatin1String(email)}})
                         .status,
                     200);
        QVERIFY(service.waitForMailQueue()); // written by the service's sender, after the answer
        const QDateTime after = QDateTime::currentDateTimeUtc().addSecs(1);

        const auto mails = outboxHeaders(service);
        QCOMPARE(mails.size(), 2);
        // This fixes the written form, with a two-digit day and UTC as +0000; the parsed value is
        // compared with the time window separately.
        static const QRegularExpression date(QStringLiteral(
            "^(Mon|Tue|Wed|Thu|Fri|Sat|Sun), \\d{2} (Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|"
            "Dec) \\d{4} \\d{2}:\\d{2}:\\d{2} \\+0000$"));
        static const QRegularExpression id(QStringLiteral("^<[0-9A-Za-z._-]+@localhost>$"));
        QSet<QString> ids;
        for (const auto &headers : mails) {
            // Counted first, because value() returns just one entry even when a header occurs
            // twice.
            QCOMPARE(headers.count(QStringLiteral("Date")), 1);
            const QString sent = headers.value(QStringLiteral("Date"));
            QVERIFY2(date.match(sent).hasMatch(), qPrintable(sent));
            const QDateTime when = QDateTime::fromString(sent, Qt::RFC2822Date);
            QVERIFY2(when.isValid() && when >= before && when <= after, qPrintable(sent));
            QCOMPARE(headers.count(QStringLiteral("Message-ID")), 1);
            const QString messageId = headers.value(QStringLiteral("Message-ID"));
            QVERIFY2(id.match(messageId).hasMatch(), qPrintable(messageId));
            ids.insert(messageId);
        }
        // A set drops duplicates, so two ids from two mails means that they differ.
        QCOMPARE(ids.size(), 2);
    }
};

QTEST_GUILESS_MAIN(TestServiceMail)
#include "tst_servicemail.moc"
