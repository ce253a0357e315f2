// Two service instances over one PostgreSQL database share sessions and rate limits.
#include "ServiceProcess.h"

#include <QJsonArray>
#include <QTest>

using namespace std::chrono_literals;

// Starts two service processes on the same PostgreSQL database, makes a change through one and
// looks for its effect through the other. Each test gets a new database and a new pair of services
// from init, and cleanup takes them down, so accounts and limits do not carry over between tests.
// The instances share only what is in the database; each has its own clock, which tests move with
// advanceClock. On any other engine the tests are skipped.
class TestServiceScaleOut : public QObject
{
    Q_OBJECT

private:
    // Declared before the services, so that it is destroyed after them even if cleanup has not
    // run.
    std::unique_ptr<TestDatabase> m_database;
    std::unique_ptr<ServiceProcess> m_one;
    std::unique_ptr<ServiceProcess> m_two;

private Q_SLOTS:
    void init()
    {
        if (!engine::postgres())
            QSKIP("several instances share a PostgreSQL database only");
        m_database = std::make_unique<TestDatabase>();
        AURELO_REQUIRE_DATABASE(*m_database);
        m_one = std::make_unique<ServiceProcess>(m_database->url());
        m_two = std::make_unique<ServiceProcess>(m_database->url());
        QVERIFY2(m_one->start(), qPrintable(m_one->output()));
        QVERIFY2(m_two->start(), qPrintable(m_two->output()));
    }

    // Stops both services before the database they are connected to goes away. Resetting a pointer
    // that init never set does nothing, so this also suits a skipped test.
    void cleanup()
    {
        m_one.reset();
        m_two.reset();
        m_database.reset();
    }

    void aSessionHoldsOnBoth()
    {
        const HttpAnswer made = m_one->registerAccount(QStringLiteral("alice@example.com"),
                                                       QStringLiteral("password-a"));
        const QString access = ServiceProcess::accessToken(made);
        QCOMPARE(
            m_two
                ->call(
                    "POST", "/sync/push",
                    "{\"entries\":[{\"entryDate\":\"2025-01-01\",\"score\":5,\"note\":\"两台\"}]}",
                    access)
                .status,
            200);
        // The entry went in through the second instance and is read back through the first, with
        // the same access token.
        QCOMPARE(m_one->call("POST", "/sync/pull", "{}", access)
                     .data()[QLatin1String("entries")]
                     .toArray()
                     .size(),
                 1);

        // Renewed on one, the old refresh token shown to the other revokes the family.
        const QString first = ServiceProcess::refreshToken(made);
        // Spends `first`, which the next call then shows to the other instance a second time.
        const HttpAnswer renewed =
            m_one->post("/auth/refresh", {{QStringLiteral("refreshToken"), first}});
        QCOMPARE(renewed.status, 200);
        QCOMPARE(m_two->post("/auth/refresh", {{QStringLiteral("refreshToken"), first}}).status,
                 400);
        // This access token was issued by this same instance a moment ago, yet it must be refused
        // because of what the other one was shown.
        QCOMPARE(
            m_one->call("POST", "/sync/pull", "{}", ServiceProcess::accessToken(renewed)).status,
            401);
        // Signing in on the second gives a session the first honours.
        const HttpAnswer in = m_two->post(
            "/auth/login", {{QStringLiteral("email"), QStringLiteral("alice@example.com")},
                            {QStringLiteral("password"), QStringLiteral("password-a")}});
        QCOMPARE(m_one->call("POST", "/sync/pull", "{}", ServiceProcess::accessToken(in)).status,
                 200);
    }

