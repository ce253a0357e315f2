// The cloud copy of the journal: push and pull as the program sends them, the newest version
// per date by its time, tombstones for deletions, pulls of what changed after a cursor, records
// refused one by one, and one account never seeing another's.
#include "ServiceProcess.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>
#include <QTest>

#include <atomic>
#include <thread>

using namespace std::chrono_literals;

namespace {

// Builds one record as JSON text by plain concatenation, with no escaping. A caller whose text
// holds a quote or a line break must pass it already escaped for JSON: the C++ literal `\\\"`
// arrives here as `\"`. A live record carries the same two tags whatever the caller passes, and a
// deleted one an empty list, so a test about tags has to write its record by hand.
QByteArray record(const char *date, int score, const char *note, const char *updatedAt = nullptr,
                  bool deleted = false)
{
    QByteArray out = QByteArray("{\"entryDate\":\"") + date +
                     "\",\"score\":" + QByteArray::number(score) + ",\"note\":\"" + note +
                     "\",\"tagNames\":[" + (deleted ? "" : "\"工作\",\"睡眠\"") +
                     "],\"deleted\":" + (deleted ? "true" : "false");
    // With no time given the key is left out altogether, neither null nor empty. Tests rely on
    // this to stand for a program that sends no times.
    if (updatedAt)
        out += QByteArray(",\"updatedAt\":\"") + updatedAt + '"';
    return out + '}';
}

// Wraps finished records in the body of a push. The records are pasted in as they are, so
// hand-written ones can be mixed with those from record(), and an empty list gives
// `{"entries":[]}`.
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

// Each test function, and each row of a data-driven one, runs against its own database and service
// process with two accounts just registered. Nothing carries over from one test to the next, so
// dates may be used again freely and a new journal can be taken as empty.
class TestServiceSync : public QObject
{
    Q_OBJECT

private:
    // Declared before the service that runs on it, so that it also outlives the service if the
    // members are destroyed without cleanup() having run.
    std::unique_ptr<TestDatabase> m_database;
    std::unique_ptr<ServiceProcess> m_service;
    // Access tokens of the two accounts, replaced by init(). Alice is the one most tests act as;
    // Bob is there to show that her journal and his stay apart, or to give a journal to compare
    // with hers.
    QString m_alice;
    QString m_bob;

    // Pulls without a cursor, which asks for the whole journal, and returns its entries alone.
    // Deletions don't show up here except as days that are gone.
    QJsonArray pulled(const QString &token)
    {
        const HttpAnswer answer = m_service->call("POST", "/sync/pull", "{}", token);
        // QCOMPARE leaves the enclosing function with a bare `return;`, which a function returning
        // a value can't have, so it sits in a lambda of its own. A mismatch marks the test as
        // failed, but control goes on to the next line and the caller still gets an array.
        [&] { QCOMPARE(answer.status, 200); }();
        return answer.data()[QLatin1String("entries")].toArray();
    }
    // Returns the status alone. Where a test ignores it, the pull that follows is what shows
    // whether the push was taken; a test that needs the list of refused records has to use call()
    // itself.
    int pushed(const QByteArray &body, const QString &token)
    {
        return m_service->call("POST", "/sync/push", body, token).status;
    }
    // The answer of a pull after `cursor`.
    QJsonObject pulledAfter(qint64 cursor, const QString &token)
    {
        const HttpAnswer answer = m_service->call(
            "POST", "/sync/pull", "{\"cursor\":" + QByteArray::number(cursor) + '}', token);
        // In a lambda for the same reason as in pulled(): the failure is recorded and the answer
        // is still returned.
        [&] { QCOMPARE(answer.status, 200); }();
        return answer.data();
    }
    // JSON numbers are read as doubles, which hold whole numbers exactly up to 2^53. An answer
    // without a cursor gives -1, which no check for a positive or a grown cursor can mistake for a
    // real one.
    static qint64 cursorOf(const QJsonObject &pulled)
    {
        return qint64(pulled[QLatin1String("cursor")].toDouble(-1));
    }
    // Reads where the journal's sequence stands by pulling everything and dropping the entries.
    // Tests call it before and after a push to see how many numbers the push used.
    qint64 cursorNow(const QString &token)
    {
        return cursorOf(m_service->call("POST", "/sync/pull", "{}", token).data());
    }
    // Takes both shapes in which answers name days: plain strings, as in `deletedDates`, and
    // objects with an `entryDate`, as in `entries` and `refused`.
    static QStringList dates(const QJsonArray &values)
    {
        QStringList out;
        for (const QJsonValue &v : values)
            out << (v.isString() ? v.toString() : v[QLatin1String("entryDate")].toString());
        return out;
    }
    // Folds each entry into "date=note", for example "2025-01-02=b", so that one comparison of
    // lists checks which days are there, their order and which version of each was kept.
    static QStringList notes(const QJsonArray &entries)
    {
        QStringList out;
        for (const QJsonValue &e : entries)
            out << e[QLatin1String("entryDate")].toString() + u'=' +
                       e[QLatin1String("note")].toString();
        return out;
    }

private Q_SLOTS:
    // Qt Test calls this before every test function and every data row. The order matters: the
    // service is started on the database's URL, and the accounts can be registered only once it is
    // running.
    void init()
    {
        m_database = std::make_unique<TestDatabase>();
        AURELO_REQUIRE_DATABASE(*m_database);
        m_service = std::make_unique<ServiceProcess>(m_database->url());
        // When the service doesn't start, its own output becomes the failure message, as nothing
        // else in this process would tell why.
        QVERIFY2(m_service->start(), qPrintable(m_service->output()));
        m_alice = ServiceProcess::accessToken(m_service->registerAccount(
            QStringLiteral("alice@example.com"), QStringLiteral("password-a")));
        m_bob = ServiceProcess::accessToken(m_service->registerAccount(
            QStringLiteral("bob@example.com"), QStringLiteral("password-b"), "10.0.0.2"));
        // A registration that failed would leave an empty token, and later calls would be answered
        // 401 far from the cause. It is caught here instead.
        QVERIFY(!m_alice.isEmpty() && !m_bob.isEmpty());
    }

