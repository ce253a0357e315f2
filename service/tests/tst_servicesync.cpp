// The cloud copy of the journal: push and pull as the program sends them, the newest version
// per date by its time, tombstones for deletions, and one account never seeing another's.
#include "ServiceProcess.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

using namespace std::chrono_literals;

namespace {

// Pushes hand-built JSON records to a running service and pulls them back, to pin down how
// versions of one day are merged. Most tests build a body with record() and push(), send it with
// pushed() and compare what pulled() returns, often shortened by notes(). The rules under test are
// that the later time wins, that a record without a time counts as made now, that the later push
// wins a tie, and that a deletion is remembered with its time. Each test gets its own database and
// process with two accounts, so that effects on the other account can be seen.
QByteArray record(const char *date, int score, const char *note, const char *updatedAt = nullptr,
                  bool deleted = false)
{
    // The text is pasted in without escaping, so a note with a quote or a line break must be
    // passed already escaped for JSON. A live record carries two fixed tags and a deleted one
    // none; a test that needs other tags writes its record by hand.
    QByteArray out = QByteArray("{\"entryDate\":\"") + date +
                     "\",\"score\":" + QByteArray::number(score) + ",\"note\":\"" + note +
                     "\",\"tagNames\":[" + (deleted ? "" : "\"工作\",\"睡眠\"") +
                     "],\"deleted\":" + (deleted ? "true" : "false");
    // Without a time the field is left out altogether, not sent as null or empty; that is the case
    // in which the service dates the record itself.
    if (updatedAt)
        out += QByteArray(",\"updatedAt\":\"") + updatedAt + '"';
    return out + '}';
}

// Wraps the records in the body of a push, in the order given, which matters when one date appears
// twice. No records give {"entries":[]}.
QByteArray push(std::initializer_list<QByteArray> records)
{
    QByteArray out = "{\"entries\":[";
    bool first = true;
    for (const QByteArray &r : records) {
        out += first ? "" : ",";
        out += r;
        first = false;
    }
    return out + "]}";
}

} // namespace

class TestServiceSync : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestDatabase> m_database;
    std::unique_ptr<ServiceProcess> m_service;
    QString m_alice;
    QString m_bob;

    QJsonArray pulled(const QString &token)
    {
        const HttpAnswer answer = m_service->call("POST", "/sync/pull", "{}", token);
        // The lambda lets QCOMPARE return from a void function. A failed pull is recorded there,
        // so the empty array that may follow can't pass for an empty journal.
        [&] { QCOMPARE(answer.status, 200); }();
        return answer.data()[QLatin1String("entries")].toArray();
    }
    // Returns only the status. Callers that ignore it rely on the pull that follows to show
    // whether the push took effect.
    int pushed(const QByteArray &body, const QString &token)
    {
        return m_service->call("POST", "/sync/push", body, token).status;
    }
    // Turns entries into "date=note" strings in the order received, so one comparison covers the
    // dates, the notes, their order and that nothing else is there.
    static QStringList notes(const QJsonArray &entries)
    {
        QStringList out;
        for (const QJsonValue &e : entries)
            out << e[QLatin1String("entryDate")].toString() + u'=' +
                       e[QLatin1String("note")].toString();
        return out;
    }