    // The journal one instance kept from a pull gives way to changes made through the other.
    void aKeptPullFollowsTheOtherInstance()
    {
        const QString access = ServiceProcess::accessToken(m_one->registerAccount(
            QStringLiteral("dora@example.com"), QStringLiteral("password-d")));
        // `entries` is the inside of the JSON array: one or more objects, without the brackets.
        const auto pushTo = [&](ServiceProcess &instance, const QByteArray &entries) {
            return instance.call("POST", "/sync/push", "{\"entries\":[" + entries + "]}", access)
                .status;
        };
        // Keeps the order of the answer, so the comparisons below check the order of the entries
        // as well as their notes.
        const auto notesOn = [&](ServiceProcess &instance) {
            QStringList out;
            const QJsonArray entries = instance.call("POST", "/sync/pull", "{}", access)
                                           .data()[QLatin1String("entries")]
                                           .toArray();
            for (const QJsonValue &e : entries)
                out << e[QLatin1String("note")].toString();
            return out;
        };
        QCOMPARE(pushTo(*m_one, R"({"entryDate":"2025-01-01","score":5,"note":"一"})"), 200);
        QCOMPARE(notesOn(*m_one), QStringList{QStringLiteral("一")});
        // Nothing was pushed since the last pull, so the answer must be the same, whether or not
        // it comes from a kept journal.
        QCOMPARE(notesOn(*m_one), QStringList{QStringLiteral("一")});
        QCOMPARE(pushTo(*m_two, R"({"entryDate":"2025-01-02","score":6,"note":"二"})"), 200);
        QCOMPARE(notesOn(*m_one), (QStringList{QStringLiteral("一"), QStringLiteral("二")}));
        // Only the second instance's clock moves, so by that clock the deletion comes a second
        // after its own push.
        m_two->advanceClock(std::chrono::seconds(1));
        // Deletes the day that was written through the first instance. The first must then go from
        // two notes to one, leaving out the deleted day rather than giving it with an empty note.
        QCOMPARE(pushTo(*m_two, R"({"entryDate":"2025-01-01","score":0,"note":"","deleted":true})"),
                 200);
        QCOMPARE(notesOn(*m_one), QStringList{QStringLiteral("二")});
    }

    void rateLimitsHoldAcrossBoth()
    {
        const QJsonObject body{{QStringLiteral("email"), QStringLiteral("bob@example.com")}};
        QCOMPARE(m_one->post("/auth/register/send-code", body).status, 200);
        // The second instance has had no request for this address itself, so the 429 must come
        // from the one sent to the first.
        QCOMPARE(m_two->post("/auth/register/send-code", body).status, 429);

        QVERIFY(m_one
                    ->registerAccount(QStringLiteral("carol@example.com"),
                                      QStringLiteral("password-c"), "10.3.0.1")
                    .success());
        // Wrong passwords on either slow the next try on both.
        for (int i = 0; i < 5; ++i) {
            // Tries 0, 2 and 4 go to the first instance, 1 and 3 to the second, so neither sees
            // all five failures itself. All five must still get 400: the slowdown starts only
            // after the fifth.
            ServiceProcess &instance = i % 2 ? *m_two : *m_one;
            QCOMPARE(instance
                         .post("/auth/login",
                               {{QStringLiteral("email"), QStringLiteral("carol@example.com")},
                                {QStringLiteral("password"), QStringLiteral("wrong %1").arg(i)}})
                         .status,
                     400);
        }
        const QJsonObject right{{QStringLiteral("email"), QStringLiteral("carol@example.com")},
                                {QStringLiteral("password"), QStringLiteral("password-c")}};
        // The password is right, so the 429 comes from the earlier failures alone.
        const HttpAnswer slowed = m_one->post("/auth/login", right);
        QCOMPARE(slowed.status, 429);
        QCOMPARE(slowed.header("retry-after").toInt(), 1);
        QCOMPARE(m_two->post("/auth/login", right).status, 429);
        // Moves both clocks by the one second that retry-after gave, which keeps the instances in
        // step.
        m_one->advanceClock(1s);
        m_two->advanceClock(1s);
        // Two tries were refused with 429 in between, and one second is still enough, so refused
        // tries do not lengthen the wait.
        QCOMPARE(m_two->post("/auth/login", right).status, 200);
    }
};

QTEST_GUILESS_MAIN(TestServiceScaleOut)
#include "tst_servicescaleout.moc"