    void cleanup()
    {
        // The service goes before the database it was started on; the other way round it would
        // still be running while its database is taken away.
        m_service.reset();
        m_database.reset();
    }

    // The three days are pushed out of order, March, January, February, so the sorted answer can't
    // come from the order of arrival. The February note is sent with JSON escapes and is expected
    // back as a real quote and a real line break.
    void pullsWhatWasPushedInDateOrder()
    {
        QCOMPARE(pulled(m_alice).size(), 0);
        QCOMPARE(
            pushed(push({record("2025-03-02", 9, "最好的一天"), record("2025-01-15", 2, "糟糕"),
                         record("2025-02-01", 5, "引号\\\"和\\n换行")}),
                   m_alice),
            200);
        const QJsonArray entries = pulled(m_alice);
        QCOMPARE(notes(entries), (QStringList{QStringLiteral("2025-01-15=糟糕"),
                                              QStringLiteral("2025-02-01=引号\"和\n换行"),
                                              QStringLiteral("2025-03-02=最好的一天")}));
        // The January record, second in the push, now comes first, which is why its score of 2 is
        // expected here.
        const QJsonObject first = entries[0].toObject();
        QCOMPARE(first[QLatin1String("score")].toInt(), 2);
        QCOMPARE(first[QLatin1String("tagNames")].toArray(),
                 (QJsonArray{QStringLiteral("工作"), QStringLiteral("睡眠")}));
        // The push gave no time, so the time in the answer was supplied by the service, and it is
        // in UTC. Live entries carry no `deleted` key.
        QVERIFY(first[QLatin1String("updatedAt")].toString().endsWith(u'Z'));
        QVERIFY(!first.contains(QLatin1String("deleted")));
    }