private Q_SLOTS:
    void init()
    {
        m_database = std::make_unique<TestDatabase>();
        AURELO_REQUIRE_DATABASE(*m_database);
        m_service = std::make_unique<ServiceProcess>(m_database->url());
        QVERIFY2(m_service->start(), qPrintable(m_service->output()));
        m_alice = ServiceProcess::accessToken(m_service->registerAccount(
            QStringLiteral("alice@example.com"), QStringLiteral("password-a")));
        m_bob = ServiceProcess::accessToken(m_service->registerAccount(
            QStringLiteral("bob@example.com"), QStringLiteral("password-b"), "10.0.0.2"));
        // Stops here if either registration failed; with an empty token the later requests would
        // fail with 401 and hide the cause.
        QVERIFY(!m_alice.isEmpty() && !m_bob.isEmpty());
    }

    void cleanup()
    {
        // The process goes first, while its database still exists.
        m_service.reset();
        m_database.reset();
    }

    void pullsWhatWasPushedInDateOrder()
    {
        QCOMPARE(pulled(m_alice).size(), 0);
        // Sent as March, January, February and expected back by date, so the order can't come from
        // the order of the push.
        QCOMPARE(
            pushed(push({record("2025-03-02", 9, "最好的一天"), record("2025-01-15", 2, "糟糕"),
                         record("2025-02-01", 5, "引号\\\"和\\n换行")}),
                   m_alice),
            200);
        const QJsonArray entries = pulled(m_alice);
        // The note of 1 February was sent with JSON escapes for a quote and a line break; here it
        // must hold the characters themselves.
        QCOMPARE(notes(entries), (QStringList{QStringLiteral("2025-01-15=糟糕"),
                                              QStringLiteral("2025-02-01=引号\"和\n换行"),
                                              QStringLiteral("2025-03-02=最好的一天")}));
        const QJsonObject first = entries[0].toObject();
        QCOMPARE(first[QLatin1String("score")].toInt(), 2);
        QCOMPARE(first[QLatin1String("tagNames")].toArray(),
                 (QJsonArray{QStringLiteral("工作"), QStringLiteral("睡眠")}));
        // No time was pushed, so this one was set by the service. The trailing Z shows it is given
        // in UTC.
        QVERIFY(first[QLatin1String("updatedAt")].toString().endsWith(u'Z'));
        // Deleted days are left out of a pull, so its entries carry no such flag.
        QVERIFY(!first.contains(QLatin1String("deleted")));
    }

    void aDeletionRemovesTheDay()
    {
        pushed(push({record("2025-01-01", 6, "a"), record("2025-01-02", 7, "b")}), m_alice);
        // This deletion has no time, so it counts as made now and beats the entry, which was dated
        // by the service a moment earlier.
        QCOMPARE(pushed(push({record("2025-01-01", 0, "", nullptr, true)}), m_alice), 200);
        QCOMPARE(notes(pulled(m_alice)), QStringList{QStringLiteral("2025-01-02=b")});
    }

    // Two machines on one account: each pushes its copy with the entry's time.
    void theNewerEditWinsInEitherOrder_data()
    {
        QTest::addColumn<bool>("staleFirst");
        QTest::newRow("stale copy first") << true;
        QTest::newRow("stale copy last") << false;
    }
    void theNewerEditWinsInEitherOrder()
    {
        QFETCH(bool, staleFirst);
        // The fresh copy is thirteen hours newer: 10:00 on 2 April against 21:00 on 1 April. Both
        // orders of pushing must end with it, so the times decide and not the arrival.
        const QByteArray fresh =
            push({record("2025-04-01", 8, "A 改过", "2025-04-02T10:00:00.000Z")});
        const QByteArray stale =
            push({record("2025-04-01", 3, "B 旧的", "2025-04-01T21:00:00.000Z")});
        pushed(staleFirst ? stale : fresh, m_alice);
        pushed(staleFirst ? fresh : stale, m_alice);
        QCOMPARE(notes(pulled(m_alice)), QStringList{QStringLiteral("2025-04-01=A 改过")});
    }

    void aDeletedDayDoesNotComeBackFromAStaleCopy()
    {
        // The times in play are 1 May 20:00 for the entry, 3 May 08:00 for the deletion and 4 May
        // 08:00 for the new edit. The second push of the 1 May version is older than the deletion
        // and must lose to it, which works only if the deletion is kept with its time instead of
        // the row just vanishing.
        pushed(push({record("2025-05-01", 6, "原来的", "2025-05-01T20:00:00.000Z")}), m_alice);
        // A deletes it later ...
        QCOMPARE(
            pushed(push({record("2025-05-01", 0, "", "2025-05-03T08:00:00.000Z", true)}), m_alice),
            200);
        // ... B still has the day as it was and pushes it.
        pushed(push({record("2025-05-01", 6, "原来的", "2025-05-01T20:00:00.000Z")}), m_alice);
        QCOMPARE(pulled(m_alice).size(), 0);
        // An edit made after the deletion brings it back.
        pushed(push({record("2025-05-01", 7, "重新记", "2025-05-04T08:00:00.000Z")}), m_alice);
        // 4 May is later than the deletion of 3 May, so a deleted day is not closed for good.
        QCOMPARE(notes(pulled(m_alice)), QStringList{QStringLiteral("2025-05-01=重新记")});
    }

    void aDeletionMayCarryItsOwnTime()
    {
        pushed(push({record("2025-05-01", 6, "原来的", "2025-05-01T20:00:00.000Z")}), m_alice);
        // Written by hand because record() can only send updatedAt. The deletion carries deletedAt
        // instead, four hours after the entry's own time.
        QCOMPARE(pushed("{\"entries\":[{\"entryDate\":\"2025-05-01\",\"score\":0,\"note\":\"\","
                        "\"tagNames\":[],"
                        "\"deleted\":true,\"deletedAt\":\"2025-05-02T00:00:00Z\"}]}",
                        m_alice),
                 200);
        QCOMPARE(pulled(m_alice).size(), 0);
    }

    void aRecordWithoutATimeWinsAsTheNewest()
    {
        pushed(push({record("2025-06-01", 8, "带时间", "2025-06-01T12:00:00.000Z")}), m_alice);
        // The first version is dated June 2025; this one has no time, so it gets the service's
        // present time, which is later.
        pushed(push({record("2025-06-01", 4, "旧程序")}), m_alice);
        QCOMPARE(notes(pulled(m_alice)), QStringList{QStringLiteral("2025-06-01=旧程序")});
        // A time ahead of the service's clock counts as now, not as the far future.
        pushed(push({record("2025-06-02", 5, "未来", "2999-01-01T00:00:00.000Z")}), m_alice);
        // The entry pushed as 2999 was cut back to the present. One second on, a record without a
        // time is strictly newer and replaces it; had 2999 been kept, no ordinary edit could ever
        // win against it.
        m_service->advanceClock(1s);
        pushed(push({record("2025-06-02", 6, "之后")}), m_alice);
        // The journal also holds 1 June from the first half of the test, so only the last entry is
        // compared.
        QCOMPARE(notes(pulled(m_alice)).last(), QStringLiteral("2025-06-02=之后"));
    }

    void theSameDateTwiceInOnePushKeepsTheNewer()
    {
        // The two dates test two rules. For 1 July the newer version comes first in the list and
        // must survive the older one after it. For 2 July neither has a time, so the later one in
        // the list wins.
        pushed(push({record("2025-07-01", 8, "新", "2025-07-02T00:00:00.000Z"),
                     record("2025-07-01", 2, "旧", "2025-07-01T00:00:00.000Z"),
                     record("2025-07-02", 2, "先"), record("2025-07-02", 3, "后")}),
               m_alice);
        QCOMPARE(notes(pulled(m_alice)),
                 (QStringList{QStringLiteral("2025-07-01=新"), QStringLiteral("2025-07-02=后")}));
    }

    void theTimeComesBackAsPushed_data()
    {
        QTest::addColumn<QByteArray>("pushedAt");
        QTest::addColumn<QString>("pulledAt");
        // A time comes back with three decimals however many were sent: none becomes .000 and .5
        // becomes .500. The rows all lie in the past, since a time ahead of the service's clock
        // would be cut back and not returned as sent.
        QTest::newRow("milliseconds")
            << QByteArray("2024-02-29T23:59:58.987Z") << QStringLiteral("2024-02-29T23:59:58.987Z");
        QTest::newRow("whole seconds")
            << QByteArray("1999-12-31T01:02:03Z") << QStringLiteral("1999-12-31T01:02:03.000Z");
        QTest::newRow("tenths") << QByteArray("2025-06-01T12:00:00.5Z")
                                << QStringLiteral("2025-06-01T12:00:00.500Z");
    }
    void theTimeComesBackAsPushed()
    {
        QFETCH(QByteArray, pushedAt);
        QFETCH(QString, pulledAt);
        QCOMPARE(pushed(push({record("2025-07-20", 5, "x", pushedAt.constData())}), m_alice), 200);
        const QJsonArray entries = pulled(m_alice);
        QCOMPARE(entries.size(), 1);
        QCOMPARE(entries[0][QLatin1String("updatedAt")].toString(), pulledAt);
    }

    // At equal times the later push wins, whatever it changes; the same version again keeps it.
    void anEditAtTheSameTimeReplacesTheKeptOne_data()
    {
        QTest::addColumn<QByteArray>("first");
        QTest::addColumn<QByteArray>("second");
        const char *at = "2025-07-10T08:00:00.000Z";
        // Every version in the rows has this date and the same time, so nothing but the order of
        // the pushes can decide between them.
        const QByteArray kept = record("2025-07-10", 5, "先写的", at);
        const QByteArray deleted = record("2025-07-10", 0, "", at, true);
        QTest::newRow("note") << kept << record("2025-07-10", 5, "又改了", at);
        QTest::newRow("score") << kept << record("2025-07-10", 9, "先写的", at);
        // Written out by hand because record() has fixed tags. Score and note equal those of the
        // kept version, so the tags are the only change.
        QTest::newRow("tags") << kept
                              << QByteArray("{\"entryDate\":\"2025-07-10\",\"score\":5,"
                                            "\"note\":\"先写的\",\"tagNames\":[\"散步\"],"
                                            "\"deleted\":false,\"updatedAt\":\"") +
                                     at + "\"}";
        // The tie rule holds in both directions: a deletion replaces an entry of the same time,
        // and an entry replaces such a deletion.
        QTest::newRow("deleted") << kept << deleted;
        QTest::newRow("back again") << deleted << kept;
        QTest::newRow("the same again") << kept << kept;
    }
    void anEditAtTheSameTimeReplacesTheKeptOne()
    {
        QFETCH(QByteArray, first);
        QFETCH(QByteArray, second);
        QCOMPARE(pushed(push({first}), m_alice), 200);
        QCOMPARE(pushed(push({second}), m_alice), 200);
        // Bob's journal holds only the second version.
        QCOMPARE(pushed(push({second}), m_bob), 200);
        // Bob's journal shows what the second version looks like alone, so comparing the arrays
        // checks every field without listing them. In the row that ends with a deletion both are
        // empty.
        QCOMPARE(pulled(m_alice), pulled(m_bob));
    }

    // Rows stored before each kept its answer text: pulled the same, with or without the text.
    void rowsWithoutTheirAnswerTextArePulledTheSame()
    {
        const QByteArray early = record("2025-10-01", 4, "早", "2025-10-01T09:00:00.000Z");
        const QByteArray late =
            record("2025-10-02", 7, "引号\\\"和\\n换行", "2025-10-02T09:00:00.000Z");
        QCOMPARE(pushed(push({early, late}), m_alice), 200);
        // The raw body is kept, not the parsed entries: the comparisons below are byte for byte,
        // so the order of the fields and the escaping must match as well.
        const QByteArray stored = m_service->call("POST", "/sync/pull", "{}", m_alice).body;
        // Makes sure the reference really holds both entries; an error or an empty journal would
        // otherwise equal itself in every later comparison.
        QCOMPARE(QJsonDocument::fromJson(stored)[QLatin1String("data")][QLatin1String("entries")]
                     .toArray()
                     .size(),
                 2);

        QString problem;
        // Clears the text of both rows, so the next pull has to build the whole answer from the
        // other columns.
        QVERIFY2(m_service->runSql("UPDATE journal_entries SET entry_json = NULL", &problem),
                 qPrintable(problem));
        QCOMPARE(m_service->call("POST", "/sync/pull", "{}", m_alice).body, stored);
        // The next push of the same version writes its text again, one row at a time.
        QCOMPARE(pushed(push({early}), m_alice), 200);
        // Now one row has its text again and the other doesn't, so a single answer mixes both ways
        // of producing an entry.
        QCOMPARE(m_service->call("POST", "/sync/pull", "{}", m_alice).body, stored);
        QCOMPARE(pushed(push({late}), m_alice), 200);
        QCOMPARE(m_service->call("POST", "/sync/pull", "{}", m_alice).body, stored);
    }

    void aYearOfDaysTravelsWhole()
    {
        QByteArray body = "{\"entries\":[";
        QDate day(2024, 1, 1);
        // 2024 is a leap year, so 366 steps from 1 January end on 31 December, which the last
        // entry is checked against. The scores run from 1 to 10 and start over.
        for (int i = 0; i < 366; ++i, day = day.addDays(1)) {
            body += i ? "," : "";
            body += record(day.toString(Qt::ISODate).toLatin1().constData(), 1 + i % 10, "今天");
        }
        body += "]}";
        QCOMPARE(pushed(body, m_alice), 200);
        const QJsonArray entries = pulled(m_alice);
        QCOMPARE(entries.size(), 366);
        QCOMPARE(entries.last()[QLatin1String("entryDate")].toString(),
                 QStringLiteral("2024-12-31"));
    }

    void oneAccountNeverSeesAnother()
    {
        pushed(push({record("2025-08-01", 6, "alice 的")}), m_alice);
        QCOMPARE(pulled(m_bob).size(), 0);
        // Bob pushing the same date, or deleting it, touches only his own journal.
        pushed(push({record("2025-08-01", 2, "bob 的")}), m_bob);
        // Bob's journal ends up empty while Alice's entry for the same date stays, so a deletion
        // is matched by account as well as by date.
        pushed(push({record("2025-08-01", 0, "", nullptr, true)}), m_bob);
        QCOMPARE(notes(pulled(m_alice)), QStringList{QStringLiteral("2025-08-01=alice 的")});
        QCOMPARE(pulled(m_bob).size(), 0);
        // Bob deleting his account leaves Alice's.
        QCOMPARE(m_service->call("DELETE", "/account", {}, m_bob).status, 200);
        QCOMPARE(notes(pulled(m_alice)), QStringList{QStringLiteral("2025-08-01=alice 的")});
        QCOMPARE(m_service->call("POST", "/sync/pull", "{}", m_bob).status, 401);
    }

    void everyTokenRowWantsALiveToken_data()
    {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QByteArray>("path");
        QTest::addColumn<QString>("token");
        const struct
        {
            // No test data creates a bottle b-1. The paths that name it must still answer 401, so
            // the token is checked before the bottle is looked up.
            const char *method;
            const char *path;
        } rows[] = {{"POST", "/sync/push"},
                    {"POST", "/sync/pull"},
                    {"DELETE", "/account"},
                    {"POST", "/insights/generate?period=week"},
                    {"POST", "/chat"},
                    {"GET", "/chat/history"},
                    {"DELETE", "/chat/history"},
                    {"GET", "/bottles/random"},
                    {"POST", "/bottles"},
                    {"POST", "/bottles/b-1/like"},
                    {"GET", "/bottles/b-1/comments"},
                    {"POST", "/bottles/b-1/comments"},
                    {"GET", "/notifications"},
                    {"POST", "/report"}};
        for (const auto &row : rows) {
            // Each of the 14 endpoints is tried with no token, an invented one and a value naming
            // another scheme, which makes 42 rows. Method, path and token together give each row
            // its own name.
            for (const char *token : {"", "made-up-token", "Basic abc"}) {
                QTest::addRow("%s %s [%s]", row.method, row.path, token)
                    << QByteArray(row.method) << QByteArray(row.path) << QString::fromLatin1(token);
            }
        }
    }
    void everyTokenRowWantsALiveToken()
    {
        QFETCH(QByteArray, method);
        QFETCH(QByteArray, path);
        QFETCH(QString, token);
        // The same push body goes to every endpoint, whatever it expects, since the refusal must
        // not depend on the body.
        const HttpAnswer answer =
            m_service->call(method, path, push({record("2025-09-01", 5, "x")}), token);
        QCOMPARE(answer.status, 401);
        // Compared with a JSON false and not read with toBool(), which would also take a missing
        // field for false.
        QCOMPARE(answer.envelope()[QLatin1String("success")], QJsonValue(false));
        QVERIFY(!answer.error().isEmpty());
        // Matters most for the push rows: a refused request must not have stored its entry. The
        // pull uses Alice's valid token.
        QCOMPARE(pulled(m_alice).size(), 0);
    }
};

QTEST_GUILESS_MAIN(TestServiceSync)
#include "tst_servicesync.moc"