    void aDeletionRemovesTheDay()
    {
        pushed(push({record("2025-01-01", 6, "a"), record("2025-01-02", 7, "b")}), m_alice);
        // This deletion has no time of its own, so it counts as newer than the entry pushed just
        // before it.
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
    // Both versions carry their own times, 13 hours apart: 21:00 on 1 April and 10:00 on 2 April.
    // Whichever is pushed first, the later time has to win, so the two rows expect the same
    // journal.
    void theNewerEditWinsInEitherOrder()
    {
        QFETCH(bool, staleFirst);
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
        // The day passes through four pushes, ordered by their times and not by their arrival:
        // written on 1 May, deleted on 3 May, the 1 May copy again, then an edit of 4 May. The
        // third loses to the deletion, which is possible only because the service remembers when
        // the day was deleted; the fourth is later than the deletion and wins.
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
        QCOMPARE(notes(pulled(m_alice)), QStringList{QStringLiteral("2025-05-01=重新记")});
    }

    void aDeletionMayCarryItsOwnTime()
    {
        pushed(push({record("2025-05-01", 6, "原来的", "2025-05-01T20:00:00.000Z")}), m_alice);
        // Written out by hand because record() puts a time only under `updatedAt`. Here the
        // deletion's time comes as `deletedAt`, in whole seconds, and being later than the entry's
        // it removes the day.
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
        // Without a time the record is taken as written now, so it beats the entry dated 1 June
        // 2025 although nothing in it says when it was made.
        pushed(push({record("2025-06-01", 4, "旧程序")}), m_alice);
        QCOMPARE(notes(pulled(m_alice)), QStringList{QStringLiteral("2025-06-01=旧程序")});
        // A time ahead of the service's clock counts as now, not as the far future.
        pushed(push({record("2025-06-02", 5, "未来", "2999-01-01T00:00:00.000Z")}), m_alice);
        // Puts the next push a second after the moment the future time was cut back to. Had the
        // year 2999 been kept as sent, the untimed record would lose to it however far the clock
        // was moved in a test.
        m_service->advanceClock(1s);
        pushed(push({record("2025-06-02", 6, "之后")}), m_alice);
        // The journal also holds 2025-06-01 from the first half; entries come sorted by date, so
        // the last one is the day in question.
        QCOMPARE(notes(pulled(m_alice)).last(), QStringLiteral("2025-06-02=之后"));
    }

    void theSameDateTwiceInOnePushKeepsTheNewer()
    {
        // Two rules meet in one push. For 2025-07-01 the times decide, so the first of the two
        // records wins though it stands earlier in the list. For 2025-07-02 neither has a time,
        // and the one later in the list wins.
        pushed(push({record("2025-07-01", 8, "新", "2025-07-02T00:00:00.000Z"),
                     record("2025-07-01", 2, "旧", "2025-07-01T00:00:00.000Z"),
                     record("2025-07-02", 2, "先"), record("2025-07-02", 3, "后")}),
               m_alice);
        QCOMPARE(notes(pulled(m_alice)),
                 (QStringList{QStringLiteral("2025-07-01=新"), QStringLiteral("2025-07-02=后")}));
    }

    // Times come back with exactly three digits of fraction, whatever was sent: none becomes
    // `.000`, and `.5` becomes `.500`, half a second and not five milliseconds. The rows also
    // cover a leap day and a year long before the others.
    void theTimeComesBackAsPushed_data()
    {
        QTest::addColumn<QByteArray>("pushedAt");
        QTest::addColumn<QString>("pulledAt");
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
        // One time for all the versions, so that time can't decide between them and only the order
        // of the pushes does.
        const char *at = "2025-07-10T08:00:00.000Z";
        const QByteArray kept = record("2025-07-10", 5, "先写的", at);
        const QByteArray deleted = record("2025-07-10", 0, "", at, true);
        QTest::newRow("note") << kept << record("2025-07-10", 5, "又改了", at);
        QTest::newRow("score") << kept << record("2025-07-10", 9, "先写的", at);
        // Differs from the kept record in its tags alone. record() can't write that, so the text
        // is put together here.
        QTest::newRow("tags") << kept
                              << QByteArray("{\"entryDate\":\"2025-07-10\",\"score\":5,"
                                            "\"note\":\"先写的\",\"tagNames\":[\"散步\"],"
                                            "\"deleted\":false,\"updatedAt\":\"") +
                                     at + "\"}";
        QTest::newRow("deleted") << kept << deleted;
        QTest::newRow("back again") << deleted << kept;
        QTest::newRow("the same again") << kept << kept;
    }
    // Alice's journal goes through both versions while Bob's gets the second alone. If the
    // replacement is complete the two pulls are equal in every field, with nothing of the first
    // version left over. When the second version is a deletion, both journals are empty.
    void anEditAtTheSameTimeReplacesTheKeptOne()
    {
        QFETCH(QByteArray, first);
        QFETCH(QByteArray, second);
        QCOMPARE(pushed(push({first}), m_alice), 200);
        QCOMPARE(pushed(push({second}), m_alice), 200);
        // Bob's journal holds only the second version.
        QCOMPARE(pushed(push({second}), m_bob), 200);
        // The whole entries can be compared, `updatedAt` included, because that time was pushed. A
        // time supplied by the service could differ between the two accounts.
        QCOMPARE(pulled(m_alice), pulled(m_bob));
    }

    // Rows stored before each kept its answer text: pulled the same, with or without the text.
    void rowsWithoutTheirAnswerTextArePulledTheSame()
    {
        const QByteArray early = record("2025-10-01", 4, "早", "2025-10-01T09:00:00.000Z");
        // Quotes and line breaks have to be escaped again when the answer is built from the row's
        // columns, so this note would show any difference between built and stored text.
        const QByteArray late =
            record("2025-10-02", 7, "引号\\\"和\\n换行", "2025-10-02T09:00:00.000Z");
        QCOMPARE(pushed(push({early, late}), m_alice), 200);
        // The entries as written, up to the cursor, which each rewrite of a row moves on.
        const auto entriesText = [this] {
            // Compares raw bytes, not parsed JSON, so that even the order of keys and the way text
            // is escaped must stay the same. It relies on the cursor being written after the
            // entries in the body.
            const QByteArray body = m_service->call("POST", "/sync/pull", "{}", m_alice).body;
            return body.left(body.indexOf(",\"cursor\":"));
        };
        const QByteArray stored = entriesText();
        // Makes sure there are two entries to compare; without this, two equally empty answers
        // would pass.
        QCOMPARE(QJsonDocument::fromJson(m_service->call("POST", "/sync/pull", "{}", m_alice)
                                             .body)[QLatin1String("data")][QLatin1String("entries")]
                     .toArray()
                     .size(),
                 2);

        QString problem;
        // Changes the rows directly in the database, leaving them as they would be had they been
        // stored without their text.
        QVERIFY2(m_service->runSql("UPDATE journal_entries SET entry_json = NULL", &problem),
                 qPrintable(problem));
        QCOMPARE(entriesText(), stored);
        // The next push of the same version writes its text again, one row at a time.
        QCOMPARE(pushed(push({early}), m_alice), 200);
        // At this point one row has its text again and the other still has none, so a single
        // answer has to join both kinds without a visible seam.
        QCOMPARE(entriesText(), stored);
        QCOMPARE(pushed(push({late}), m_alice), 200);
        QCOMPARE(entriesText(), stored);
    }

    // Each change takes the next number; a pull after a number brings only what changed since,
    // deletions by date, and the number to ask after next time.
    void aPullAfterACursorBringsOnlyWhatChanged()
    {
        const char *at = "2025-01-01T10:00:00.000Z";
        QCOMPARE(pushed(push({record("2025-01-01", 6, "a", at), record("2025-01-02", 7, "b", at),
                              record("2025-01-03", 8, "c", at)}),
                        m_alice),
                 200);
        // A pull without a cursor is marked `full`, which tells the program to take the answer as
        // the whole journal and not as a list of changes.
        const QJsonObject whole = m_service->call("POST", "/sync/pull", "{}", m_alice).data();
        QCOMPARE(whole[QLatin1String("full")], QJsonValue(true));
        QCOMPARE(whole[QLatin1String("entries")].toArray().size(), 3);
        const qint64 first = cursorOf(whole);
        QVERIFY(first > 0);

        // One edit, one deletion and one new day, all without times and so newer than what is
        // held. 2025-01-01 is left alone and must be missing from the next answer.
        pushed(push({record("2025-01-02", 9, "b 改了"), record("2025-01-03", 0, "", nullptr, true),
                     record("2025-01-04", 5, "新的")}),
               m_alice);
        const QJsonObject changed = pulledAfter(first, m_alice);
        QCOMPARE(changed[QLatin1String("full")], QJsonValue(false));
        QCOMPARE(
            notes(changed[QLatin1String("entries")].toArray()),
            (QStringList{QStringLiteral("2025-01-02=b 改了"), QStringLiteral("2025-01-04=新的")}));
        QCOMPARE(dates(changed[QLatin1String("deletedDates")].toArray()),
                 QStringList{QStringLiteral("2025-01-03")});
        const qint64 second = cursorOf(changed);
        QVERIFY(second > first);

        // Nothing since; the same version pushed again is no change; Bob's pushes are his.
        pushed(push({record("2025-01-01", 6, "a", at)}), m_alice);
        pushed(push({record("2025-01-05", 2, "bob")}), m_bob);
        const QJsonObject nothing = pulledAfter(second, m_alice);
        QCOMPARE(nothing[QLatin1String("entries")].toArray().size(), 0);
        QCOMPARE(nothing[QLatin1String("deletedDates")].toArray().size(), 0);
        // Numbers a push took but used for no change may be passed over.
        QVERIFY(cursorOf(nothing) >= second);
        // The cursor of an empty answer must be usable in its turn, even if it has moved past
        // numbers that no change carries.
        QCOMPARE(pulledAfter(cursorOf(nothing), m_alice)[QLatin1String("entries")].toArray().size(),
                 0);
        // An older program's pull, without a cursor, is the whole journal as before.
        QCOMPARE(notes(pulled(m_alice)),
                 (QStringList{QStringLiteral("2025-01-01=a"), QStringLiteral("2025-01-02=b 改了"),
                              QStringLiteral("2025-01-04=新的")}));
    }

    // A machine pushing an older version of a day the service holds newer gets the newer one in
    // its next pull, deleted or not, so both machines end with the same journal.
    void anOlderVersionPushedBringsBackTheNewer_data()
    {
        QTest::addColumn<QByteArray>("kept");
        QTest::addColumn<QByteArray>("stale");
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<QStringList>("deleted");
        QTest::newRow("an edit") << record("2025-04-01", 8, "新", "2025-04-02T10:00:00.000Z")
                                 << record("2025-04-01", 3, "旧", "2025-04-01T10:00:00.000Z")
                                 << QStringList{QStringLiteral("2025-04-01=新")} << QStringList();
        QTest::newRow("a deletion") << record("2025-04-01", 0, "", "2025-04-02T10:00:00.000Z", true)
                                    << record("2025-04-01", 3, "旧", "2025-04-01T10:00:00.000Z")
                                    << QStringList() << QStringList{QStringLiteral("2025-04-01")};
        QTest::newRow("an entry over an older deletion")
            << record("2025-04-01", 8, "新", "2025-04-02T10:00:00.000Z")
            << record("2025-04-01", 0, "", "2025-04-01T10:00:00.000Z", true)
            << QStringList{QStringLiteral("2025-04-01=新")} << QStringList();
    }
    // The cursor is taken once the newer version is already stored, so nothing would be due after
    // it. The stale push is what makes the service send that version again: the day is given a new
    // number although its content stays as it was. Without that, the machine holding the old copy
    // would never be told.
    void anOlderVersionPushedBringsBackTheNewer()
    {
        QFETCH(QByteArray, kept);
        QFETCH(QByteArray, stale);
        QFETCH(QStringList, entries);
        QFETCH(QStringList, deleted);
        pushed(push({kept}), m_alice);
        const qint64 cursor = cursorNow(m_alice);
        // Losing to a newer version is no error: the push is answered 200 and the difference shows
        // only in the next pull.
        QCOMPARE(pushed(push({stale}), m_alice), 200);
        const QJsonObject changed = pulledAfter(cursor, m_alice);
        QCOMPARE(notes(changed[QLatin1String("entries")].toArray()), entries);
        QCOMPARE(dates(changed[QLatin1String("deletedDates")].toArray()), deleted);
    }

    // Cursors the service cannot serve get the whole journal, flagged as such, and a cursor
    // that it can serve again.
    void cursorsItCannotServeGetTheWholeJournal_data()
    {
        QTest::addColumn<QString>("why");
        QTest::newRow("ahead of the sequence") << QStringLiteral("ahead");
        QTest::newRow("the database restored from an older copy") << QStringLiteral("restored");
        QTest::newRow("older than a dropped tombstone") << QStringLiteral("old");
        QTest::newRow("negative") << QStringLiteral("negative");
    }
    void cursorsItCannotServeGetTheWholeJournal()
    {
        QFETCH(QString, why);
        pushed(push({record("2025-02-01", 6, "留着", "2025-02-01T10:00:00.000Z"),
                     record("2025-02-02", 4, "要删", "2025-02-02T10:00:00.000Z")}),
               m_alice);
        // Taken while both days are still there. Each case below either changes this cursor or
        // makes the service unable to answer from it.
        qint64 cursor = cursorNow(m_alice);
        QString token = m_alice;
        if (why == u"ahead") {
            cursor += 5;
        } else if (why == u"negative") {
            // The one case that is refused outright, as a malformed request and not as a cursor
            // out of reach. It returns early because there is no journal in the answer to check.
            const HttpAnswer answer =
                m_service->call("POST", "/sync/pull", "{\"cursor\":-1}", m_alice);
            QCOMPARE(answer.status, 400);
            return;
        } else if (why == u"restored") {
            // Pushes a third day, takes the cursor, then undoes the push in the database and sets
            // the sequence back by one. With the cursor at 3, say, the sequence is now at 2: the
            // program has seen a number that the restored copy never gave out.
            pushed(push({record("2025-02-03", 5, "后来的")}), m_alice);
            cursor = cursorNow(m_alice);
            QString problem;
            QVERIFY2(m_service->runSql("DELETE FROM journal_entries WHERE entry_date = "
                                       "'2025-02-03'",
                                       &problem),
                     qPrintable(problem));
            QVERIFY2(m_service->runSql("UPDATE journal_sync SET seq = seq - 1", &problem),
                     qPrintable(problem));
        } else {
            // The cursor from above is older than this deletion. Once the tombstone is dropped, a
            // list of changes could no longer name 2025-02-02, and a program pulling from that
            // cursor would keep the day for good. Only the whole journal can put it right.
            pushed(push({record("2025-02-02", 0, "", nullptr, true)}), m_alice);
            // The deletion outlives its lifetime; the next push drops it.
            m_service->advanceClock(std::chrono::days(401));
            token = ServiceProcess::accessToken(m_service->post(
                "/auth/login", {{QStringLiteral("email"), QStringLiteral("alice@example.com")},
                                {QStringLiteral("password"), QStringLiteral("password-a")}}));
            QVERIFY(!token.isEmpty());
            // Whoever holds this cursor has already heard of the deletion, so losing the tombstone
            // takes nothing from them and they can still be sent changes alone.
            const qint64 afterDeletion = cursorNow(token);
            pushed(push({record("2025-02-04", 7, "一年多以后")}), token);
            // A cursor taken after the deletion is still served.
            QCOMPARE(pulledAfter(afterDeletion, token)[QLatin1String("full")], QJsonValue(false));
        }
        const QJsonObject answer = pulledAfter(cursor, token);
        QCOMPARE(answer[QLatin1String("full")], QJsonValue(true));
        // A full answer replaces what the program has, so there are no deletions to list.
        QVERIFY(!answer.contains(QLatin1String("deletedDates")));
        QCOMPARE(notes(answer[QLatin1String("entries")].toArray()), notes(pulled(token)));
        // Keeps the comparison above from passing on two empty lists.
        QVERIFY(!answer[QLatin1String("entries")].toArray().isEmpty());
        // The cursor given with the full answer must work at once. If it didn't, the program would
        // fetch the whole journal on each pull.
        const QJsonObject again = pulledAfter(cursorOf(answer), token);
        QCOMPARE(again[QLatin1String("full")], QJsonValue(false));
        QCOMPARE(again[QLatin1String("entries")].toArray().size(), 0);
    }

    // The whole journal a pull answers is kept for the next pull; whatever changed the journal
    // since, the next pull answers the journal as it is now.
    void aKeptPullGivesWayToEveryChange_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QStringList>("expected");
        const QString kept = QStringLiteral("2025-02-01=留着");
        const QString also = QStringLiteral("2025-02-02=也在");
        QTest::newRow("an edit") << QStringLiteral("edit")
                                 << QStringList{QStringLiteral("2025-02-01=改了"), also};
        QTest::newRow("a deletion") << QStringLiteral("deletion") << QStringList{kept};
        QTest::newRow("a deletion brought back")
            << QStringLiteral("back") << QStringList{kept, QStringLiteral("2025-02-02=又回来")};
        QTest::newRow("another device")
            << QStringLiteral("device")
            << QStringList{kept, also, QStringLiteral("2025-02-03=另一台")};
        QTest::newRow("the database restored from an older copy")
            << QStringLiteral("restored") << QStringList{kept};
        // The hardest case: the sequence is set back by one and then moved on again by a different
        // push, so the number is the same as before while the journal isn't.
        QTest::newRow("restored, then pushed to the same number again")
            << QStringLiteral("renumbered") << QStringList{kept, QStringLiteral("2025-02-03=后来")};
    }
    // Fills the kept answer with two pulls, changes the journal in one of six ways and pulls
    // again. An answer kept too long would show up as the old pair of days.
    void aKeptPullGivesWayToEveryChange()
    {
        QFETCH(QString, change);
        QFETCH(QStringList, expected);
        QCOMPARE(pushed(push({record("2025-02-01", 6, "留着", "2025-02-01T10:00:00.000Z"),
                              record("2025-02-02", 4, "也在", "2025-02-02T10:00:00.000Z")}),
                        m_alice),
                 200);
        // The second pull is answered from what the first kept.
        const QStringList before = notes(pulled(m_alice));
        QCOMPARE(notes(pulled(m_alice)), before);
        const qint64 cursor = cursorNow(m_alice);
        m_service->advanceClock(1s);
        QString problem;
        if (change == u"edit") {
            QCOMPARE(pushed(push({record("2025-02-01", 9, "改了")}), m_alice), 200);
        } else if (change == u"deletion") {
            QCOMPARE(pushed(push({record("2025-02-02", 0, "", nullptr, true)}), m_alice), 200);
        } else if (change == u"back") {
            QCOMPARE(pushed(push({record("2025-02-02", 0, "", nullptr, true)}), m_alice), 200);
            // The pull between the two changes matters: it makes the service keep an answer
            // without the day, which must then give way when the day returns.
            QCOMPARE(notes(pulled(m_alice)), QStringList{before.first()});
            // Puts the new entry a second after the deletion, so that it is plainly the later of
            // the two.
            m_service->advanceClock(1s);
            QCOMPARE(pushed(push({record("2025-02-02", 4, "又回来")}), m_alice), 200);
        } else if (change == u"device") {
            // A second sign-in to the same account. The change comes in under one token and is
            // looked for under another, so what is kept can't belong to a single session.
            const QString other = ServiceProcess::accessToken(m_service->post(
                "/auth/login", {{QStringLiteral("email"), QStringLiteral("alice@example.com")},
                                {QStringLiteral("password"), QStringLiteral("password-a")}}));
            QVERIFY(!other.isEmpty());
            QCOMPARE(pushed(push({record("2025-02-03", 8, "另一台")}), other), 200);
        } else {
            // The copy is of the moment before the second day was pushed.
            QVERIFY2(m_service->runSql("DELETE FROM journal_entries WHERE entry_date = "
                                       "'2025-02-02'",
                                       &problem),
                     qPrintable(problem));
            // The restored copy has the sequence as it was one change earlier. If the two pushed
            // days had brought it to 2, it is now 1, and the row that took number 2 is gone.
            QVERIFY2(m_service->runSql("UPDATE journal_sync SET seq = seq - 1", &problem),
                     qPrintable(problem));
            if (change == u"renumbered") {
                QCOMPARE(pushed(push({record("2025-02-03", 5, "后来")}), m_alice), 200);
                // Confirms that the case is what it claims to be: the new day took the very number
                // the lost one had. An answer found by account and number alone would still be the
                // old journal, with 2025-02-02 in it and without 2025-02-03.
                QCOMPARE(cursorNow(m_alice), cursor);
            }
        }
        QCOMPARE(notes(pulled(m_alice)), expected);
        // And so does a pull whose cursor the service cannot serve.
        QCOMPARE(notes(pulledAfter(cursor + 100, m_alice)[QLatin1String("entries")].toArray()),
                 expected);
    }

    // What a pull kept is still behind the token: a session signed out is refused it.
    void aKeptPullWantsALiveSession()
    {
        const HttpAnswer signedIn = m_service->post(
            "/auth/login", {{QStringLiteral("email"), QStringLiteral("alice@example.com")},
                            {QStringLiteral("password"), QStringLiteral("password-a")}});
        const QString token = ServiceProcess::accessToken(signedIn);
        // The push and the pull both go through this session, so a full answer for the account has
        // been kept before the session ends.
        QCOMPARE(pushed(push({record("2025-02-01", 6, "留着")}), token), 200);
        QCOMPARE(pulled(token).size(), 1);
        // The refresh token is what signs the session out, yet the access token issued with it
        // must stop working too, at once and not when it would have run out.
        QCOMPARE(m_service
                     ->post("/auth/logout", {{QStringLiteral("refreshToken"),
                                              ServiceProcess::refreshToken(signedIn)}})
                     .status,
                 200);
        QCOMPARE(m_service->call("POST", "/sync/pull", "{}", token).status, 401);
        QCOMPARE(m_service->call("POST", "/sync/pull", "{}", m_bob)
                     .data()[QLatin1String("entries")]
                     .toArray()
                     .size(),
                 0);
        // The session from registration is a different one and is still signed in, so the same
        // journal remains open to it.
        QCOMPARE(pulled(m_alice).size(), 1);
    }

    // A pull of untold length has its token checked before its body is read: the same answer.
    void aPullOfUntoldLengthAnswersTheSame()
    {
        QCOMPARE(pushed(push({record("2025-02-01", 6, "留着")}), m_alice), 200);
        // Writes the request out byte by byte, with no Content-Length. The body is one chunk of
        // two bytes, `{}`, and then the chunk of size zero that ends it. Because the request is
        // raw, the path has to carry its `/api` prefix.
        const auto chunked = [this](const QString &token) {
            return exchange(m_service->port(),
                            "POST /api/sync/pull HTTP/1.1\r\nHost: x\r\nAuthorization: Bearer " +
                                token.toUtf8() +
                                "\r\nTransfer-Encoding: chunked\r\nConnection: close\r\n\r\n"
                                "2\r\n{}\r\n0\r\n\r\n");
        };
        const HttpAnswer answer = chunked(m_alice);
        QCOMPARE(answer.status, 200);
        QCOMPARE(notes(answer.data()[QLatin1String("entries")].toArray()),
                 QStringList{QStringLiteral("2025-02-01=留着")});
        // Both answers can be compared whole, cursor included, as pulling gives out no new
        // numbers.
        QCOMPARE(answer.data(), m_service->call("POST", "/sync/pull", "{}", m_alice).data());
        QCOMPARE(chunked(m_bob).data()[QLatin1String("entries")].toArray().size(), 0);
        QCOMPARE(chunked(QStringLiteral("made-up-token")).status, 401);
    }

    // A push of what the service holds already writes nothing, so the journal's sequence stays
    // where it was; one that changes some days numbers those alone.
    void anUnchangedPushWritesNothing()
    {
        // The records need a fixed time: without one, each push would count as a new edit made now
        // and take a number.
        const char *at = "2025-03-01T10:00:00.000Z";
        const QByteArray kept = record("2025-03-01", 6, "一样", at);
        const QByteArray gone = record("2025-03-02", 0, "", at, true);
        QCOMPARE(pushed(push({kept, gone}), m_alice), 200);
        const qint64 cursor = cursorNow(m_alice);
        QCOMPARE(pushed(push({kept, gone}), m_alice), 200);
        // A deletion older than the one kept changes nothing either.
        QCOMPARE(
            pushed(push({record("2025-03-02", 0, "", "2025-03-01T09:00:00.000Z", true)}), m_alice),
            200);
        QCOMPARE(cursorNow(m_alice), cursor);

        QCOMPARE(pushed(push({kept, gone, record("2025-03-03", 7, "新的", at)}), m_alice), 200);
        // Three records were pushed and one number used. With the cursor at 2, say, the new day
        // takes 3, and the newer deletion further down takes 4.
        QCOMPARE(cursorNow(m_alice), cursor + 1);
        const QJsonObject changed = pulledAfter(cursor, m_alice);
        QCOMPARE(notes(changed[QLatin1String("entries")].toArray()),
                 QStringList{QStringLiteral("2025-03-03=新的")});
        QCOMPARE(changed[QLatin1String("deletedDates")].toArray().size(), 0);
        // A newer deletion of a deleted day is a change: it is kept longer.
        QCOMPARE(
            pushed(push({record("2025-03-02", 0, "", "2025-03-02T10:00:00.000Z", true)}), m_alice),
            200);
        QCOMPARE(cursorNow(m_alice), cursor + 2);
    }

    // Pushes of one account at the same time: a pull after any cursor it was given still sees
    // every change made after it, whatever the order the pushes commit in.
    void concurrentPushesLoseNoChangeToAPullAfterACursor()
    {
        // Four threads with twelve pushes each make 48 dates, no two alike: the thread gives the
        // month and the push the day, so p = 2 and i = 4 write 2024-03-05. The number of dates
        // seen at the end can therefore be compared directly.
        constexpr int pushers = 4;
        constexpr int pushesEach = 12;
        std::atomic<int> failures = 0;
        std::atomic<bool> done = false;
        std::vector<std::thread> threads;
        // Port and token are copied before the threads start, so the pushers and the puller send
        // their own requests without sharing the fixture's objects.
        const quint16 port = m_service->port();
        const QString token = m_alice;
        for (int p = 0; p < pushers; ++p) {
            // `p` is captured by value because the loop goes on changing it while the thread runs;
            // the rest is captured by reference and outlives the threads.
            threads.emplace_back([&, p] {
                for (int i = 0; i < pushesEach; ++i) {
                    const QByteArray date =
                        QDate(2024, 1 + p, 1 + i).toString(Qt::ISODate).toLatin1();
                    const HttpAnswer answer =
                        exchange(port, httpRequest("POST", "/api/sync/push",
                                                   push({record(date.constData(), 5, "并发")}),
                                                   token, {{"X-Forwarded-For", "10.0.0.1"}}));
                    // Failures are counted here and compared later on the test's own thread.
                    // QCOMPARE would only return from this lambda and not end the test.
                    if (answer.status != 200)
                        ++failures;
                }
            });
        }
        // Gathers the dates from all pulls together. This set, the cursor and the count of pulls
        // are touched by the test's own thread alone and need no lock.
        QSet<QString> seen;
        qint64 cursor = 0;
        int pulls = 0;
        const auto pullOnce = [&] {
            const HttpAnswer answer =
                exchange(port, httpRequest("POST", "/api/sync/pull",
                                           "{\"cursor\":" + QByteArray::number(cursor) + '}', token,
                                           {{"X-Forwarded-For", "10.0.0.1"}}));
            if (answer.status != 200)
                return false;
            for (const QJsonValue &e : answer.data()[QLatin1String("entries")].toArray())
                seen.insert(e[QLatin1String("entryDate")].toString());
            // The next pull starts from here. Should a push commit later with a number below this
            // one, its day would never be sent again and would be missing from `seen`.
            cursor = cursorOf(answer.data());
            ++pulls;
            return true;
        };
        // Waiting for the pushers is left to a thread of its own, so that this one is free to keep
        // pulling while they work. `done` is set after the last of them has finished.
        std::thread watcher([&] {
            for (auto &t : threads)
                t.join();
            done = true;
        });
        while (!done)
            QVERIFY(pullOnce());
        watcher.join();
        // Picks up whatever was committed between the last pull in the loop and the end of the
        // pushes.
        QVERIFY(pullOnce());
        QCOMPARE(failures.load(), 0);
        QCOMPARE(seen.size(), pushers * pushesEach);
        // At least two pulls besides the final one must have run. With fewer, the test would
        // hardly have put pulls and pushes side by side.
        QVERIFY(pulls > 2);
    }

    // The note limit is 20,000 characters as people count them; a record over it, or over the
    // tag limits, is answered by date and reason, and the rest of the push is kept.
    void refusedRecordsAreAnsweredAndTheRestKept()
    {
        // 19,999 characters and a flag made of two code points: 20,000 as a person counts.
        const QByteArray atLimit =
            QByteArray("好").repeated(19999) + "\xF0\x9F\x87\xA8\xF0\x9F\x87\xB3";
        const QByteArray overLimit = QByteArray("a").repeated(20001);
        QByteArray manyTags =
            "{\"entryDate\":\"2025-03-04\",\"score\":5,\"note\":\"\",\"tagNames\":[";
        // Writes 65 tags, t0 to t64. Each is at most three characters long, so it is their number
        // that is refused, though the reason given is the same `tagsTooLong`.
        for (int i = 0; i < 65; ++i)
            manyTags += (i ? ",\"t" : "\"t") + QByteArray::number(i) + '"';
        manyTags += "]}";
        const HttpAnswer answer =
            m_service->call("POST", "/sync/push",
                            push({record("2025-03-01", 6, "普通的一天"),
                                  record("2025-03-02", 7, atLimit.constData()),
                                  record("2025-03-03", 8, overLimit.constData()), manyTags,
                                  record("2025-03-05", 9, "也留下")}),
                            m_alice);
        // The push as a whole succeeds although two of its five records are refused. A program has
        // to read `refused` to learn that something was left out.
        QCOMPARE(answer.status, 200);
        const QJsonArray refused = answer.data()[QLatin1String("refused")].toArray();
        QCOMPARE(dates(refused),
                 (QStringList{QStringLiteral("2025-03-03"), QStringLiteral("2025-03-04")}));
        QCOMPARE(refused[0][QLatin1String("reason")].toString(), QStringLiteral("noteTooLong"));
        QCOMPARE(refused[0][QLatin1String("message")].toString(),
                 QStringLiteral("笔记过长，最多 20000 字"));
        QCOMPARE(refused[1][QLatin1String("reason")].toString(), QStringLiteral("tagsTooLong"));
        QCOMPARE(dates(pulled(m_alice)),
                 (QStringList{QStringLiteral("2025-03-01"), QStringLiteral("2025-03-02"),
                              QStringLiteral("2025-03-05")}));
        // The longest note allowed comes back byte for byte, neither shortened nor with its last
        // character split.
        QCOMPARE(pulled(m_alice)[1][QLatin1String("note")].toString().toUtf8(), atLimit);
        // A push with nothing refused says so.
        const HttpAnswer clean =
            m_service->call("POST", "/sync/push", push({record("2025-03-06", 5, "x")}), m_alice);
        QCOMPARE(clean.data()[QLatin1String("refused")].toArray().size(), 0);
    }

    void aYearOfDaysTravelsWhole()
    {
        // The body is built in a loop because push() takes a list written out in the source. 2024
        // is a leap year, so 366 days run from 1 January to 31 December, with scores going round
        // from 1 to 10.
        QByteArray body = "{\"entries\":[";
        QDate day(2024, 1, 1);
        for (int i = 0; i < 366; ++i, day = day.addDays(1)) {
            body += i ? "," : "";
            // The temporary date text lives until the end of this statement, and record() has
            // copied it by then.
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
        // Both accounts use the same date throughout, so a lookup by date that left out the
        // account would let Bob overwrite or delete Alice's day.
        pushed(push({record("2025-08-01", 6, "alice 的")}), m_alice);
        QCOMPARE(pulled(m_bob).size(), 0);
        // Bob pushing the same date, or deleting it, touches only his own journal.
        pushed(push({record("2025-08-01", 2, "bob 的")}), m_bob);
        pushed(push({record("2025-08-01", 0, "", nullptr, true)}), m_bob);
        QCOMPARE(notes(pulled(m_alice)), QStringList{QStringLiteral("2025-08-01=alice 的")});
        QCOMPARE(pulled(m_bob).size(), 0);
        // Bob deleting his account leaves Alice's.
        QCOMPARE(m_service->call("DELETE", "/account", {}, m_bob).status, 200);
        QCOMPARE(notes(pulled(m_alice)), QStringList{QStringLiteral("2025-08-01=alice 的")});
        // Bob's token goes with his account: it gets 401 and not an empty journal.
        QCOMPARE(m_service->call("POST", "/sync/pull", "{}", m_bob).status, 401);
    }

    // Pairs 14 routes with three bad tokens, 42 rows in all: none, one that was never issued, and
    // one that carries the name of another scheme. A new route that needs a token should be added
    // to this list.
    void everyTokenRowWantsALiveToken_data()
    {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QByteArray>("path");
        QTest::addColumn<QString>("token");
        const struct
        {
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
        // The body is a valid push whatever the route. On `/sync/push` that leaves the token as
        // the only thing wrong, and on the `b-1` routes the answer must be 401 though this test
        // created no such bottle.
        const HttpAnswer answer =
            m_service->call(method, path, push({record("2025-09-01", 5, "x")}), token);
        QCOMPARE(answer.status, 401);
        QCOMPARE(answer.envelope()[QLatin1String("success")], QJsonValue(false));
        QVERIFY(!answer.error().isEmpty());
        // Nothing was written to Alice's journal, and her account and token still work after the
        // refused DELETE.
        QCOMPARE(pulled(m_alice).size(), 0);
    }
};

// Supplies a main() with a core application and no GUI. The include below it is needed because the
// class with Q_OBJECT is declared in this source file and not in a header.
QTEST_GUILESS_MAIN(TestServiceSync)
#include "tst_servicesync.moc"
